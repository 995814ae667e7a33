#include "print/printer_access.h"

#include <QPrintDialog>
#include <QPrinter>

namespace flowrig {

PaperResult PrinterAccess::set_paper(const QPageSize& size)
{
    QPrinter* p = printer();
    if (!p || !p->isValid())
        return PaperResult::DriverError;
    if (!size.isValid())
        return PaperResult::Refused;
    return p->setPageSize(size) ? PaperResult::Accepted : PaperResult::Refused;
}

bool PrinterAccess::has_destination()
{
    QPrinter* p = printer();
    return p && (p->outputFormat() != QPrinter::PdfFormat || !p->outputFileName().isEmpty());
}

QtPrinterAccess::QtPrinterAccess() = default;
QtPrinterAccess::~QtPrinterAccess() = default;

QPrinter* QtPrinterAccess::printer()
{
    if (!printer_)
        printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    renew_if_stuck();
    return printer_.get();
}

void QtPrinterAccess::renew_if_stuck()
{
    // Every print ends within one call, so a printer still active between calls is stuck.
    if (printer_->printerState() != QPrinter::Active)
        return;
    const QPrinter& old = *printer_;
    auto fresh = std::make_unique<QPrinter>(QPrinter::HighResolution);
    fresh->setOutputFormat(old.outputFormat());
    if (old.outputFormat() == QPrinter::NativeFormat)
        fresh->setPrinterName(old.printerName());
    fresh->setOutputFileName(old.outputFileName());
    fresh->setPageLayout(old.pageLayout());
    fresh->setFullPage(old.fullPage());
    fresh->setCopyCount(old.copyCount());
    fresh->setColorMode(old.colorMode());
    fresh->setDuplex(old.duplex());
    fresh->setDocName(old.docName());
    printer_ = std::move(fresh);
}

bool QtPrinterAccess::setup(QWidget* parent)
{
    QPrintDialog dialog(printer(), parent);
    dialog.setWindowTitle("Print");
    // No selection or page range: the print is always the one page of the canvas.
    // Printing to a PDF file stays on offer, for desktops without a printer; the
    // number of copies stays with the printer's own settings.
    dialog.setOptions(QAbstractPrintDialog::PrintToFile);
    return dialog.exec() == QDialog::Accepted;
}

} // namespace flowrig

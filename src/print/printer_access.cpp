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

QtPrinterAccess::QtPrinterAccess() = default;
QtPrinterAccess::~QtPrinterAccess() = default;

QPrinter* QtPrinterAccess::printer()
{
    if (!printer_)
        printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return printer_.get();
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

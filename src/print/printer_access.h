#pragma once

#include <QPageSize>

#include <memory>

class QPrinter;
class QWidget;

namespace flowrig {

// What the printer said to a paper size.
enum class PaperResult {
    Accepted,
    Refused,     // the printer does not take that size
    DriverError, // the printer cannot be set at all
    OtherFailure,
};

// The printer seam: the printer the next print goes to, its set-up dialog and its
// paper size. The window uses the system's printers through Qt; tests print to a
// PDF file and script the dialog.
class PrinterAccess {
public:
    virtual ~PrinterAccess() = default;

    // The current printer; nullptr when there is none to be had.
    virtual QPrinter* printer() = 0;
    // The printer set-up dialog over `parent`; true when the user accepted it.
    virtual bool setup(QWidget* parent) = 0;
    // Set the printer's paper size.
    virtual PaperResult set_paper(const QPageSize& size);
};

// The system's printers, through QPrinter and QPrintDialog. The printer is made on
// first use and keeps the choices of the set-up dialog for the next print.
class QtPrinterAccess : public PrinterAccess {
public:
    QtPrinterAccess();
    ~QtPrinterAccess() override;

    QPrinter* printer() override;
    bool setup(QWidget* parent) override;

private:
    std::unique_ptr<QPrinter> printer_;
};

} // namespace flowrig

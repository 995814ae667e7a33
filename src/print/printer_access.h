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

    // The next print has somewhere to go: a printer, or a file for a PDF. With no
    // printer installed a print goes to a PDF file, which needs a name first.
    bool has_destination();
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
    // A print that failed to start can leave Qt's printer marked as printing, and it
    // then refuses every change: such a printer is replaced by a fresh one that keeps
    // the choices made so far.
    void renew_if_stuck();

    std::unique_ptr<QPrinter> printer_;
};

} // namespace flowrig

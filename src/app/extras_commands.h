#pragma once

#include <QObject>
#include <QPointer>

#include <memory>

class QWidget;

namespace flowrig {

class AboutBox;
class Canvas;
class DesktopSystemLookup;
class MainWindow;
class Messages;
class PrintDialog;
class PrinterAccess;
class SystemLookup;

// Printing, help and the About box of the main window: the commands, the printer
// and the system lookup they share. Owned by the main window, the parent of its
// dialogs.
class ExtrasCommands : public QObject {
    Q_OBJECT

public:
    ExtrasCommands(QWidget& window, Canvas& canvas, Messages& messages);
    ~ExtrasCommands() override;

    // Tests put a PDF printer or a fake lookup in place of the system's.
    void set_printer(PrinterAccess* printer) { printer_override_ = printer; }
    void set_system_lookup(SystemLookup* lookup) { lookup_override_ = lookup; }

    PrinterAccess& printer();
    SystemLookup& system_lookup();

    // File, Print and the toolbar's Print: `print_form`, modal, made anew each time.
    PrintDialog* open_print_dialog();
    // File, Printer: the printer set-up dialog.
    void printer_setup();
    // Help, About: the About box, not modal.
    AboutBox* open_about_box();
    // F1 and Help, Help.
    void open_help();

private:
    QWidget& window_;
    Canvas& canvas_;
    Messages& messages_;
    std::unique_ptr<PrinterAccess> printer_;
    std::unique_ptr<DesktopSystemLookup> lookup_;
    PrinterAccess* printer_override_ = nullptr;
    SystemLookup* lookup_override_ = nullptr;
    QPointer<PrintDialog> print_dialog_;
    QPointer<AboutBox> about_box_;
};

// The main window's extras.
ExtrasCommands* extras_of(MainWindow& window);

} // namespace flowrig

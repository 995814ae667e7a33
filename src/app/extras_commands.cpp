/*
 * Holds the print, printer set-up, help and About commands of the main window. The printer access
 * and the system lookup are made on first use, unless a test has set a replacement. The print
 * dialog and the About box are held through QPointer, so each is reused while it is open and made
 * again after it deletes itself on close.
 */
#include "app/extras_commands.h"

#include "about/about_box.h"
#include "about/desktop_system_lookup.h"
#include "about/system_info.h"
#include "app/help_window.h"
#include "app/main_window.h"
#include "print/print_dialog.h"
#include "print/printer_access.h"

#include <QAction>

namespace flowrig {

ExtrasCommands::ExtrasCommands(QWidget& window, Canvas& canvas, Messages& messages)
    : QObject(&window), window_(window), canvas_(canvas), messages_(messages)
{
    setObjectName("extras");
}

ExtrasCommands::~ExtrasCommands() = default;

PrinterAccess& ExtrasCommands::printer()
{
    // An override set by set_printer takes precedence and is never owned. Otherwise the Qt printer
    // access is made once and then kept.
    if (printer_override_)
        return *printer_override_;
    if (!printer_)
        printer_ = std::make_unique<QtPrinterAccess>();
    return *printer_;
}

SystemLookup& ExtrasCommands::system_lookup()
{
    if (lookup_override_)
        return *lookup_override_;
    if (!lookup_) {
        lookup_ = std::make_unique<DesktopSystemLookup>();
        // Only the desktop lookup made here has its quick_exit signal linked to the plain
        // "unavailable" message; a lookup set by a test has no such link.
        connect(lookup_.get(), &DesktopSystemLookup::quick_exit, this,
                [this] { messages_.plain(kSystemInfoUnavailable); });
    }
    return *lookup_;
}

PrintDialog* ExtrasCommands::open_print_dialog()
{
    // Modal over the main window, but shown without a nested loop of its own.
    if (print_dialog_) {
        print_dialog_->raise();
        return print_dialog_;
    }
    print_dialog_ = new PrintDialog(window_, canvas_, messages_, printer(), &window_);
    print_dialog_->setAttribute(Qt::WA_DeleteOnClose);
    print_dialog_->setWindowModality(Qt::ApplicationModal);
    print_dialog_->show();
    return print_dialog_;
}

void ExtrasCommands::printer_setup() { printer().setup(&window_); }

AboutBox* ExtrasCommands::open_about_box()
{
    if (!about_box_) {
        about_box_ = new AboutBox(system_lookup(), messages_, &window_);
        about_box_->setAttribute(Qt::WA_DeleteOnClose);
    }
    about_box_->show();
    about_box_->raise();
    about_box_->activateWindow();
    return about_box_;
}

void ExtrasCommands::open_help() { show_help_page("index.html"); }

ExtrasCommands* extras_of(MainWindow& window) { return &window.extras(); }

} // namespace flowrig

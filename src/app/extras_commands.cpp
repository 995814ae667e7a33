#include "app/extras_commands.h"

#include "about/about_box.h"
#include "about/desktop_system_lookup.h"
#include "about/system_info.h"
#include "app/help_window.h"
#include "app/main_window.h"
#include "app/toolbar_pictures.h"
#include "print/print_dialog.h"
#include "print/printer_access.h"

#include <QAction>
#include <QGuiApplication>

namespace flowrig {

ExtrasCommands::ExtrasCommands(MainWindow& window) : QObject(&window), window_(window)
{
    setObjectName("extras");
}

ExtrasCommands::~ExtrasCommands() = default;

PrinterAccess& ExtrasCommands::printer()
{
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
        connect(lookup_.get(), &DesktopSystemLookup::quick_exit, this,
                [this] { window_.context().msg().plain(kSystemInfoUnavailable); });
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
    print_dialog_ =
        new PrintDialog(window_, *window_.canvas(), window_.context().msg(), printer(), &window_);
    print_dialog_->setAttribute(Qt::WA_DeleteOnClose);
    print_dialog_->setWindowModality(Qt::ApplicationModal);
    print_dialog_->show();
    return print_dialog_;
}

void ExtrasCommands::printer_setup() { printer().setup(&window_); }

AboutBox* ExtrasCommands::open_about_box()
{
    if (!about_box_) {
        about_box_ = new AboutBox(system_lookup(), window_.context().msg(), &window_);
        about_box_->setAttribute(Qt::WA_DeleteOnClose);
    }
    about_box_->show();
    about_box_->raise();
    about_box_->activateWindow();
    return about_box_;
}

void ExtrasCommands::open_help() { show_help_page("index.html"); }

void wire_extras(MainWindow& window)
{
    auto* extras = new ExtrasCommands(window);
    const MenuActions& m = window.menu();
    auto print = [extras] { extras->open_print_dialog(); };
    QObject::connect(m.mnuprint, &QAction::triggered, extras, print);
    QObject::connect(window.tools().print, &QAction::triggered, extras, print);
    QObject::connect(m.mnuprinterdialog, &QAction::triggered, extras,
                     [extras] { extras->printer_setup(); });
    QObject::connect(m.mnuhelp1, &QAction::triggered, extras, [extras] { extras->open_help(); });
    QObject::connect(&window, &MainWindow::help_requested, extras,
                     [](const QString& page) { show_help_page(page); });
    QObject::connect(m.mnuabout, &QAction::triggered, extras,
                     [extras] { extras->open_about_box(); });

    // The desktop entry's name lets Wayland desktops match the window to its icon.
    QGuiApplication::setDesktopFileName("flowrig");
    window.setWindowIcon(application_icon());
    apply_toolbar_pictures(window.toolbar());
}

ExtrasCommands* extras_of(MainWindow& window)
{
    return window.findChild<ExtrasCommands*>(QString(), Qt::FindDirectChildrenOnly);
}

} // namespace flowrig

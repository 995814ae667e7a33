/*
 * Connects the main window's menu, toolbar and editor to the settings dialog, and the dialog's
 * Apply signals back to the window. Properties runs the dialog modal after an optional refill,
 * while the toolbar and Insert, Text show it modeless; all of them reach it through the window's
 * settings_dialog(). The dialog's signals resize the results grid, recolour the canvas and redraw
 * connections. restore_settings_look makes those same changes from stored state after an undo or
 * redo.
 */
#include "settings/ui/settings_commands.h"

#include "app/main_window.h"
#include "editor/canvas.h"
#include "editor/design_editor.h"
#include "model/report_error.h"
#include "model/run_error.h"
#include "settings/ui/settings_dialog.h"

#include <QAction>
#include <QPointer>
#include <QTableWidget>

#include <algorithm>
#include <cmath>

namespace flowrig {

namespace {

// A size in twips as widget pixels, held within what a widget can take.
int widget_pixels(const Canvas& canvas, double twips)
{
    // With 15 twips per pixel, 1800 twips gives 120 pixels; a negative size clamps to 0 and a huge
    // one to QWIDGETSIZE_MAX.
    double pixels = std::round(twips / canvas.twips_per_pixel());
    return static_cast<int>(std::clamp(pixels, 0.0, static_cast<double>(QWIDGETSIZE_MAX)));
}

} // namespace

SettingsDialog* show_settings_modeless(MainWindow& window)
{
    SettingsDialog* dialog = window.settings_dialog();
    dialog->show();
    // raise and activateWindow bring an already open dialog to the front and give it focus; the
    // returned pointer lets Insert, Text switch its tab.
    dialog->raise();
    dialog->activateWindow();
    return dialog;
}

void open_settings_modal(MainWindow& window)
{
    AppContext& ctx = window.context();
    trap(ctx.msg(), [&] {
        if (ctx.settings.applied())
            window.settings_dialog()->load_settings_dialog();
        // The QPointer goes null once the dialog deletes itself, so no plain pointer is left
        // dangling after exec.
        QPointer<SettingsDialog> dialog = window.settings_dialog();
        // Modality takes effect on a fresh show: a dialog already open from the
        // toolbar is taken down first and comes back modal.
        if (dialog->isVisible())
            dialog->hide();
        // exec() destroys the dialog (it deletes itself on close) when it returns.
        dialog->exec();
    });
}

void connect_settings_dialog(MainWindow& window, SettingsDialog& dialog)
{
    MainWindow* w = &window;
    // The window is the context of each connection, so Qt drops these connections when the window
    // is destroyed.
    QObject::connect(&dialog, &SettingsDialog::line_style_changed, w,
                     [w] { w->sync_style_ticks(); });
    QObject::connect(&dialog, &SettingsDialog::background_changed, w, [w](std::uint32_t c) {
        w->canvas()->set_background(QColor(red_of(c), green_of(c), blue_of(c)));
    });
    QObject::connect(&dialog, &SettingsDialog::connections_redraw_requested, w->canvas(),
                     &Canvas::redraw_connections);
    // Each grid signal changes one extent and keeps the grid's other one as it is.
    QObject::connect(&dialog, &SettingsDialog::grid_height_changed, w, [w](double twips) {
        w->grid()->resize(w->grid()->width(), widget_pixels(*w->canvas(), twips));
    });
    QObject::connect(&dialog, &SettingsDialog::grid_width_changed, w, [w](double twips) {
        w->grid()->resize(widget_pixels(*w->canvas(), twips), w->grid()->height());
    });
}

void show_text_page(MainWindow& window, const std::string& text, bool strike, bool underline)
{
    SettingsDialog* dialog = window.settings_dialog();
    // Preset and tab switch come first, so the dialog appears already on the Text page.
    dialog->preset_text_page(text, strike, underline);
    dialog->show_text_tab();
    show_settings_modeless(window);
}

void restore_settings_look(MainWindow& window)
{
    AppContext& ctx = window.context();
    window.sync_style_ticks();
    const WindowSettings& start = window.start_settings();
    if (!ctx.settings.applied()) {
        window.canvas()->set_background(QColor(red_of(start.background), green_of(start.background),
                                               blue_of(start.background)));
        window.grid()->resize(widget_pixels(*window.canvas(), start.grid_width),
                              widget_pixels(*window.canvas(), start.grid_height));
        return;
    }
    const DrawSettings& d = ctx.draw;
    window.canvas()->set_background(QColor(d.back_red, d.back_green, d.back_blue));
    // Grid width comes from the cell at (1, 3) and height from (0, 3), in resize's
    // width-then-height order; the background set above stays even when a size is refused.
    try {
        window.grid()->resize(
            widget_pixels(*window.canvas(), grid_size_from_text(ctx.settings.at(1, 3).text())),
            widget_pixels(*window.canvas(), grid_size_from_text(ctx.settings.at(0, 3).text())));
    } catch (const RunError&) {
        // A size Apply refused left the grid as it was; so does its undo.
    }
}

void wire_settings_dialog(MainWindow& window)
{
    MainWindow* w = &window;
    const MenuActions& m = window.menu();
    QObject::connect(m.mnutime, &QAction::triggered, w, [w] { open_settings_modal(*w); });
    QObject::connect(window.tools().time, &QAction::triggered, w,
                     [w] { show_settings_modeless(*w); });
    QObject::connect(m.mnuinserttext, &QAction::triggered, w,
                     [w] { show_settings_modeless(*w)->show_text_tab(); });
    QObject::connect(&window.editor(), &DesignEditor::settings_restored, w,
                     [w] { restore_settings_look(*w); });
}

} // namespace flowrig

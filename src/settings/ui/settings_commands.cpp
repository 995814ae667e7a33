#include "settings/ui/settings_commands.h"

#include "app/main_window.h"
#include "editor/canvas.h"
#include "model/report_error.h"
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
    double pixels = std::round(twips / canvas.twips_per_pixel());
    return static_cast<int>(std::clamp(pixels, 0.0, static_cast<double>(QWIDGETSIZE_MAX)));
}

} // namespace

SettingsDialog* show_settings_modeless(MainWindow& window)
{
    SettingsDialog* dialog = window.settings_dialog();
    dialog->show();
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
        QPointer<SettingsDialog> dialog = window.settings_dialog();
        // Modality takes effect on a fresh show: a dialog already open from the
        // toolbar is taken down first and comes back modal.
        if (dialog->isVisible())
            dialog->hide();
        // exec() destroys the dialog (it deletes itself on close) when it returns.
        dialog->exec();
    });
}

void wire_settings_dialog(MainWindow& window)
{
    AppContext& ctx = window.context();
    MainWindow* w = &window;

    ctx.set_style_ticks = [w](bool solid, bool dashed) {
        if (QAction* a = w->action("mnuprosolid"))
            a->setChecked(solid);
        if (QAction* a = w->action("mnuprodashed"))
            a->setChecked(dashed);
    };
    ctx.set_background = [w](std::uint32_t c) {
        w->canvas()->set_background(QColor(red_of(c), green_of(c), blue_of(c)));
    };
    ctx.set_grid_height = [w](double twips) {
        w->grid()->resize(w->grid()->width(), widget_pixels(*w->canvas(), twips));
    };
    ctx.set_grid_width = [w](double twips) {
        w->grid()->resize(widget_pixels(*w->canvas(), twips), w->grid()->height());
    };
    ctx.show_text_page = [w](const std::string& text, bool strike, bool underline) {
        SettingsDialog* dialog = w->settings_dialog();
        dialog->preset_text_page(text, strike, underline);
        dialog->show_text_tab();
        show_settings_modeless(*w);
    };

    window.register_command("mnutime", [w] { open_settings_modal(*w); });
    window.register_command("time", [w] { show_settings_modeless(*w); });
    window.register_command("mnuinserttext", [w] { show_settings_modeless(*w)->show_text_tab(); });
}

} // namespace flowrig

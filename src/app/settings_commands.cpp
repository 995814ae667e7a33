/*
 * Connects the main window to the one settings dialog its entry points share. dialog() creates
 * that dialog lazily and keeps it under a QPointer, so once the dialog closes and deletes itself,
 * the next call builds and refills a fresh one. connect_dialog routes the dialog's signals to the
 * canvas background, the connection lines and the results grid, turning twip sizes into pixels.
 * restore_look replays the same effects after an undo or redo: from the design's settings, or from
 * the values read at start-up before the first Apply.
 */
#include "app/settings_commands.h"

#include "editor/canvas.h"
#include "editor/design_editor.h"
#include "model/report_error.h"
#include "model/run_error.h"
#include "settings/ui/settings_dialog.h"

#include <QTableWidget>

#include <algorithm>
#include <cmath>

namespace flowrig {

namespace {

// A size in twips as widget pixels, held within what a widget can take.
int widget_pixels(const Canvas& canvas, double twips)
{
    // Divides by the canvas's scale and rounds, so 1440 twips at 15 twips per pixel give 96
    // pixels. The clamp comes before the cast, so a negative or very large size lands in 0 to
    // QWIDGETSIZE_MAX instead of overflowing the int.
    double pixels = std::round(twips / canvas.twips_per_pixel());
    return static_cast<int>(std::clamp(pixels, 0.0, static_cast<double>(QWIDGETSIZE_MAX)));
}

// Splits the packed colour with red_of, green_of and blue_of; QColor's three-argument form leaves
// alpha opaque.
QColor colour_of(std::uint32_t c) { return QColor(red_of(c), green_of(c), blue_of(c)); }

} // namespace

SettingsCommands::SettingsCommands(DesignEditor& editor, ToolState& tools, Messages& messages,
                                   FileChooser* files, Canvas& canvas, QTableWidget& grid,
                                   const WindowSettings& start, QWidget& window)
    : QObject(&window), editor_(editor), tools_(tools), messages_(messages), files_(files),
      canvas_(canvas), grid_(grid), start_(start), window_(window)
{
    setObjectName("settings_commands");
    // Each settings_changed from the editor reapplies the window's look, including those raised by
    // undo and redo.
    connect(&editor_, &DesignEditor::settings_changed, this, &SettingsCommands::restore_look);
}

SettingsDialog* SettingsCommands::dialog()
{
    // isNull holds both before the first call and after the dialog has deleted itself on close, so
    // either case builds a new one. It is wired before it fills its fields and announced only
    // after, so listeners of dialog_created get a filled dialog.
    if (dialog_.isNull()) {
        dialog_ = new SettingsDialog(editor_, tools_, messages_, files_, &window_);
        connect_dialog(*dialog_);
        dialog_->load_settings_dialog();
        emit dialog_created(dialog_);
    }
    return dialog_;
}

void SettingsCommands::connect_dialog(SettingsDialog& dialog)
{
    connect(&dialog, &SettingsDialog::line_style_changed, this,
            &SettingsCommands::line_style_changed);
    // The canvas is the context object, so the connection ends if the canvas is destroyed first.
    connect(&dialog, &SettingsDialog::background_changed, &canvas_,
            [this](std::uint32_t c) { canvas_.set_background(colour_of(c)); });
    connect(&dialog, &SettingsDialog::connections_redraw_requested, &canvas_,
            &Canvas::redraw_connections);
    // Each resize keeps the other dimension, so height and width changes arrive and apply
    // independently.
    connect(&dialog, &SettingsDialog::grid_height_changed, &grid_,
            [this](double twips) { grid_.resize(grid_.width(), widget_pixels(canvas_, twips)); });
    connect(&dialog, &SettingsDialog::grid_width_changed, &grid_,
            [this](double twips) { grid_.resize(widget_pixels(canvas_, twips), grid_.height()); });
}

SettingsDialog* SettingsCommands::show_modeless()
{
    SettingsDialog* d = dialog();
    d->show();
    d->raise();
    d->activateWindow();
    return d;
}

void SettingsCommands::open_modal()
{
    trap(messages_, [&] {
        // Before the first Apply the dialog is not refilled and keeps whatever its fields hold.
        if (editor_.settings().applied())
            dialog()->load_settings_dialog();
        QPointer<SettingsDialog> d = dialog();
        // Modality takes effect on a fresh show: a dialog already open from the
        // toolbar is taken down first and comes back modal.
        if (d->isVisible())
            d->hide();
        // exec() destroys the dialog (it deletes itself on close) when it returns.
        d->exec();
    });
}

void SettingsCommands::show_text_page(const std::string& text, bool strike, bool underline)
{
    SettingsDialog* d = dialog();
    // Presets the fields before show_modeless, which only shows and raises the existing dialog and
    // so leaves the preset alone.
    d->preset_text_page(text, strike, underline);
    d->show_text_tab();
    show_modeless();
}

void SettingsCommands::restore_look()
{
    emit line_style_changed();
    // Before the first Apply the design's settings say nothing about the look, so the background
    // and grid size start-up read are used.
    if (!editor_.settings().applied()) {
        canvas_.set_background(colour_of(start_.background));
        grid_.resize(widget_pixels(canvas_, start_.grid_width),
                     widget_pixels(canvas_, start_.grid_height));
        return;
    }
    const DrawSettings& d = editor_.draw();
    canvas_.set_background(QColor(d.back_red, d.back_green, d.back_blue));
    try {
        // Width comes from row 1 and height from row 0 of the settings table, both in column 3.
        // Each is parsed from text by grid_size_from_text, which can throw RunError.
        grid_.resize(
            widget_pixels(canvas_, grid_size_from_text(editor_.settings().at(1, 3).text())),
            widget_pixels(canvas_, grid_size_from_text(editor_.settings().at(0, 3).text())));
    } catch (const RunError&) {
        // A size Apply refused left the grid as it was; so does its undo.
    }
}

} // namespace flowrig

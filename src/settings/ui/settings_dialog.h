#pragma once

#include "model/services.h"
#include "model/tool_state.h"
#include "settings/settings_apply.h"

#include <QDialog>

#include <string>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;

namespace flowrig {

class DesignEditor;

// "Process Settings" (`processtime`): process time, capture interval, results data
// file, grid size and decimals, colours and lines, text labels. It is destroyed
// when closed (Okay or its close box), so the next use starts from a fresh one.
class SettingsDialog : public QDialog {
    Q_OBJECT

public:
    // `files` (may be null) gives the font dialog.
    SettingsDialog(DesignEditor& editor, ToolState& tools, Messages& messages, FileChooser* files,
                   QWidget* parent = nullptr);

    // `load_settings_dialog`: refill the Time/File and Grid fields and "Save as
    // default" from the settings table (the design's, or the one given). The
    // Colour/Line and Text fields keep theirs.
    void load_settings_dialog();
    void load_settings_dialog(const SettingsTable& table);

    // The field texts as they stand.
    SettingsFields fields() const;

    // "&Apply": move the fields into the settings, the drawing settings and the
    // main window; an error is reported and ends it there.
    void apply();
    // "Apply &Text": take the text font and background, hand the label text to
    // the canvas, and close.
    void apply_text();
    // "&Font": the font dialog; its choice waits in the drawing settings until
    // Apply Text or Apply reads it.
    void choose_font();
    // Edit text's preset of the Text page (the colour list keeps its text).
    void preset_text_page(const std::string& text, bool strike, bool underline);
    void show_text_tab();

    QLineEdit* process_time_field() const { return protime_; }
    QComboBox* decimals_box() const { return grid_dec_; }
    QCheckBox* save_default_box() const { return default_set_; }
    QTabWidget* tabs() const { return tabs_; }

signals:
    // Apply's effects on the main window, in the order Apply makes them.
    void line_style_changed();
    void background_changed(std::uint32_t colour);
    void connections_redraw_requested();
    void grid_height_changed(double twips);
    void grid_width_changed(double twips);
    // The process-time and data-file fields' texts as they change (typed, or
    // refilled): a run in progress reads them.
    void process_time_edited(const QString& text);
    void data_file_edited(const QString& text);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QWidget* build_time_tab();
    QWidget* build_grid_tab();
    QWidget* build_colour_tab();
    QWidget* build_text_tab();

    DesignEditor& editor_;
    ToolState& tools_;
    Messages& messages_;
    FileChooser* files_;
    QTabWidget* tabs_ = nullptr;
    QLineEdit* protime_ = nullptr;
    QLineEdit* time_interval_ = nullptr;
    QLineEdit* file_name_dir_ = nullptr;
    QLineEdit* grid_aspects_[3] = {};
    QComboBox* grid_dec_ = nullptr;
    QComboBox* proback_color_ = nullptr;
    QComboBox* proline_colour_ = nullptr;
    QComboBox* proline_style_ = nullptr;
    QLineEdit* pro_text_[4] = {}; // 1 to 3; element 0 is label_text_ on the Text tab
    QPlainTextEdit* label_text_ = nullptr;
    QCheckBox* svdefault_ = nullptr;
    QComboBox* procolor_select_ = nullptr;
    QCheckBox* strike_ = nullptr;
    QCheckBox* underline_ = nullptr;
    QCheckBox* default_set_ = nullptr;
};

} // namespace flowrig

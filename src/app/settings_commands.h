#pragma once

#include "editor/item_seeds.h"
#include "model/services.h"
#include "model/tool_state.h"
#include "settings/settings_table.h"

#include <QObject>
#include <QPointer>

#include <string>

class QTableWidget;
class QWidget;

namespace flowrig {

class Canvas;
class DesignEditor;
class SettingsDialog;

// The main window's ways into the settings dialog: Properties (`mnutime`, modal,
// refilled once the settings have been applied), the toolbar's Time button and
// Insert, Text (modeless), Edit text's Text page; and what the dialog's Apply and an
// undone Apply do to the window (background, connection lines, the results grid).
class SettingsCommands : public QObject, public TextPage {
    Q_OBJECT

public:
    // `start` is what start-up read from the settings file (the look before the
    // first Apply); the window is the dialog's parent.
    SettingsCommands(DesignEditor& editor, ToolState& tools, Messages& messages, FileChooser* files,
                     Canvas& canvas, QTableWidget& grid, const WindowSettings& start,
                     QWidget& window);

    // The dialog, created (and refilled from the design's settings) on first use
    // after a close.
    SettingsDialog* dialog();
    bool has_dialog() const { return !dialog_.isNull(); }

    // Without blocking the main window; a dialog created for this refills itself,
    // an existing one keeps what its fields hold.
    SettingsDialog* show_modeless();
    // Properties: refill when the settings have been applied once, then run the
    // dialog modal until it is closed.
    void open_modal();
    // Edit text: the Text page preset with a label's text and check boxes.
    void show_text_page(const std::string& text, bool strike, bool underline) override;
    // An undo or redo put back the settings: the window shows them as Apply left them
    // (or as start-up did, before the first Apply).
    void restore_look();

signals:
    // Apply chose a line style (the Draw menu's ticks follow).
    void line_style_changed();
    // A dialog came into being and filled its fields (a run follows two of them).
    void dialog_created(SettingsDialog* dialog);

private:
    void connect_dialog(SettingsDialog& dialog);

    DesignEditor& editor_;
    ToolState& tools_;
    Messages& messages_;
    FileChooser* files_;
    Canvas& canvas_;
    QTableWidget& grid_;
    const WindowSettings& start_;
    QWidget& window_;
    QPointer<SettingsDialog> dialog_;
};

} // namespace flowrig

#pragma once

#include "files/design_file.h"
#include "model/draw_tool.h"
#include "model/editing.h"
#include "model/flowsheet.h"
#include "model/item_fields.h"
#include "model/sheet_delta.h"
#include "model/tool_state.h"
#include "settings/settings_apply.h"
#include "settings/settings_table.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QUndoStack>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace flowrig {

class Selection;
class ShownSizes;
struct Fragment;
struct Offset;
struct PartRef;
struct PasteResult;

// Where a dragged control lands: its centre (x, y) twips and its box placed there.
struct Drop {
    double x = 0;
    double y = 0;
    Placement place;
};

// The one writer of the design: the tables, what is placed, and the settings saved
// with it. Every user edit is a method named by its intent that runs the core's
// pure functions on the design as one step of the undo history, recorded as it is
// made (SheetRecorder), and tells the views precisely what changed. Views, dialogs
// and the run read the design through `sheet()`; the run alone writes its run
// values through `run_tables()`.
//
// An edit that meets a RunError keeps what it wrote before the error, records it
// as its step, tells the views (a dialog's Apply excepted, which shows at the next
// redraw), and throws the error on to its caller.
class DesignEditor : public QObject {
    Q_OBJECT

public:
    DesignEditor(Messages& messages, ItemBoxes& boxes, QObject* parent = nullptr);
    ~DesignEditor() override;

    const Flowsheet& sheet() const { return sheet_; }
    const SettingsTable& settings() const { return settings_; }
    const DrawSettings& draw() const { return draw_; }
    // A run writes its run values (flows, volumes, levels) into the equipment table
    // while it goes on; it is handed the tables this way, once, when it is built.
    Flowsheet& run_tables() { return sheet_; }
    const QUndoStack& history() const { return stack_; }

    // ---- edits, each one step named as Undo shows it ----

    // Insert: the next item of `kind` at its starting place, its cells from
    // `seeds`, counted as dropped there (anchor and mark as a drop sets them). At
    // twenty items nothing (the caller tells the user). A picture that cannot be loaded
    // leaves the icon shown empty, nothing seeded and the counter as it was.
    void place_item(Kind kind, const std::vector<std::pair<int, Cell>>& seeds);
    // A drag of item n ended: the icons it passed over marked "y" (the dragged one
    // first), and when it landed on the bare canvas, the drop.
    void move_item(Kind kind, int n, const std::vector<int>& marked,
                   const std::optional<Drop>& drop);
    void delete_item(Kind kind, int n);
    // A property dialog's Apply, after its checks: its controls' values stored and
    // linked (see store_values).
    void apply_item_fields(Kind kind, int n, const ControlValues& values);
    // A finished drawing action: the delete box, then the shapes.
    void draw_shape(const DrawCommit& commit);
    // A new label at its starting place; at 217 labels a warning and nothing else.
    void insert_label(const LabelStyle& style);
    void restyle_label(int n, const LabelStyle& style);
    // A drag of label n ended, as move_item.
    void move_label(int n, const std::vector<int>& marked, const std::optional<Drop>& drop);
    void delete_label(int n);
    void clear_all();
    // Edits of a selection of the canvas, each one step (see selection_edit.h):
    // moved by `move` twips (the move made is returned), each part by its own
    // offset (Align, Distribute), deleted.
    Offset move_selection(const Selection& selection, Offset move, const ShownSizes& sizes);
    void arrange(const QString& name, const std::vector<std::pair<PartRef, Offset>>& moves,
                 const ShownSizes& sizes);
    void delete_selection(const Selection& selection);
    // Paste a copied fragment moved by (dx, dy) twips; nothing changes when it is
    // refused (see paste_fragment).
    PasteResult paste(const Fragment& fragment, double dx, double dy);
    // A burst of small moves (the arrow keys) as one step: the moves between the
    // two calls are undone and redone together. Any other edit, undo or redo ends
    // the burst first.
    void begin_burst(const QString& name);
    void end_burst();
    // The settings dialog's Apply: the settings table and the drawing settings
    // (the tools' state is written but is no part of the step).
    void apply_settings(const SettingsFields& fields, ToolState& tools, SettingsWindow& window);
    // Solid and Dashed: the style in force, which the tools and the run's flow lines
    // draw with. No step of the history.
    void set_line_style(int style);

    // ---- the design replaced: the history starts afresh ----

    // New: the design cleared.
    void new_design();
    // Open: a design the file reader read and placed. `complete` is false for a file
    // read part way, whose drawing faults the views keep to themselves.
    void load_design(Flowsheet sheet, bool complete = true);
    // Start-up: the settings read from the settings file.
    void start_settings(const SettingsTable& table, const DrawSettings& draw);

    // Save as: the design file written (see save_design_file; the tables take the
    // file's 0 for every blank cell).
    void save_design(const std::string& path);

    bool is_modified() const { return forced_modified_ || !stack_.isClean(); }
    void set_clean();
    // Unsaved work with no history (a recovered design) counts as changed until the
    // next save, open or new.
    void set_modified();
    // Undo and Redo are not offered while a run goes on.
    void set_running(bool running);
    bool running() const { return running_; }

    void undo();
    void redo();

signals:
    // The cells or placement of these item slots changed.
    void items_changed(const QList<int>& items);
    // The entries or placement of these labels changed.
    void labels_changed(const QList<int>& labels);
    // The shape entries changed.
    void shapes_changed();
    // An undo or redo put back the settings (the window shows them again).
    void settings_changed();
    // New, Open: everything is another design.
    void design_replaced(bool complete);
    void modified_changed(bool modified);
    // The texts and availability of Undo and Redo.
    void history_changed();

private:
    struct Settings {
        SettingsTable table;
        DrawSettings draw;
    };
    friend class EditCommand;

    // Whether the views hear of an edit that stopped at an error: a gesture's is
    // shown as it got, a dialog's Apply waits for the next redraw.
    enum class OnError { Announce, Keep };
    template <class Body>
    void edit(const QString& name, Body&& body, OnError on_error = OnError::Announce);
    void push(const QString& name, SheetDelta delta, bool tell);
    void announce(const SheetChange& change);
    void put_settings(const Settings& settings);
    void replaced(bool complete);
    void track_modified();

    Messages& messages_;
    ItemBoxes& boxes_;
    Flowsheet sheet_;
    SettingsTable settings_;
    DrawSettings draw_;
    QUndoStack stack_;
    bool running_ = false;
    bool burst_ = false;    // a burst is open on the history
    bool in_burst_ = false; // the burst's own edit is being made
    bool was_modified_ = false;
    bool forced_modified_ = false;
};

// Undo's name for an edit of an item: "Move Pump 0", "Delete Valve 2".
QString item_edit_name(const char* verb, Kind kind, int n);

} // namespace flowrig

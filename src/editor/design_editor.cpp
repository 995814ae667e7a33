/*
 * Makes every user edit of the design one undoable step. Each edit method runs its body against a
 * SheetRecorder that collects what the body writes into `sheet_`; `push` wraps the finished delta
 * in an EditCommand on the QUndoStack and tells the views which item slots, labels or shapes
 * changed. An EditCommand replays its delta, and for a settings Apply its before/after settings,
 * on undo and redo, so views hear the same change either way. Bursts gather several moves into one
 * macro step, replacing the design empties the history and marks it clean, and "modified" combines
 * the stack's clean state with a flag forced on for recovered work.
 */
#include "editor/design_editor.h"

#include "files/design_io.h"
#include "model/design_boxes.h"
#include "model/fragment.h"
#include "model/run_error.h"
#include "model/selection_edit.h"
#include "settings/window_size.h"

#include <QUndoCommand>

namespace flowrig {

namespace {

// The signals take a QList, the sheet change holds std::vector.
QList<int> as_list(const std::vector<int>& v) { return QList<int>(v.begin(), v.end()); }

} // namespace

QString item_edit_name(const char* verb, Kind kind, int n)
{
    // For example the verb "Delete", a kind whose name is "Valve" and n 2 give "Delete Valve 2".
    return QString("%1 %2 %3").arg(verb, kind_name(kind)).arg(n);
}

// One step of the history: what an edit changed in the tables and, for a settings
// Apply, the settings before and after. The edit is made when the step is pushed,
// so its first redo is skipped.
class EditCommand : public QUndoCommand {
public:
    EditCommand(DesignEditor& editor, const QString& text, SheetDelta delta)
        : QUndoCommand(text), editor_(editor), delta_(std::move(delta))
    {
    }
    void set_settings(DesignEditor::Settings before, DesignEditor::Settings after)
    {
        settings_ = std::make_pair(std::move(before), std::move(after));
    }
    // Undo writes back the cells from before the edit and, for a settings step, the settings from
    // before.
    void undo() override { put(false); }
    void redo() override
    {
        // QUndoStack::push calls redo at once, but the edit was already made while it was
        // recorded; applying the delta again would apply it twice.
        if (first_) {
            first_ = false;
            return;
        }
        put(true);
    }

private:
    // Both directions end by announcing the same change, so the views redraw the same slots,
    // labels and shapes on undo as on redo.
    void put(bool after)
    {
        if (after)
            delta_.redo(editor_.sheet_);
        else
            delta_.undo(editor_.sheet_);
        // Only a settings Apply sets this pair; sheet edits leave it empty.
        if (settings_)
            editor_.put_settings(after ? settings_->second : settings_->first);
        editor_.announce(delta_.change());
    }

    DesignEditor& editor_;
    SheetDelta delta_;
    std::optional<std::pair<DesignEditor::Settings, DesignEditor::Settings>> settings_;
    bool first_ = true;
};

DesignEditor::DesignEditor(Messages& messages, ItemBoxes& boxes, QObject* parent)
    : QObject(parent), messages_(messages), boxes_(boxes)
{
    setObjectName("design_editor");
    sheet_.reset();
    // Two hundred steps are far more than a user walks back, and keep the history
    // small (each step holds only what its edit changed).
    stack_.setUndoLimit(200);
    // cleanChanged feeds the modified flag; indexChanged lets the window refresh the texts and
    // availability of Undo and Redo.
    connect(&stack_, &QUndoStack::cleanChanged, this, &DesignEditor::track_modified);
    connect(&stack_, &QUndoStack::indexChanged, this, &DesignEditor::history_changed);
}

DesignEditor::~DesignEditor()
{
    // The window's parts go with the window: none hears of the history's end.
    stack_.blockSignals(true);
    blockSignals(true);
}

template <class Body> void DesignEditor::edit(const QString& name, Body&& body, OnError on_error)
{
    // An edit other than the burst's own move closes an open burst first, so it becomes its own
    // step and is not folded into the macro; only move_selection sets `in_burst_`.
    if (!in_burst_)
        end_burst();
    // The body writes through `sheet_` and the recorder; `finish` hands over the delta of what was
    // written, even a partial one.
    SheetRecorder recorder(sheet_);
    try {
        body(recorder);
    } catch (...) {
        push(name, recorder.finish(), on_error == OnError::Announce);
        throw;
    }
    push(name, recorder.finish(), true);
}

void DesignEditor::push(const QString& name, SheetDelta delta, bool tell)
{
    // A body that changed nothing adds no step and tells nobody, so Undo never offers an empty
    // entry.
    if (delta.empty())
        return;
    // The change is taken before the delta is moved into the command.
    const SheetChange change = delta.change();
    stack_.push(new EditCommand(*this, name, std::move(delta)));
    if (tell)
        announce(change);
}

void DesignEditor::announce(const SheetChange& change)
{
    if (!change.items.empty())
        emit items_changed(as_list(change.items));
    if (!change.labels.empty())
        emit labels_changed(as_list(change.labels));
    if (change.shapes)
        emit shapes_changed();
}

// ---- edits ----

void DesignEditor::place_item(Kind kind, const std::vector<std::pair<int, Cell>>& seeds)
{
    // The count is also the index of the new item: with 3 items of a kind the new one is number 3
    // and the count becomes 4. At kItemLimit nothing happens and no step is pushed.
    const int n = sheet_.count(kind);
    if (n >= kItemLimit)
        return;
    edit(item_edit_name("Place", kind, n), [&](SheetRecorder&) {
        const int s = slot_of(kind, n);
        const Placement start = icon_start(kind, n);
        sheet_.item_places[static_cast<size_t>(s)] = start;
        const BoxSize box = boxes_.icon_box(kind);
        for (const auto& [attribute, value] : seeds)
            sheet_.at(attribute, s) = value;
        // Placed is dropped where it stands: the centre of the icon's box on the
        // canvas's pixels, as a drop there would give it.
        const double tpp = boxes_.twips_per_pixel();
        // Both edge and extent are turned into canvas pixels before halving, so the centre matches
        // a drop made on the pixel grid: pixels 20 and 32 at 15 twips per pixel give (20 + 16) *
        // 15 = 540 twips.
        auto centre = [tpp](double edge, double extent) {
            return (saturated_pixels(edge, tpp) + saturated_pixels(extent, tpp) / 2) * tpp;
        };
        // The new item's own slot carries the drag mark a drop would have set before drop_item
        // runs.
        sheet_.at(attr::kDragMark, s) = Cell("y");
        flowrig::drop_item(sheet_, kind, n, centre(start.left, box.width),
                           centre(start.top, box.height));
        // The counter is raised last, so a seed or drop that throws leaves the count as it was.
        sheet_.count(kind) = n + 1;
    });
}

void DesignEditor::move_item(Kind kind, int n, const std::vector<int>& marked,
                             const std::optional<Drop>& drop)
{
    edit(item_edit_name("Move", kind, n), [&](SheetRecorder&) {
        // Marks are written even when the control did not land, so a drag ending off the bare
        // canvas still records the icons it passed over.
        for (int s : marked)
            sheet_.at(attr::kDragMark, s) = Cell("y");
        // Without a drop the placement and anchor stay as they were.
        if (!drop)
            return;
        sheet_.item_places[static_cast<size_t>(slot_of(kind, n))] = drop->place;
        flowrig::drop_item(sheet_, kind, n, drop->x, drop->y);
    });
}

void DesignEditor::delete_item(Kind kind, int n)
{
    edit(item_edit_name("Delete", kind, n), [&](SheetRecorder&) {
        flowrig::delete_item(sheet_, kind, n);
        // The placement is reset after the core delete, giving the slot an empty Placement.
        sheet_.item_places[static_cast<size_t>(slot_of(kind, n))] = Placement{};
    });
}

void DesignEditor::apply_item_fields(Kind kind, int n, const ControlValues& values)
{
    // A dialog's Apply that stops at an error is not shown until the next redraw.
    edit(
        item_edit_name("Change", kind, n),
        [&](SheetRecorder&) { store_values(sheet_, kind, n, values); }, OnError::Keep);
}

void DesignEditor::draw_shape(const DrawCommit& commit)
{
    // The name follows the first flag set, in this order: a delete box wins over shapes, and "Draw
    // Line" stands when no other flag is set, even when Line combines with another shape.
    QString name = "Draw Line";
    if (commit.box)
        name = "Delete Lines";
    else if (commit.arrow)
        name = "Draw Arrow";
    else if (commit.dline)
        name = "Draw Double Line";
    else if (commit.circle)
        name = "Draw Circle";
    else if (commit.square)
        name = "Draw Rectangle";
    // The recorder is handed to the core so the entries apply_draw touches are recorded.
    edit(name, [&](SheetRecorder& recorder) { apply_draw(sheet_, commit, messages_, &recorder); });
}

void DesignEditor::insert_label(const LabelStyle& style)
{
    // `label_count` is both how many labels exist and the index the next one takes.
    const int n = sheet_.labels.label_count;
    if (n >= kLabelLimit) {
        // Unlike place_item, the refusal is told to the user here.
        messages_.warning(kLabelLimitText);
        return;
    }
    edit(QString("Insert Text %1").arg(n), [&](SheetRecorder& recorder) {
        // The label is registered with the recorder before it is written.
        recorder.label(n);
        sheet_.label_places[static_cast<size_t>(n)] = label_start(n);
        flowrig::insert_label(sheet_.labels, style);
    });
}

void DesignEditor::restyle_label(int n, const LabelStyle& style)
{
    edit(QString("Edit Text %1").arg(n), [&](SheetRecorder& recorder) {
        recorder.label(n);
        write_label_style(sheet_.labels.entry(n), style);
    });
}

void DesignEditor::move_label(int n, const std::vector<int>& marked,
                              const std::optional<Drop>& drop)
{
    edit(QString("Move Text %1").arg(n), [&](SheetRecorder& recorder) {
        for (int s : marked)
            sheet_.at(attr::kDragMark, s) = Cell("y");
        if (!drop)
            return;
        // The index is checked before `label_places` is indexed; when this throws, the marks
        // written above are kept as the step.
        if (n < 0 || n >= kLabelLimit)
            throw RunError(err::kOutOfBounds);
        sheet_.label_places[static_cast<size_t>(n)] = drop->place;
        recorder.label(n);
        sheet_.labels.move(n, drop->x, drop->y);
    });
}

void DesignEditor::delete_label(int n)
{
    edit(QString("Delete Text %1").arg(n), [&](SheetRecorder& recorder) {
        recorder.label(n);
        sheet_.labels.blank(n);
        // The table's entry is blanked for any n, but the placement array is only written within
        // its bounds.
        if (n >= 0 && n < kLabelLimit)
            sheet_.label_places[static_cast<size_t>(n)] = Placement{};
    });
}

void DesignEditor::clear_all()
{
    edit("Clear All", [&](SheetRecorder& recorder) {
        // Clearing touches every entry, so all are recorded.
        recorder.all_entries();
        sheet_.clear_design();
    });
}

Offset DesignEditor::move_selection(const Selection& selection, Offset move,
                                    const ShownSizes& sizes)
{
    Offset made{};
    // `in_burst_` is true only while a burst is open, so edit() leaves the macro open and this
    // move joins it; Reset clears the flag on every exit, the throwing one included.
    in_burst_ = burst_;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{in_burst_};
    edit("Move Selection", [&](SheetRecorder& recorder) {
        // A selection may hold any item, label or shape, so every entry is recorded.
        recorder.all_entries();
        made = flowrig::move_selection(sheet_, selection, move, sizes);
    });
    return made;
}

void DesignEditor::arrange(const QString& name,
                           const std::vector<std::pair<PartRef, Offset>>& moves,
                           const ShownSizes& sizes)
{
    edit(name, [&](SheetRecorder& recorder) {
        recorder.all_entries();
        move_parts(sheet_, moves, sizes);
    });
}

void DesignEditor::delete_selection(const Selection& selection)
{
    edit("Delete Selection", [&](SheetRecorder& recorder) {
        recorder.all_entries();
        flowrig::delete_selection(sheet_, selection);
    });
}

PasteResult DesignEditor::paste(const Fragment& fragment, double dx, double dy)
{
    PasteResult result;
    edit("Paste", [&](SheetRecorder& recorder) {
        recorder.all_entries();
        result = paste_fragment(sheet_, fragment, dx, dy);
    });
    return result;
}

void DesignEditor::begin_burst(const QString& name)
{
    // Any burst already open is closed first, so macros never nest.
    end_burst();
    burst_ = true;
    // Every command pushed from here until endMacro becomes part of one step named `name`.
    stack_.beginMacro(name);
}

void DesignEditor::end_burst()
{
    // Calling with no burst open does nothing, so every edit, undo and redo may call it.
    if (!burst_)
        return;
    burst_ = false;
    stack_.endMacro();
}

void DesignEditor::apply_settings(const SettingsFields& fields, ToolState& tools,
                                  SettingsWindow& window)
{
    end_burst();
    // The settings before the Apply are captured here; the step pairs them with whatever the Apply
    // has set, also when it stops at an error.
    const Settings before{settings_, draw_};
    auto record = [&] {
        // The step is pushed directly: push would drop it for its empty delta. Its skipped first
        // redo keeps the settings from being put twice.
        auto* command = new EditCommand(*this, "Change Settings", SheetDelta{});
        command->set_settings(before, Settings{settings_, draw_});
        stack_.push(command);
    };
    try {
        flowrig::apply_settings(fields, settings_, draw_, tools, window);
    } catch (...) {
        record();
        throw;
    }
    record();
}

// No step is recorded; put_settings keeps this style across undo and redo.
void DesignEditor::set_line_style(int style) { draw_.draw_style = style; }

void DesignEditor::put_settings(const Settings& settings)
{
    // The style in force is the tools': Solid and Dashed may have changed it since.
    const int style = draw_.draw_style;
    settings_ = settings.table;
    draw_ = settings.draw;
    // The style in force is put back after the restored drawing settings overwrote it.
    draw_.draw_style = style;
    emit settings_changed();
}

// ---- the design replaced ----

void DesignEditor::replaced(bool complete)
{
    end_burst();
    // The old history belongs to another design; clearing it and then marking clean leaves the new
    // design unmodified, the forced flag included.
    stack_.clear();
    set_clean();
    emit design_replaced(complete);
}

void DesignEditor::new_design()
{
    sheet_.clear_design();
    replaced(true);
}

void DesignEditor::load_design(Flowsheet sheet, bool complete)
{
    sheet_ = std::move(sheet);
    replaced(complete);
}

void DesignEditor::start_settings(const SettingsTable& table, const DrawSettings& draw)
{
    // No step and no signal: these are the settings the history starts from.
    settings_ = table;
    draw_ = draw;
}

void DesignEditor::save_design(const std::string& path)
{
    // Only the settings table goes to the file with the sheet; the drawing settings are not
    // passed.
    save_design_file(path, sheet_, settings_);
}

// ---- state ----

void DesignEditor::track_modified()
{
    // The signal is emitted only on a real transition; `was_modified_` holds the last value told.
    if (was_modified_ != is_modified()) {
        was_modified_ = is_modified();
        emit modified_changed(was_modified_);
    }
}

void DesignEditor::set_modified()
{
    forced_modified_ = true;
    track_modified();
}

void DesignEditor::set_clean()
{
    forced_modified_ = false;
    // The stack's current index becomes the clean one, so undoing past it counts as modified
    // again.
    stack_.setClean();
    track_modified();
}

void DesignEditor::set_running(bool running)
{
    if (running_ == running)
        return;
    running_ = running;
    // The Undo and Redo actions depend on whether a run goes on, so their state is refreshed.
    emit history_changed();
}

void DesignEditor::undo()
{
    end_burst();
    // While a run goes on, undo and redo do nothing, even when the stack could.
    if (!running_ && stack_.canUndo())
        stack_.undo();
}

void DesignEditor::redo()
{
    end_burst();
    if (!running_ && stack_.canRedo())
        stack_.redo();
}

} // namespace flowrig

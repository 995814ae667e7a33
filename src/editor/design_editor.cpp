#include "editor/design_editor.h"

#include "app/app_context.h"
#include "editor/item_pool.h"
#include "model/report_error.h"
#include "model/run_error.h"

#include <QUndoCommand>

namespace flowrig {

// One edit: the cells it changed, and for a settings edit the settings before and
// after. The edit is done when the command is pushed, so its first redo is skipped.
class SheetEditCommand : public QUndoCommand {
public:
    SheetEditCommand(DesignEditor& editor, const QString& text, SheetDelta delta)
        : QUndoCommand(text), editor_(editor), delta_(std::move(delta))
    {
    }
    void set_settings(std::pair<SettingsTable, DrawSettings> before,
                      std::pair<SettingsTable, DrawSettings> after)
    {
        settings_before_ = std::move(before);
        settings_after_ = std::move(after);
    }
    void undo() override { put(false); }
    void redo() override
    {
        if (first_) {
            first_ = false;
            return;
        }
        put(true);
    }

private:
    void put(bool after)
    {
        Flowsheet& sheet = editor_.sheet();
        if (after)
            delta_.redo(sheet);
        else
            delta_.undo(sheet);
        if (settings_before_) {
            const auto& s = after ? *settings_after_ : *settings_before_;
            editor_.ctx_.settings = s.first;
            editor_.ctx_.draw = s.second;
            emit editor_.settings_restored();
        }
        editor_.notify_changed();
    }

    DesignEditor& editor_;
    SheetDelta delta_;
    std::optional<std::pair<SettingsTable, DrawSettings>> settings_before_, settings_after_;
    bool first_ = true;
};

DesignEditor::DesignEditor(AppContext& ctx, QObject* parent) : QObject(parent), ctx_(ctx)
{
    setObjectName("design_editor");
    // Two hundred steps are far more than a user walks back, and keep the history
    // small (each step holds only what its edit changed).
    stack_.setUndoLimit(200);
    connect(&stack_, &QUndoStack::cleanChanged, this, [this] {
        if (was_modified_ != is_modified()) {
            was_modified_ = is_modified();
            emit modified_changed(was_modified_);
        }
    });
    connect(&stack_, &QUndoStack::indexChanged, this, &DesignEditor::history_changed);
    ctx_.editor = this;
}

DesignEditor::~DesignEditor()
{
    // The window's parts go with the window: none hears of the history's end.
    stack_.blockSignals(true);
    blockSignals(true);
    if (ctx_.editor == this)
        ctx_.editor = nullptr;
}

Flowsheet& DesignEditor::sheet() { return ctx_.sheet; }
const Flowsheet& DesignEditor::sheet() const { return ctx_.sheet; }

void DesignEditor::record(const QString& text, const Flowsheet& before, bool notify)
{
    SheetDelta delta = SheetDelta::between(before, sheet());
    if (!delta.empty())
        stack_.push(new SheetEditCommand(*this, text, std::move(delta)));
    if (notify)
        notify_changed();
}

DesignEditor::Snapshot DesignEditor::snapshot() const
{
    return Snapshot{ctx_.sheet, ctx_.settings, ctx_.draw};
}

void DesignEditor::record_settings(const QString& text, const Snapshot& before, bool notify)
{
    auto* command = new SheetEditCommand(*this, text, SheetDelta::between(before.sheet, sheet()));
    command->set_settings({before.settings, before.draw}, {ctx_.settings, ctx_.draw});
    stack_.push(command);
    if (notify)
        notify_changed();
}

void DesignEditor::replace_design()
{
    stack_.clear();
    set_clean();
    notify_changed();
}

void DesignEditor::set_modified()
{
    forced_modified_ = true;
    if (!was_modified_) {
        was_modified_ = true;
        emit modified_changed(true);
    }
}

void DesignEditor::set_clean()
{
    forced_modified_ = false;
    stack_.setClean();
    if (was_modified_) {
        was_modified_ = false;
        emit modified_changed(false);
    }
}

void DesignEditor::set_running(bool running)
{
    if (running_ == running)
        return;
    running_ = running;
    emit history_changed();
}

void DesignEditor::undo()
{
    if (!running_ && stack_.canUndo())
        stack_.undo();
}

void DesignEditor::redo()
{
    if (!running_ && stack_.canRedo())
        stack_.redo();
}

void DesignEditor::notify_changed() { emit changed(); }

void DesignEditor::seed_item(Kind kind, int slot)
{
    if (seeds_)
        seeds_->seed_item(kind, slot);
}

LabelStyle DesignEditor::current_style(const std::string& text, bool strike, bool underline) const
{
    LabelStyle style;
    style.text = text;
    style.font = ctx_.draw.text_font;
    style.strike = strike;
    style.underline = underline;
    style.background = rgb(ctx_.draw.text_red, ctx_.draw.text_green, ctx_.draw.text_blue);
    return style;
}

void DesignEditor::insert_text(const std::string& text, bool strike, bool underline)
{
    trap(ctx_.msg(), [&] {
        const int n = ctx_.sheet.labels.label_count;
        if (n >= kLabelLimit) {
            ctx_.msg().warning(kLabelLimitText);
            return;
        }
        edit(QString("Insert Text %1").arg(n), [&] {
            const QPointF start = ItemPool::label_start(n);
            ctx_.sheet.label_places[static_cast<size_t>(n)] = {true, start.x(), start.y()};
            insert_label(ctx_.sheet.labels, current_style(text, strike, underline));
        });
    });
}

void DesignEditor::apply_text(const std::string& text, bool strike, bool underline)
{
    ctx_.draw.text_font = ctx_.draw.font_dialog;
    if (!text_edit_mode_) {
        insert_text(text, strike, underline);
        return;
    }
    if (!current_label_)
        throw RunError(err::kOutOfBounds);
    const int n = *current_label_;
    edit(QString("Edit Text %1").arg(n), [&] {
        write_label_style(ctx_.sheet.labels.entry(n), current_style(text, strike, underline));
    });
    text_edit_mode_ = false;
}

} // namespace flowrig

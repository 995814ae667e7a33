#pragma once

#include "model/editing.h"
#include "model/flowsheet.h"
#include "model/sheet_delta.h"
#include "settings/settings_table.h"

#include <QObject>
#include <QString>
#include <QUndoStack>

#include <exception>
#include <optional>
#include <utility>
#include <vector>

namespace flowrig {

struct AppContext;

// Where a newly placed item takes its first cells from (its kind's property dialog
// as it stands).
class ItemSeeds {
public:
    virtual ~ItemSeeds() = default;
    virtual void seed_item(Kind kind, int slot) = 0;
};

// The design as the user edits it: the one way every user edit reaches the
// Flowsheet, each edit one step of the undo history. Edits run the core's pure
// functions on the design and record what they changed; undo and redo put those
// cells back. The canvas redraws from the design whenever `changed` comes.
class DesignEditor : public QObject {
    Q_OBJECT

public:
    explicit DesignEditor(AppContext& ctx, QObject* parent = nullptr);
    ~DesignEditor() override;

    Flowsheet& sheet();
    const Flowsheet& sheet() const;
    QUndoStack& history() { return stack_; }

    // One edit named `text` ("Move Pump 0"): runs `body` on the design and records
    // what it changed as one undo step (nothing when it changed nothing). What
    // `body` wrote stays also when it throws, and is recorded; the exception goes
    // on, and the canvas is not redrawn for it.
    template <class Body> void edit(const QString& text, Body&& body)
    {
        Flowsheet before = sheet();
        struct Record {
            DesignEditor& editor;
            const QString& text;
            const Flowsheet& before;
            int exceptions = std::uncaught_exceptions();
            ~Record() { editor.record(text, before, std::uncaught_exceptions() == exceptions); }
        } record{*this, text, before};
        body();
    }
    // An edit of the settings saved in the design (the settings dialog's Apply):
    // also the settings table and the drawing settings go into the step.
    template <class Body> void edit_settings(const QString& text, Body&& body)
    {
        Snapshot before = snapshot();
        struct Record {
            DesignEditor& editor;
            const QString& text;
            const Snapshot& before;
            int exceptions = std::uncaught_exceptions();
            ~Record()
            {
                editor.record_settings(text, before, std::uncaught_exceptions() == exceptions);
            }
        } record{*this, text, before};
        body();
    }
    // A gesture over several events (a drag): the design before its first event,
    // recorded when it ends.
    void record(const QString& text, const Flowsheet& before, bool notify = true);

    // Placing an item seeds its slot from its kind's dialog.
    void set_seeds(ItemSeeds* seeds) { seeds_ = seeds; }
    void seed_item(Kind kind, int slot);

    // Text labels. The label the pointer last moved over, and whether Apply Text
    // restyles it (Edit text) rather than inserting a new label.
    std::optional<int> current_label() const { return current_label_; }
    void set_current_label(std::optional<int> label) { current_label_ = label; }
    bool text_edit_mode() const { return text_edit_mode_; }
    void set_text_edit_mode(bool on) { text_edit_mode_ = on; }
    // `image_insert_text`: a new label at its starting place, in the current text
    // font and background colour. At the limit a warning and nothing else.
    void insert_text(const std::string& text, bool strike, bool underline);
    // Apply Text: the current text font becomes the font dialog's choice; then the
    // current label is restyled (text edit mode) or a new label inserted. Throws
    // RunError when there is no label to restyle.
    void apply_text(const std::string& text, bool strike, bool underline);

    // The design was replaced (New, Open): the history goes, the design is clean.
    void replace_design();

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

    // The design as the canvas should show it now (after an edit, undo, redo, open,
    // new): emits `changed`.
    void notify_changed();

signals:
    // Any edit, undo, redo, open or new.
    void changed();
    void modified_changed(bool modified);
    // An undo or redo put back settings of the design (the window reapplies them).
    void settings_restored();
    // The texts and availability of Undo and Redo.
    void history_changed();

private:
    struct Snapshot {
        Flowsheet sheet;
        SettingsTable settings;
        DrawSettings draw;
    };
    Snapshot snapshot() const;
    void record_settings(const QString& text, const Snapshot& before, bool notify);
    friend class SheetEditCommand;

    LabelStyle current_style(const std::string& text, bool strike, bool underline) const;

    AppContext& ctx_;
    QUndoStack stack_;
    ItemSeeds* seeds_ = nullptr;
    std::optional<int> current_label_;
    bool text_edit_mode_ = false;
    bool running_ = false;
    bool was_modified_ = false;
    bool forced_modified_ = false;
};

} // namespace flowrig

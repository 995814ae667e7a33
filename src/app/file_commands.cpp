#include "app/file_commands.h"

#include "app/main_window.h"
#include "editor/canvas.h"
#include "files/design_file.h"
#include "files/design_io.h"
#include "files/recent_caption.h"
#include "model/drawing.h"

#include <QAction>
#include <QVariant>

#include <optional>

namespace flowrig {

namespace {

constexpr const char* kFileNameProperty = "file_name";

// Swallows the boxes of a redraw that follows a failed open: the open's own box
// already tells what went wrong.
struct QuietMessages : Messages {
    MsgAnswer show(std::string_view, std::string_view, MsgIcon, MsgButtons buttons) override
    {
        return buttons == MsgButtons::YesNo ? MsgAnswer::No : MsgAnswer::Ok;
    }
};

void show_recent(MainWindow& window, const std::string& name, int keep)
{
    QAction* entry = recent_entry(window);
    if (!entry)
        return;
    // A "&" in a file name is shown, not taken for an access key.
    QString caption = QString::fromStdString(recent_caption(name, keep));
    caption.replace('&', "&&");
    entry->setText(caption);
    entry->setProperty(kFileNameProperty, QString::fromStdString(name));
    entry->setVisible(true);
    entry->setEnabled(true);
}

void report_failure(Messages& messages, const std::optional<std::string>& text)
{
    if (text)
        messages.warning(*text);
}

// Rebuild the icons of the items whose icon was shown when the design was saved,
// then the labels that were not deleted, for the sections read to their end. A
// value a control refuses (error 380) skips that item or label; any other fault
// ends the rebuild.
void rebuild_canvas(Canvas& canvas, const Flowsheet& sheet, const DesignReadProgress& progress)
{
    auto step = [](auto&& body) {
        try {
            body();
        } catch (const RunError& e) {
            if (e.code() != err::kInvalidProperty)
                throw;
        }
    };
    for (int slot : icon_slots(sheet)) {
        Kind kind = kind_of_slot(slot);
        if (progress.items_read[static_cast<size_t>(kind)])
            step([&] { canvas.show_loaded_icon(kind, number_of_slot(slot)); });
    }
    if (progress.labels_read)
        for (int n : shown_labels(sheet))
            step([&] { canvas.show_loaded_label(n); });
}

} // namespace

std::vector<FileFilter> save_filters() { return {{"Data File (*.pro)", "*.pro"}}; }

std::vector<FileFilter> open_filters()
{
    // "*": on this system many files have no dot in their name.
    return {
        {"All Files (*.*)", "*"}, {"Text Files(*.txt)", "*.txt"}, {"Data Files (*.pro)", "*.pro"}};
}

QAction* recent_entry(MainWindow& window)
{
    for (QAction* a : window.findChildren<QAction*>("mnufile1"))
        if (a->property("index").toInt() == 0)
            return a;
    return nullptr;
}

std::string recent_file_name(MainWindow& window)
{
    QAction* entry = recent_entry(window);
    return entry ? entry->property(kFileNameProperty).toString().toStdString() : std::string();
}

bool save_design(MainWindow& window)
{
    AppContext& ctx = window.context();
    std::optional<std::string> name = ctx.files->save_file_name(save_filters(), kDesignExtension);
    if (!name || name->empty())
        return false;
    try {
        save_design_file(*name, ctx.sheet, ctx.settings);
    } catch (const RunError& e) {
        report_failure(ctx.msg(), save_failure_message(e));
        return false;
    }
    show_recent(window, *name, kRecentKeepSave);
    emit window.design_clean();
    return true;
}

bool open_design(MainWindow& window)
{
    AppContext& ctx = window.context();
    std::optional<std::string> name =
        ctx.files->open_file_name(open_filters(), kOpenSelectedFilter);
    if (!name || name->empty())
        return false;
    return open_design_file(window, *name);
}

bool open_design_file(MainWindow& window, const std::string& path, OpenAs as)
{
    AppContext& ctx = window.context();
    Canvas& canvas = *window.canvas();

    std::string bytes;
    try {
        bytes = read_design_bytes(path);
    } catch (const RunError& e) {
        report_failure(ctx.msg(), open_failure_message(e));
        return false;
    }
    // A file that is no design leaves the design, the canvas and the recent entry alone.
    if (!holds_design_marker(bytes)) {
        report_failure(ctx.msg(), open_failure_message(RunError(kNotADesign, kNotADesignText)));
        return false;
    }

    // The design on screen goes first, so nothing of it lingers beside the new one.
    canvas.clear_sim();
    std::optional<RunError> failure;
    DesignReadProgress progress;
    try {
        read_design(bytes, ctx.sheet, &progress);
    } catch (const RunError& e) {
        failure = e;
    }
    // The sections read to their end are shown, also after a fault part way.
    try {
        rebuild_canvas(canvas, ctx.sheet, progress);
    } catch (const RunError& e) {
        if (!failure)
            failure = e;
    }

    if (!failure) {
        // The connection lines and the loaded shapes at once.
        canvas.redraw_all();
        if (as == OpenAs::File) {
            show_recent(window, path, kRecentKeepOpen);
            emit window.design_clean();
        }
        return true;
    }
    // A partly read design may hold cells the drawing cannot use; its faults are
    // not reported a second time.
    QuietMessages quiet;
    try {
        redraw_canvas(ctx.sheet, canvas, quiet);
    } catch (const RunError&) {
    }
    report_failure(ctx.msg(), open_failure_message(*failure));
    return false;
}

void filenewpro(MainWindow& window)
{
    AppContext& ctx = window.context();
    MsgAnswer answer = ctx.msg().show(kSaveQuestion, kAppTitle, MsgIcon::None, MsgButtons::YesNo);
    if (answer == MsgAnswer::Yes)
        save_design(window); // a cancelled or failed save still ends in a cleared design
    window.canvas()->clear_sim();
}

void wire_files(MainWindow& window)
{
    MainWindow* w = &window;
    auto new_design = [w](bool repaint) {
        filenewpro(*w);
        w->canvas()->clear_sim();
        w->canvas()->clear();
        emit w->design_clean();
        if (repaint)
            w->update();
    };
    window.register_command("mnunew", [new_design] { new_design(true); });
    window.register_command("tbnew", [new_design] { new_design(false); });
    window.register_command("mnuopen", [w] { open_design(*w); });
    window.register_command("tbopen", [w] { open_design(*w); });
    window.register_command("mnusaveas", [w] { save_design(*w); });
    window.register_command("tbsave", [w] { save_design(*w); });
    // The recent-file entry opens the file it names.
    window.register_command("mnufile1", [w] {
        std::string name = recent_file_name(*w);
        if (!name.empty())
            open_design_file(*w, name);
    });
}

} // namespace flowrig

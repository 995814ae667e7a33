#include "app/file_commands.h"

#include "app/main_window.h"
#include "editor/design_editor.h"
#include "editor/item_pictures.h"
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
        window.editor().save_design(*name);
    } catch (const RunError& e) {
        report_failure(ctx.msg(), save_failure_message(e));
        return false;
    }
    show_recent(window, *name, kRecentKeepSave);
    window.editor().set_clean();
    emit window.design_clean();
    return true;
}

bool settle_changes(MainWindow& window)
{
    if (!window.editor().is_modified())
        return true;
    // Esc and the close box answer Cancel: the design and its recovery copy stay.
    switch (window.context().msg().show(kSaveQuestion, kAppTitle, MsgIcon::None,
                                        MsgButtons::YesNoCancel)) {
    case MsgAnswer::Yes: return save_design(window);
    case MsgAnswer::No: return true;
    default: return false;
    }
}

bool open_design(MainWindow& window)
{
    if (!settle_changes(window))
        return false;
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

    // Reading clears the design first, so nothing of it lingers beside the new one;
    // the reader then places what the file shows.
    Flowsheet next = window.editor().sheet();
    std::optional<RunError> failure;
    DesignReadProgress progress;
    try {
        read_design(bytes, next, &progress);
    } catch (const RunError& e) {
        failure = e;
    }
    // The sections read to their end are shown, also after a fault part way.
    try {
        place_opened_design(next, progress, window.pictures());
    } catch (const RunError& e) {
        if (!failure)
            failure = e;
    }

    // Another design: no undo reaches back across an open. A partly read design
    // may hold cells the drawing cannot use; its faults are not reported a second
    // time.
    window.editor().load_design(std::move(next), !failure);
    if (!failure) {
        if (as == OpenAs::File) {
            show_recent(window, path, kRecentKeepOpen);
            emit window.design_clean();
        } else {
            // A recovered design is unsaved work: it counts as changed.
            window.editor().set_modified();
        }
        return true;
    }
    report_failure(ctx.msg(), open_failure_message(*failure));
    return false;
}

void filenewpro(MainWindow& window)
{
    if (window.editor().is_modified()) {
        // Unsaved work is never cleared by a Cancel or a save that did not happen.
        if (!settle_changes(window))
            return;
    } else {
        AppContext& ctx = window.context();
        MsgAnswer answer =
            ctx.msg().show(kSaveQuestion, kAppTitle, MsgIcon::None, MsgButtons::YesNo);
        if (answer == MsgAnswer::Yes)
            save_design(window); // nothing unsaved: a cancelled save loses nothing
    }
    window.editor().new_design();
    emit window.design_clean();
}

void wire_files(MainWindow& window)
{
    MainWindow* w = &window;
    const MenuActions& m = window.menu();
    const ToolbarActions& t = window.tools();
    auto new_design = [w](bool repaint) {
        filenewpro(*w);
        if (repaint)
            w->update();
    };
    QObject::connect(m.mnunew, &QAction::triggered, w, [new_design] { new_design(true); });
    QObject::connect(t.tbnew, &QAction::triggered, w, [new_design] { new_design(false); });
    QObject::connect(m.mnuopen, &QAction::triggered, w, [w] { open_design(*w); });
    QObject::connect(t.tbopen, &QAction::triggered, w, [w] { open_design(*w); });
    QObject::connect(m.mnusaveas, &QAction::triggered, w, [w] { save_design(*w); });
    QObject::connect(t.tbsave, &QAction::triggered, w, [w] { save_design(*w); });
    // The recent-file entry opens the file it names.
    QObject::connect(m.mnufile1[0], &QAction::triggered, w, [w] {
        std::string name = recent_file_name(*w);
        if (name.empty())
            return;
        if (settle_changes(*w))
            open_design_file(*w, name);
    });
}

} // namespace flowrig

#include "app/file_commands.h"

#include "app/main_window.h"
#include "editor/design_editor.h"
#include "editor/item_pictures.h"
#include "files/design_file.h"
#include "files/design_io.h"
#include "files/recent_caption.h"
#include "model/drawing.h"
#include "simulation/scenario.h"

#include <QAction>
#include <QVariant>

#include <optional>

namespace flowrig {

namespace {

constexpr const char* kFileNameProperty = "file_name";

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

FileCommands::FileCommands(DesignEditor& editor, Messages& messages, FileChooser* files,
                           ItemBoxes& boxes, QAction& recent, QObject* parent)
    : QObject(parent), editor_(editor), messages_(messages), files_(files), boxes_(boxes),
      recent_(recent)
{
    setObjectName("file_commands");
}

void FileCommands::show_recent(const std::string& name, int keep)
{
    // A "&" in a file name is shown, not taken for an access key.
    QString caption = QString::fromStdString(recent_caption(name, keep));
    caption.replace('&', "&&");
    recent_.setText(caption);
    recent_.setProperty(kFileNameProperty, QString::fromStdString(name));
    recent_.setVisible(true);
    recent_.setEnabled(true);
}

std::string FileCommands::recent_file_name() const
{
    return recent_.property(kFileNameProperty).toString().toStdString();
}

bool FileCommands::save_design()
{
    std::optional<std::string> name = files_->save_file_name(save_filters(), kDesignExtension);
    if (!name || name->empty())
        return false;
    try {
        editor_.save_design(*name);
    } catch (const RunError& e) {
        report_failure(messages_, save_failure_message(e));
        return false;
    }
    show_recent(*name, kRecentKeepSave);
    editor_.set_clean();
    emit design_clean();
    return true;
}

bool FileCommands::settle_changes()
{
    if (!editor_.is_modified())
        return true;
    // Esc and the close box answer Cancel: the design and its recovery copy stay.
    switch (messages_.show(kSaveQuestion, kAppTitle, MsgIcon::None, MsgButtons::YesNoCancel)) {
    case MsgAnswer::Yes: return save_design();
    case MsgAnswer::No: return true;
    default: return false;
    }
}

bool FileCommands::open_design()
{
    if (!settle_changes())
        return false;
    std::optional<std::string> name = files_->open_file_name(open_filters(), kOpenSelectedFilter);
    if (!name || name->empty())
        return false;
    return open_design_file(*name);
}

bool FileCommands::open_design_file(const std::string& path, OpenAs as)
{
    if (as == OpenAs::File && scenario_opener_ && is_scenario_file_name(path))
        return scenario_opener_(path);
    std::string bytes;
    try {
        bytes = read_design_bytes(path);
    } catch (const RunError& e) {
        report_failure(messages_, open_failure_message(e));
        return false;
    }
    // A file that is no design leaves the design, the canvas and the recent entry alone.
    if (!holds_design_marker(bytes)) {
        report_failure(messages_, open_failure_message(RunError(kNotADesign, kNotADesignText)));
        return false;
    }

    // Reading clears the design first, so nothing of it lingers beside the new one;
    // the reader then places what the file shows.
    Flowsheet next = editor_.sheet();
    std::optional<RunError> failure;
    DesignReadProgress progress;
    try {
        read_design(bytes, next, &progress);
    } catch (const RunError& e) {
        failure = e;
    }
    // The sections read to their end are shown, also after a fault part way.
    try {
        place_opened_design(next, progress, boxes_);
    } catch (const RunError& e) {
        if (!failure)
            failure = e;
    }

    // Another design: no undo reaches back across an open. A partly read design
    // may hold cells the drawing cannot use; its faults are not reported a second
    // time.
    editor_.load_design(std::move(next), !failure);
    if (!failure) {
        if (as == OpenAs::File) {
            show_recent(path, kRecentKeepOpen);
            emit design_clean();
        } else {
            // A recovered design is unsaved work: it counts as changed.
            editor_.set_modified();
        }
        return true;
    }
    report_failure(messages_, open_failure_message(*failure));
    return false;
}

void FileCommands::new_design()
{
    if (editor_.is_modified()) {
        // Unsaved work is never cleared by a Cancel or a save that did not happen.
        if (!settle_changes())
            return;
    } else {
        MsgAnswer answer =
            messages_.show(kSaveQuestion, kAppTitle, MsgIcon::None, MsgButtons::YesNo);
        if (answer == MsgAnswer::Yes)
            save_design(); // nothing unsaved: a cancelled save loses nothing
    }
    editor_.new_design();
    emit design_clean();
}

void FileCommands::open_recent()
{
    std::string name = recent_file_name();
    if (name.empty())
        return;
    if (settle_changes())
        open_design_file(name);
}

bool save_design(MainWindow& window) { return window.file_commands().save_design(); }
bool settle_changes(MainWindow& window) { return window.file_commands().settle_changes(); }
bool open_design(MainWindow& window) { return window.file_commands().open_design(); }

bool open_design_file(MainWindow& window, const std::string& path, OpenAs as)
{
    return window.file_commands().open_design_file(path, as);
}

void filenewpro(MainWindow& window) { window.file_commands().new_design(); }
QAction* recent_entry(MainWindow& window) { return &window.file_commands().recent_entry(); }

std::string recent_file_name(MainWindow& window)
{
    return window.file_commands().recent_file_name();
}

FileCommands* wire_files(MainWindow& window)
{
    const MenuActions& m = window.menu();
    const ToolbarActions& t = window.tools();
    AppContext& ctx = window.context();
    auto* files = new FileCommands(window.editor(), ctx.msg(), ctx.files, window.pictures(),
                                   *m.mnufile1[0], &window);
    QObject::connect(files, &FileCommands::design_clean, &window, &MainWindow::design_clean);
    QObject::connect(m.mnunew, &QAction::triggered, files, [files, w = &window] {
        files->new_design();
        w->update();
    });
    QObject::connect(t.tbnew, &QAction::triggered, files, &FileCommands::new_design);
    QObject::connect(m.mnuopen, &QAction::triggered, files, &FileCommands::open_design);
    QObject::connect(t.tbopen, &QAction::triggered, files, &FileCommands::open_design);
    QObject::connect(m.mnusaveas, &QAction::triggered, files, &FileCommands::save_design);
    QObject::connect(t.tbsave, &QAction::triggered, files, &FileCommands::save_design);
    QObject::connect(m.mnufile1[0], &QAction::triggered, files, &FileCommands::open_recent);
    return files;
}

} // namespace flowrig

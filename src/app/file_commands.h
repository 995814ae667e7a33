#pragma once

#include "model/services.h"

#include <QObject>

#include <functional>
#include <string>
#include <vector>

class QAction;

namespace flowrig {

class DesignEditor;
class ItemBoxes;
class MainWindow;

// The question New asks before clearing the design.
inline constexpr const char* kSaveQuestion = "Save current file ? ";
// The save dialog's default extension and the filter the open dialog starts with.
inline constexpr const char* kDesignExtension = "pro";
inline constexpr int kOpenSelectedFilter = 2;

// The save dialog's one filter, and the open dialog's three.
std::vector<FileFilter> save_filters();
std::vector<FileFilter> open_filters();

// How a design file is opened: as the user's file, shown on the recent-file entry,
// or as the recovery copy, which gives an unsaved design with no file name.
enum class OpenAs { File, Recovered };

// The File menu's design commands: New, Open, Save as and the recent-file entry.
class FileCommands : public QObject {
    Q_OBJECT

public:
    // `files` may be null until a command asks for a name; `recent` is the first
    // recent-file entry, `boxes` measures an opened design's controls.
    FileCommands(DesignEditor& editor, Messages& messages, FileChooser* files, ItemBoxes& boxes,
                 QAction& recent, QObject* parent = nullptr);

    // `save_design`: ask for a name and write the design to it. A cancel or an empty
    // name does nothing; a failure shows its warning box. True when the file was
    // written.
    bool save_design();

    // When the design has changed, the question New and Open ask, with Yes, No and
    // Cancel (Esc and the close box are Cancel). True when the command may go on:
    // the design was unchanged, saved, or No was the answer. Cancel, or a save that
    // was cancelled or failed, keeps the design and its recovery copy.
    bool settle_changes();

    // `open_design`: a changed design is settled first (see settle_changes); then ask
    // for a name and open that design (see open_design_file).
    bool open_design();

    // Open a named design. A file that cannot be read leaves the design as it was.
    // Otherwise the design is cleared, the file read, the icons and labels placed and
    // the connections and shapes drawn; the undo history starts afresh. A fault part
    // way keeps what was read until then, on screen too, and shows its warning box.
    // True when the whole file was read and shown.
    bool open_design_file(const std::string& path, OpenAs as = OpenAs::File);

    // `filenewpro`: a changed design is settled first (see settle_changes) and stays
    // when that does not go on. An unchanged one is asked about as ever: Yes saves
    // (its dialog may be cancelled), then either answer clears the design and starts
    // the undo history afresh.
    void new_design();

    // The first recent-file entry, and the name of the file it stands for (empty
    // until a save or an open went through).
    QAction& recent_entry() const { return recent_; }
    std::string recent_file_name() const;
    // The recent-file entry opens the file it names, a changed design settled first.
    void open_recent();

    // Open hands a scenario file (.frs) here; it opens the scenario's design, then
    // the scenario. Without one a scenario file is opened as any other file.
    void set_scenario_opener(std::function<bool(const std::string&)> open)
    {
        scenario_opener_ = std::move(open);
    }

signals:
    // The design on screen is the one in a file now (saved, opened, or new).
    void design_clean();

private:
    void show_recent(const std::string& name, int keep);

    DesignEditor& editor_;
    Messages& messages_;
    FileChooser* files_;
    ItemBoxes& boxes_;
    QAction& recent_;
    std::function<bool(const std::string&)> scenario_opener_;
};

// The main window's file commands, for start-up, tests and scripts.
bool save_design(MainWindow& window);
bool settle_changes(MainWindow& window);
bool open_design(MainWindow& window);
bool open_design_file(MainWindow& window, const std::string& path, OpenAs as = OpenAs::File);
void filenewpro(MainWindow& window);
QAction* recent_entry(MainWindow& window);
std::string recent_file_name(MainWindow& window);

// Make the main window's file commands and connect New, Open, Save as and the
// recent-file entry of its menu and toolbar to them.
FileCommands* wire_files(MainWindow& window);

} // namespace flowrig

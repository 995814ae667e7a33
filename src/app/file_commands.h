#pragma once

#include "model/services.h"

#include <string>
#include <vector>

class QAction;

namespace flowrig {

class MainWindow;

// The question New asks before clearing the design.
inline constexpr const char* kSaveQuestion = "Save current file ? ";
// The save dialog's default extension and the filter the open dialog starts with.
inline constexpr const char* kDesignExtension = "pro";
inline constexpr int kOpenSelectedFilter = 2;

// The save dialog's one filter, and the open dialog's three.
std::vector<FileFilter> save_filters();
std::vector<FileFilter> open_filters();

// `save_design`: ask for a name and write the design to it. A cancel or an empty
// name does nothing; a failure shows its warning box. True when the file was written.
bool save_design(MainWindow& window);

// `open_design`: ask for a name and open that design (see open_design_file).
bool open_design(MainWindow& window);

// How a design file is opened: as the user's file, shown on the recent-file entry,
// or as the recovery copy, which gives an unsaved design with no file name.
enum class OpenAs { File, Recovered };

// Open a named design. A file that cannot be read leaves the design as it was.
// Otherwise the design on screen is cleared (`clear_sim`), the file read, the icons
// and labels rebuilt and the connections and shapes drawn. A fault part way keeps
// what was read until then, on screen too, and shows its warning box. True when
// the whole file was read and shown.
bool open_design_file(MainWindow& window, const std::string& path, OpenAs as = OpenAs::File);

// `filenewpro`: ask whether to save; Yes saves (its dialog may be cancelled), then
// either answer clears the design.
void filenewpro(MainWindow& window);

// The first recent-file entry, and the name of the file it stands for (empty until
// a save or an open went through).
QAction* recent_entry(MainWindow& window);
std::string recent_file_name(MainWindow& window);

// Register New, Open, Save as and the recent-file entry on the main window.
void wire_files(MainWindow& window);

} // namespace flowrig

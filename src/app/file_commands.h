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

// When the design has changed, the question New and Open ask, with Yes, No and
// Cancel (Esc and the close box are Cancel). True when the command may go on: the
// design was unchanged, saved, or No was the answer. Cancel, or a save that was
// cancelled or failed, keeps the design and its recovery copy.
bool settle_changes(MainWindow& window);

// `open_design`: a changed design is settled first (see settle_changes); then ask
// for a name and open that design (see open_design_file).
bool open_design(MainWindow& window);

// How a design file is opened: as the user's file, shown on the recent-file entry,
// or as the recovery copy, which gives an unsaved design with no file name.
enum class OpenAs { File, Recovered };

// Open a named design. A file that cannot be read leaves the design as it was.
// Otherwise the design is cleared, the file read, the icons and labels placed and
// the connections and shapes drawn; the undo history starts afresh. A fault part way keeps
// what was read until then, on screen too, and shows its warning box. True when
// the whole file was read and shown.
bool open_design_file(MainWindow& window, const std::string& path, OpenAs as = OpenAs::File);

// `filenewpro`: a changed design is settled first (see settle_changes) and stays
// when that does not go on. An unchanged one is asked about as ever: Yes saves (its
// dialog may be cancelled), then either answer clears the design and starts the
// undo history afresh.
void filenewpro(MainWindow& window);

// The first recent-file entry, and the name of the file it stands for (empty until
// a save or an open went through).
QAction* recent_entry(MainWindow& window);
std::string recent_file_name(MainWindow& window);

// Register New, Open, Save as and the recent-file entry on the main window.
void wire_files(MainWindow& window);

} // namespace flowrig

#pragma once

#include "files/design_file.h"
#include "files/safe_save.h"

#include <string>

namespace flowrig {

// The bytes of a design file. Throws RunError: 53 when the file does not exist,
// 76 when its directory does not, 70 when it may not be read, 75 when it is no
// plain file.
std::string read_design_bytes(const std::string& path);

// Read a design file into `sheet` (see read_design). Throws RunError: 53 when the
// file does not exist, 76 when its directory does not, 70 when it may not be read.
DesignSettings read_design_file(const std::string& path, Flowsheet& sheet);

// Save the design through save_file_safely: the whole file is made first, and a
// failure leaves the previous file as it was. Throws RunError as that does.
void save_design_file(const std::string& path, Flowsheet& sheet, const SettingsTable& settings);
void save_design_file(const std::string& path, Flowsheet& sheet, const SettingsTable& settings,
                      SaveSeam& seam);

} // namespace flowrig

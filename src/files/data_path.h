#pragma once

#include <string>
#include <string_view>

namespace flowrig {

// Paths kept in Windows form (the default results file "c:\data.dat", names in
// older design files) lead to the user's home directory: a path that starts with a
// drive letter drops the drive, reads backslashes as separators and is taken below
// $HOME (c:\data.dat -> $HOME/data.dat, c:\designs\a.pro -> $HOME/designs/a.pro).
// Any other path is returned unchanged.
std::string resolve_data_path(std::string_view path);

} // namespace flowrig

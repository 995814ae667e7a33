#pragma once

#include "files/design_file.h"

#include <cstddef>
#include <string>
#include <sys/types.h>

namespace flowrig {

// The system calls a save goes through. Tests override them to simulate a
// directory that refuses new files or a disk that fills up half way.
class SaveSeam {
public:
    virtual ~SaveSeam() = default;
    // Create a new file for writing (must not exist yet); a descriptor, or -1 with errno.
    virtual int create(const std::string& path);
    // Write some of the bytes; the count written, or -1 with errno.
    virtual ssize_t write(int fd, const char* data, std::size_t size);
    // Flush the file to the disk; 0, or -1 with errno.
    virtual int sync(int fd);
};

// The bytes of a design file. Throws RunError: 53 when the file does not exist,
// 76 when its directory does not, 70 when it may not be read, 75 when it is no
// plain file.
std::string read_design_bytes(const std::string& path);

// Read a design file into `sheet` (see read_design). Throws RunError: 53 when the
// file does not exist, 76 when its directory does not, 70 when it may not be read.
DesignSettings read_design_file(const std::string& path, Flowsheet& sheet);

// Save the design. The bytes go to a new file beside the target, which replaces
// the target only after every byte was written and flushed; on any failure the
// previous file is left byte for byte as it was and the new file is removed.
// Throws RunError: 76 path not found, 70 permission denied, 61 disk full, 52 bad
// file name, 75 when the name is a directory or a file that may not be written,
// 57 any other device failure.
void save_design_file(const std::string& path, Flowsheet& sheet, const SettingsTable& settings);
void save_design_file(const std::string& path, Flowsheet& sheet, const SettingsTable& settings,
                      SaveSeam& seam);

// Write `bytes` to `path` safely, as save_design_file does.
void save_file_safely(const std::string& path, std::string_view bytes, SaveSeam& seam);

} // namespace flowrig

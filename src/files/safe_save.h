#pragma once

#include <cstddef>
#include <string>
#include <string_view>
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

// Write `bytes` to the user's file at `path`; every file the program writes for the
// user goes through here. A plain file (new, or reached through links) is replaced
// only after all the bytes were written to a new file beside it and flushed: on any
// failure the previous file stays byte for byte and the new one is removed. An
// existing target that is no plain file (a pipe, a terminal, /dev/null, standard
// output as /dev/stdout or /dev/fd/N) is written straight into, never replaced.
// Leftovers of saves killed half way (the temporary files of processes that are
// gone) are removed beside the target.
// Throws RunError: 76 path not found, 70 permission denied, 61 disk full, 52 bad
// file name, 75 a directory, a disk device, or a file that may not be written, 57
// any other device failure (a pipe nobody reads).
void save_file_safely(const std::string& path, std::string_view bytes);
void save_file_safely(const std::string& path, std::string_view bytes, SaveSeam& seam);

// The error number a failed file operation's errno stands for (as above; 53 is
// left to the callers that know whether a file or its directory is missing).
int file_error_of_errno(int e);

// Remove the temporary files that saves by processes no longer running left in
// `dir`: those of the target named `name`, or of any target when `name` is empty.
// Only files of this user are touched.
void remove_stale_temporaries(const std::string& dir, const std::string& name = {});

} // namespace flowrig

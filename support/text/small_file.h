// Files a description names for the programs to copy to the terminal (its
// init_file and reset_file): a few hundred bytes of tab settings in every
// real one. The name comes from the description, so the file may be
// anything: /dev/zero, a FIFO, /dev/tty, a directory, gigabytes. Only a
// regular file of at most SMALL_FILE_LIMIT bytes is read, opened without
// blocking and read whole before a byte goes out.
#pragma once

#include <string>

namespace qe {

constexpr size_t SMALL_FILE_LIMIT = 65536;

struct small_file {
    int error = 0;              // 0, or the error number of the failure
    const char *why = nullptr;  // a failure of our own making, else null (see error)
    bool opened = false;        // the failure came after the file was opened
};

// Reads the regular file `path` into `bytes`. A failure to open, stat or
// read it keeps the system's error number; a file that is not a regular
// one gives EISDIR for a directory and EINVAL for the rest, with `why` "not
// a regular file"; one of more than SMALL_FILE_LIMIT bytes gives EFBIG with
// `why` "larger than 65536 bytes". A file found no regular one is never
// opened.
small_file read_small_file(const char *path, std::string *bytes);

}  // namespace qe

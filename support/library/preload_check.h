// The check made before the library loads a description: the entry file
// that the library would read for a type is found in the database locations
// (db_locations.h) and read with our own validating reader. The library
// loads some malformed entries anyway and then reads through wild pointers,
// and it blocks forever opening a FIFO; such a file never reaches it.
#pragma once

#include <string>

namespace qe {

enum class preload_verdict {
    no_file,  // no file of that name: the library decides, as always
    sound,    // our reader accepts the file the library will read
    refused,  // malformed, or not a regular file: treat the type as unknown
};

struct preload_result {
    preload_verdict verdict = preload_verdict::no_file;
    std::string path;  // the file judged; empty for no_file
};

// Files are judged in search order: a regular file that cannot be opened
// (no permission) is skipped, as the library skips it; the first other one
// decides.
preload_result check_description(const char *name);

}  // namespace qe

// The check made before the library loads a description. The files that the
// library would read for a type are found as it finds them (db_locations.h,
// where the rule is written down), each read once (one open, one fstat, one
// read) and judged with our own validating reader. The first one we accept
// is the one loaded, from exactly the bytes we judged (load_handover.h); one
// we refuse is passed over as the library passes over a file it cannot use.
// The library loads some malformed entries anyway and then reads through
// wild pointers, and it blocks forever opening a FIFO: such a file never
// reaches it.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "entry/entry_reader.h"

namespace qe {

enum class file_verdict {
    cannot_open,  // passed over, as the library passes it over
    sound,        // our reader accepts it
    malformed,    // refused: passed over
    not_regular,  // refused (a FIFO, a directory, a device): passed over
};

// Why a refused file was refused, for messages ("the file is ..."):
// "corrupt" or "not a regular file"; empty for the others.
const char *refusal_text(file_verdict verdict);

// The file a type loads from, with the bytes to hand over.
struct description_choice {
    bool found = false;   // a file we accept: `path`, its bytes in the buffer
    std::string path;     // that file (ENCODED_ENTRY_LABEL for TERMINFO's own)
    size_t size = 0;      // its size in the buffer
    std::string refused;  // the first file refused on the way (empty: none)
    file_verdict refusal = file_verdict::cannot_open;  // why
};

// The first file of `name` that our reader accepts, read into `buffer`. A
// name the library refuses outright (db_locations.h) finds nothing.
description_choice choose_description(const char *name, entry_buffer *buffer);

// Whether the entry sets gn (a generic type, which the library will not
// load, with the error of an unknown type).
bool generic_entry(const unsigned char *bytes, size_t size);

// Every file of `name` that the search meets, in its order, each judged
// (termlist -w): the first sound one is what the programs load. A file
// that exists but cannot be opened is among them (cannot_open).
struct judged_file {
    std::string path;
    file_verdict verdict;
};
std::vector<judged_file> judge_description_files(const char *name);

// The index of the first sound file of `files`, the one the programs load;
// files.size() when none is.
size_t first_sound_file(const std::vector<judged_file> &files);

}  // namespace qe

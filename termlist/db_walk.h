// The walk over compiled terminfo database directories and the listing line.
//
// A database directory holds one subdirectory per first character (or its
// two-digit hex code), each holding one compiled entry file per name. The
// walk reads every regular file of every subdirectory and hands an entry to
// the hook only from the file that bears the entry's first name, so aliases
// are read but not listed.
#pragma once

#include <cstdio>

#include "termtype.h"

namespace termlist {

using entry_hook = void (*)(const char *first_name, const qe::termtype &record);

// A directory the library's search list may contribute: a directory we may
// read and search.
bool is_database_dir(const char *path);

// Walks the directories in order, optionally writing a header before each.
// Returns 0 when the walk completed, 1 when it stopped on a directory that
// cannot be opened or an entry file that cannot be read (after its message
// on standard error). Relative names are taken from the working directory
// at the call, for every subdirectory, although the walk changes directory
// as it goes; it does not change back.
int walk_terminfo_dirs(int count, const char *const *dirs, bool header, entry_hook hook);

// The listing line of one entry on standard output: the first name in a
// field of 10, a tab, the description (the last field of the names string).
void print_entry_line(const char *first_name, const qe::termtype &record);

// The same line for a names string, to any stream.
void write_entry_line(FILE *out, const char *first_name, const char *names);

}  // namespace termlist

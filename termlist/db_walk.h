// The walk over compiled terminfo database directories and the listing line.
//
// A database directory holds one subdirectory per first character (or its
// two-digit hex code), each holding one compiled entry file per name. The
// walk reads every regular file of every subdirectory and hands an entry to
// the hook only from the file that bears the entry's first name, so aliases
// are read but not listed.
#pragma once

#include <cstddef>
#include <cstdio>

namespace termlist {

// One listed entry: its names string (NUL-terminated), its length and the
// length of its first name (the text before the first '|').
using entry_hook = void (*)(const char *names, size_t length, size_t first_name_length);

// A directory the library's search list may contribute: a directory we may
// read and search.
bool is_database_dir(const char *path);

// What a walk came to.
constexpr int WALK_DONE = 0;         // every directory walked, every file an entry
constexpr int WALK_BAD_ENTRIES = 1;  // every directory walked, some files no entries
constexpr int WALK_STOPPED = 2;      // stopped at a directory that cannot be opened

// Walks the directories in order, optionally writing a header before each.
// A file of a subdirectory that does not read as an entry gets a message
// that names it by its path, and the walk goes on. A directory that cannot
// be opened gets its message and ends the walk. Returns WALK_DONE,
// WALK_BAD_ENTRIES or WALK_STOPPED; the program's status is 1 for either
// of the last two.
// Each file is read once however many names link to it: the walk keeps
// the names of what it read by device and inode. Relative names are taken
// from the working directory at the call, for every subdirectory, although
// the walk changes directory as it goes; it does not change back.
int walk_terminfo_dirs(int count, const char *const *dirs, bool header, entry_hook hook);

// The listing line of one entry on standard output: the first name in a
// field of 10, a tab, the description (the last field of the names string).
// The lines are gathered and written a block at a time: they reach standard
// output at flush_entry_lines, which the walk calls before anything else
// goes to standard output or standard error and at its end.
void print_entry_line(const char *names, size_t length, size_t first_name_length);
void flush_entry_lines();

// The same line to any stream. write_listing_line takes the names string
// and its lengths as the hook does, write_entry_line a first name of its
// own.
void write_listing_line(FILE *out, const char *names, size_t length, size_t first_name_length);
void write_entry_line(FILE *out, const char *first_name, const char *names);

}  // namespace termlist

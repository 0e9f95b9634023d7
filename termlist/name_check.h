// termlist -c: the names that users of today's emulators and multiplexers
// set as TERM, checked against this system's database: whether each
// resolves and which file wins, and for a private copy (TERMINFO,
// ~/.terminfo) that shadows another entry of the same name, whether the
// two differ. A stale private copy breaks a terminal and shows nowhere
// else.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#include "library/preload_check.h"

namespace termlist {

struct checked_name {
    const char *name;
    const char *use;  // who sets it or falls back to it, said when it is missing
};

// The names, in the order they are checked.
extern const checked_name CHECKED_NAMES[];
extern const size_t CHECKED_NAME_COUNT;

// At most this many differing capabilities are named; the rest are counted.
constexpr size_t SHOWN_DIFFERENCES = 6;

// Whether `path`, a file of `name`, lies in a private location: TERMINFO
// (or is the entry held in TERMINFO) or HOME "/.terminfo".
bool is_private_file(const std::string &path, const char *name);

// The check of one name on `out`, from the files the search meets (in its
// order, judged as the programs judge them):
//   "NAME: FILE", the file that wins, with " (private)" for a private one,
//   then "    passes over FILE (why)" for each file refused before it;
//   "NAME: missing", with " (USE)" when `use` is given;
//   "NAME: no file loads", then "    passes over FILE (why)" for each.
// A private file that wins and shadows a later file outside the private
// locations that loads too gets a second line: "    the same as FILE",
// "    differs from FILE in a, b and N more", or "    cannot compare with
// FILE" when one of the two cannot be read again.
void write_name_check(FILE *out, const char *name, const char *use,
                      const std::vector<qe::judged_file> &files);

// write_name_check for each name, with the search of the programs' own load.
void write_name_checks(FILE *out, const std::vector<checked_name> &names);

}  // namespace termlist

// Where termlist's entries come from: the search list with what each
// location holds (-l), and for a terminal name the file the search order
// loads and the later files of the same name that it shadows (-w).
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "library/preload_check.h"
#include "search_list.h"

namespace termlist {

// One line of the search-list report: the location (in visible form), a
// tab, and what it holds: "missing", "not a directory", "cannot be read",
// or "N entries" (with ", M unreadable files" when there are any).
void write_location_line(FILE *out, const char *location, const location_census &census);

// The report of every location, in order; each is counted whole.
void write_search_list(FILE *out, const std::vector<std::string> &locations);

// `lead`, the file's path in visible form and, for a file the programs
// pass over, why (" (malformed: refused)"), then a newline.
void write_file_line(FILE *out, const char *lead, const qe::judged_file &file);

// For the terminal name: "NAME: FILE", the file the programs load (the
// same search, preload_check.h), then "    passes over FILE" for each file
// before it that they pass over and "    shadows FILE" for every later one,
// in search order. A file that our reader does not accept as an entry
// carries a note of why ("(malformed: refused)", "(not a regular file:
// refused)", "(cannot be read)"). Returns false, after "no terminfo file
// for NAME" on standard error, when no file bears the name (a name holding
// "/" never does); and after "NAME: no file loads" and the files passed
// over, with "no usable terminfo file for NAME", when none loads.
bool write_where_from(FILE *out, const char *name);

}  // namespace termlist

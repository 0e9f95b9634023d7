// The use-dependency reports over the entries of a terminfo source file:
// -u prints what each entry uses, -U what uses each entry.
#pragma once

#include <cstdio>

#include "source_reader.h"

namespace termlist {

// For each entry with use references, in list order: its first name, ":",
// then " name" for each reference as written, and a newline.
void report_uses(const qe::source_entry *head, FILE *out);

// For each entry E, in list order, that some reference names by one of its
// names: E's first name, ":", then " U" for every reference of every entry U
// (list order, then reference order) that names E, and a newline. A U that
// names E twice stands twice. Runs in time linear in the input and the
// output: the references are indexed by the name they give.
void report_users(const qe::source_entry *head, FILE *out);

// Opens `source_file` as standard input and reads its entries into the list
// at qe::_qe_head. Returns false (nothing read) when it cannot be opened as
// a file to read; the caller reports that.
bool read_source_file(const char *source_file);

}  // namespace termlist

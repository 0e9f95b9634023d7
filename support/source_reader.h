// Reader of terminfo source text: entries, continuation lines, comments,
// booleans, numbers, strings with their escapes, cancels and use=
// references. Diagnostics go to standard error as "FILE:LINE: warning: ..."
// or "FILE:LINE: error: ...".
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "termtype.h"

namespace qe {

struct use_reference {
    std::string name;  // as written after use=
    int line = 0;
};

// One entry as written in the source: use= references are recorded, not
// resolved.
struct source_entry {
    termtype type;
    std::vector<use_reference> uses;  // in source order
    int line = 0;                     // where the entry starts
    source_entry *next = nullptr;
};

// The entries read so far, in file order.
extern source_entry *_qe_head;

// Diagnostic level in bits 13 to 16 (what each level adds: source_reader.cc).
extern unsigned _qe_tracing;

// Names the file that diagnostics refer to.
void _qe_set_source(const char *file_name);

// Reads every entry of `stream` and appends it to the list at _qe_head.
// `buffer`, `literal`, `silent` and `hook` follow the library's calling
// convention; the programs pass (stream, nullptr, 0, 0, nullptr).
void _qe_read_entry_source(FILE *stream, char *buffer, int literal, int silent,
                           int (*hook)(source_entry *));

// The parser itself, over text in memory; the stream reader wraps it.
// Returns the number of errors reported.
int read_source_text(const char *text, size_t size);

// Releases every entry of the list and empties it.
void free_source_entries();

}  // namespace qe

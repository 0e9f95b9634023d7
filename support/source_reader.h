// Reader of terminfo source text: entries, continuation lines, comments,
// booleans, numbers, strings with their escapes, cancels and use=
// references. Diagnostics go to standard error as "FILE:LINE: warning: ..."
// or "FILE:LINE: error: ..."; source_reader.cc lists which faults are which.
// Where they go, their counts and the trace level: source_diagnostics.h.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#include "source_diagnostics.h"
#include "termtype.h"

namespace qe {

struct use_reference {
    std::string name;  // as written after use=
    int line = 0;
    // How many entries of source_entry::written come before this reference:
    // what the entry writes before a use= overrides what the use brings in.
    size_t position = 0;
};

// A capability that the entry itself writes, in source order: a standard
// one by type and index, an extended one by its index in type.extended.
struct written_capability {
    bool extended = false;
    cap_type type = cap_type::boolean;  // of a standard one
    int index = 0;
};

// One entry as written in the source: use= references are recorded, not
// resolved.
//
// `type` holds only what the entry writes. Its standard arrays end after the
// last capability written (a source of many entries would otherwise hold
// hundreds of empty strings per entry): a missing element is absent. An
// extended cancel (`name@`) has no type in the source; it is stored as an
// extended boolean with the value BOOLEAN_CANCELLED.
struct source_entry {
    termtype type;
    std::vector<use_reference> uses;  // in source order
    std::vector<written_capability> written;
    int line = 0;  // where the entry starts
    source_entry *next = nullptr;
};

// The entries read so far, in file order.
extern source_entry *_qe_head;

// Reads every entry of `stream` and appends it to the list at _qe_head.
// `buffer` and `literal` are accepted for the library's calling convention
// and ignored. A nonzero `silent` drops the warnings (errors are still
// reported). A `hook`, when given, sees each entry before it is appended:
// nonzero keeps it, 0 drops it. The programs pass (stream, nullptr, 0, 0,
// nullptr).
void _qe_read_entry_source(FILE *stream, char *buffer, int literal, int silent,
                           int (*hook)(source_entry *));

// The parser itself, over text in memory; the stream reader wraps it.
// Appends to _qe_head like the stream reader. Returns the number of errors
// reported.
int read_source_text(const char *text, size_t size);

// Releases every entry of the list and empties it.
void free_source_entries();

}  // namespace qe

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

#include "entry/termtype.h"
#include "source/source_diagnostics.h"
#include "source/source_records.h"

namespace qe {

// The largest source a stream may hold. Whole databases are a few megabytes;
// the bound keeps /dev/zero or a runaway file from running on for ever.
constexpr size_t MAX_SOURCE_SIZE = size_t{256} << 20;
// The largest text of one entry, its lines joined. A compiled entry holds
// at most MAX_ENTRY_SIZE bytes; the source of one may be larger (blanks,
// fields commented out, repeats), but not by this much. The bound keeps the
// memory of a read flat, as the reader holds one entry at a time.
constexpr size_t MAX_ENTRY_TEXT = size_t{16} << 20;

// The entries read so far, in file order.
extern source_entry *_qe_head;

// Sees each entry before it is appended, with `context`: nonzero keeps it,
// 0 drops it (and frees it). A null `call` keeps every entry.
struct entry_hook {
    int (*call)(source_entry *entry, void *context) = nullptr;
    void *context = nullptr;
};

// The parser over text in memory: reads every entry of `text` and appends it
// to the list at _qe_head. The diagnostics name `name` ("-" when null) and go
// to `sink`. Returns the read's counts.
source_counts read_source_text(const char *name, const char *text, size_t size,
                               diagnostic_sink sink);

// The same over a stream, with its size bound: a regular file over `limit`
// bytes is refused unread; a stream that goes on past it is read up to
// there (the entry then in progress is dropped) and reported. The stream is
// read a chunk at a time and only the entry being parsed is held, so a read
// that a hook drops every entry of takes the same memory for any size of
// source. A `silent` read drops its warnings (still counted); an entry's
// text may hold at most MAX_ENTRY_TEXT bytes. Returns the read's counts, the
// file's own errors included.
source_counts read_source_stream(const char *name, FILE *stream, size_t limit, bool silent,
                                 entry_hook hook, diagnostic_sink sink);

// The library's calling convention over read_source_stream, which keeps the
// file name and the counts between calls. _qe_set_source names the file the
// diagnostics of the next reads refer to (copied); null forgets it, and the
// lines then name "-". current_source is that name, or null.
void _qe_set_source(const char *file_name);
const char *current_source();

// Reads every entry of `stream` (at most MAX_SOURCE_SIZE bytes of it) and
// appends it to the list at _qe_head; the diagnostics name the file set with
// _qe_set_source and go to standard error. `buffer` and `literal` are
// accepted for the library's calling convention and ignored. A nonzero
// `silent` drops the warnings (errors are still reported). A `hook`, when
// given, sees each entry before it is appended: nonzero keeps it, 0 drops it
// (and frees it). The counts of the read, and so whether it reported
// errors, are last_read_counts().
void _qe_read_entry_source(FILE *stream, char *buffer, int literal, int silent,
                           int (*hook)(source_entry *));
source_counts last_read_counts();

// Releases every entry of the list and empties it.
void free_source_entries();

}  // namespace qe

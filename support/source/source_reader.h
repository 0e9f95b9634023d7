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

// Reads every entry of `stream` and appends it to the list at _qe_head.
// `buffer` and `literal` are accepted for the library's calling convention
// and ignored. A nonzero `silent` drops the warnings (errors are still
// reported). A `hook`, when given, sees each entry before it is appended:
// nonzero keeps it, 0 drops it (and frees it). The source is read as a
// stream, at most MAX_SOURCE_SIZE bytes of it (read_source_stream); an
// entry's text may hold at most MAX_ENTRY_TEXT bytes. The counts of the read, and so
// whether it reported errors, are last_read_counts().
void _qe_read_entry_source(FILE *stream, char *buffer, int literal, int silent,
                           int (*hook)(source_entry *));

// The stream reader with its size bound: a regular file over `limit`
// bytes is refused unread; a stream that goes on past it is read up to
// there (the entry then in progress is dropped) and reported. The stream is
// read a chunk at a time and only the entry being parsed is held, so a read
// that a hook drops every entry of takes the same memory for any size of
// source. Returns the number of errors reported, the file's own included.
int read_source_stream(FILE *stream, size_t limit, int silent, int (*hook)(source_entry *));

// The parser over text in memory, the same as the stream reader's. Appends
// to _qe_head like the stream reader. Returns the number of errors reported.
int read_source_text(const char *text, size_t size);

// Releases every entry of the list and empties it.
void free_source_entries();

}  // namespace qe

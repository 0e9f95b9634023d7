// Reader of compiled terminfo entry files (legacy and 32-bit-number formats,
// with or without the extended section). The format, and its constants, are
// in entry_format.h.
#pragma once

#include <cstddef>

#include "entry/entry_format.h"
#include "entry/termtype.h"

namespace qe {

// Results of the readers besides success (1).
constexpr int ENTRY_UNREADABLE = 0;  // no such file, not a regular file, I/O error
constexpr int ENTRY_MALFORMED = -1;  // bad magic, truncated, out of range, too large

// Reads the compiled entry in `file_name` into *record. Returns > 0 on
// success; 0 or less for a file that cannot be read or is malformed, leaving
// *record empty.
int read_entry_file(const char *file_name, termtype *record);

// The same for bytes already in memory; the file reader is a thin wrapper.
int read_entry_bytes(const unsigned char *data, size_t size, termtype *record);

// For listers: read_entry_file_names checks the file exactly as
// read_entry_file does and returns the same result, but fills only
// record->names; the capability vectors stay empty. It decodes nothing
// else, so it costs little more than reading the file.
int read_entry_file_names(const char *file_name, termtype *record);
int read_entry_bytes_names(const unsigned char *data, size_t size, termtype *record);

// For a walk that has just taken the file's stat (and so knows that it was
// a regular file, and its size): reads and checks it as
// read_entry_file_names does, without a second stat, into the caller's
// buffer, and points *names at the names string there (NUL-terminated).
// Returns the same results; a file that is no longer what its stat said
// (grown, shrunk, replaced) reads as malformed or unreadable.
struct entry_buffer {
    unsigned char bytes[MAX_ENTRY_SIZE + 1];
};
struct entry_names {
    const char *names = nullptr;
    size_t length = 0;
};
int read_entry_file_names_sized(const char *file_name, size_t size_from_stat, entry_buffer *buffer,
                                entry_names *names);

// Reads the open file `fd`, `expected` bytes long by its stat, into
// `buffer` of MAX_ENTRY_SIZE + 1 bytes, and closes it. Returns 1 with its
// size, or ENTRY_UNREADABLE (an I/O error) or ENTRY_MALFORMED (over
// MAX_ENTRY_SIZE, or grown since the stat).
int read_opened_file(int fd, size_t expected, unsigned char *buffer, size_t &size);

// Whether the bytes are an entry the readers accept: the check alone,
// nothing decoded, nothing allocated.
bool entry_bytes_sound(const unsigned char *data, size_t size);

// The standard numbers of the entry in `data`, as read_entry_bytes would
// put them in record.numbers (a value, NUMBER_ABSENT or NUMBER_CANCELLED),
// with nothing else decoded. Returns 1, or ENTRY_MALFORMED with every one
// NUMBER_ABSENT.
int read_entry_numbers(const unsigned char *data, size_t size, int (&numbers)[STANDARD_NUMBERS]);

// Empties the record; it can be filled again. The names string keeps its
// buffer for the next read (a walk reads thousands of entries into one
// record); the rest is released.
void _qe_free_termtype(termtype *record);

}  // namespace qe

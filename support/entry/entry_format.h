// The compiled terminfo entry: its layout and every constant of it. The
// reader (entry_reader.cc), the writer (entry_writer.cc), the battery's
// mutations and the fuzz seeds all take the format from here.
//
// A compiled entry is a little-endian binary file. Integers are signed and
// 16 bits wide, except the numbers of the 32-bit format. Alignment is only
// ever to 2 bytes, so everything is assembled byte by byte.
//
//   header      HEADER_SIZE bytes, six 16-bit fields: magic (LEGACY_MAGIC,
//               0432, with 16-bit numbers; NUMBER32_MAGIC, 01036, with
//               32-bit numbers), the size of the names field, the count of
//               booleans, of numbers and of string offsets, and the size of
//               the string table
//   names       "primary|alias|...|description" and a NUL, at most
//               MAX_NAMES_SIZE bytes with the NUL
//   booleans    one byte each: 1 set, 0 absent, 0xFE cancelled
//   pad         one byte when the numbers would start at an odd offset
//   numbers     2 or 4 bytes each: the value, -1 absent, -2 cancelled
//   offsets     one per string, into the string table: -1 absent,
//               -2 cancelled
//   strings     the string table: NUL-terminated strings, escapes already
//               converted, padding and parameters kept as written; empty
//               without string offsets
//
// Capabilities are stored by index in the library's order. Newer databases
// may hold more than we know (the extra values are skipped), older ones fewer
// (the rest are absent).
//
// When bytes follow the standard part (after a pad byte to an even offset),
// they are the extended section of user-defined capabilities:
//
//   header      EXT_HEADER_SIZE bytes, five 16-bit fields: the count of
//               booleans, numbers and strings, the count of strings in the
//               table (the present values and the names) and the size of the
//               extended string table
//   booleans    one byte each, then a pad byte if their count is odd
//   numbers     as wide as the standard numbers
//   offsets     one value offset per string, into the table; then one name
//               offset per capability (booleans, numbers, strings), relative
//               to where the names start: just past the last value
//   table       the values, then the names; the values one after the
//               other from its start, each a string of its own (the library
//               finds the names at the sum of their lengths); empty without
//               capabilities
//
// A legacy entry is at most MAX_LEGACY_ENTRY_SIZE bytes, a 32-bit one at
// most MAX_ENTRY_SIZE; the reader takes either up to MAX_ENTRY_SIZE and
// reads files through that cap only. Every count and offset is checked
// against the bytes actually there before it is used.
#pragma once

#include <cstddef>

namespace qe {

// Magic numbers: the first 16-bit field.
constexpr int LEGACY_MAGIC = 0432;     // 16-bit numbers
constexpr int NUMBER32_MAGIC = 01036;  // 32-bit numbers

constexpr size_t HEADER_SIZE = 12;      // six 16-bit fields
constexpr size_t EXT_HEADER_SIZE = 10;  // five 16-bit fields

// Limits.
// The names field with its NUL. The format's documents give 128, but the
// installed database holds longer ones and the library loads names of up to
// 512 bytes whole, so that is the limit here, for reading and writing.
constexpr size_t MAX_NAMES_SIZE = 513;
constexpr size_t MAX_LEGACY_ENTRY_SIZE = 4096;
constexpr size_t MAX_ENTRY_SIZE = 32768;      // 32-bit format; also the read cap
constexpr int MAX_OFFSET = 32767;             // string offsets are signed 16-bit
constexpr int MAX_NUMBER16 = 32767;           // the largest number of a legacy entry
constexpr long long MAX_NUMBER = 0x7fffffff;  // of a 32-bit one

// Absent and cancelled markers. The in-memory record (termtype.h) holds its
// booleans and numbers with the same values.
constexpr signed char BOOLEAN_ABSENT = 0;
constexpr signed char BOOLEAN_CANCELLED = -2;
constexpr unsigned char CANCELLED_BOOLEAN_BYTE = 0xFE;  // BOOLEAN_CANCELLED as stored
constexpr int NUMBER_ABSENT = -1;
constexpr int NUMBER_CANCELLED = -2;
constexpr int ABSENT_OFFSET = -1;
constexpr int CANCELLED_OFFSET = -2;

}  // namespace qe

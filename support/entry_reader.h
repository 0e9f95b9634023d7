// Reader of compiled terminfo entry files (legacy and 32-bit-number formats,
// with or without the extended section). The format is described at the top
// of entry_reader.cc.
#pragma once

#include <cstddef>

#include "termtype.h"

namespace qe {

// Reads the compiled entry in `file_name` into *record. Returns > 0 on
// success; 0 or less for a file that cannot be read or is malformed, leaving
// *record empty.
int _qe_read_file_entry(const char *file_name, termtype *record);

// The same for bytes already in memory; the file reader is a thin wrapper.
int read_entry_bytes(const unsigned char *data, size_t size, termtype *record);

// Releases the record's contents; the record can be filled again.
void _qe_free_termtype(termtype *record);

}  // namespace qe

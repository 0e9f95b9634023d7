// Writer of compiled terminfo entries: the legacy format when every number
// fits in 16 bits, the 32-bit-number format otherwise, and the extended
// section when the record has user-defined capabilities.
#pragma once

#include <string>

#include "entry/termtype.h"

namespace qe {

// Encodes the record. False, with a message in *error, when it cannot be
// stored (names too long, entry too large, ...).
bool encode_entry(const termtype &record, std::string &bytes, std::string *error);

// Stores the record in the database `directory`: the file under its first
// name in the first-character subdirectory, and each alias (every name but
// the first and the description) as a link to it.
bool write_entry(const char *directory, const termtype &record, std::string *error);

}  // namespace qe

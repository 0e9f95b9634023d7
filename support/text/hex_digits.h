// Bytes written as hex: two digits a byte, of either case. The terminal's
// XTGETTCAP answers and an entry held in TERMINFO ("hex:") are read so.
#pragma once

#include <cstddef>
#include <string>

namespace qe {

// "0123" for the bytes "\x01\x23"; false when `hex` has an odd length or a
// byte that is no hex digit.
bool decode_hex(const char *hex, size_t length, std::string *bytes);

}  // namespace qe

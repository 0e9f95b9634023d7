// Bytes in hexadecimal, two digits a byte, as terminals write XTGETTCAP
// names and values and as TERMINFO holds an entry ("hex:...").
#pragma once

#include <string>

namespace testkit {

inline std::string hex_text(const std::string &bytes, bool upper = false) {
    const char *digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string out;
    for (const char c : bytes) {
        out += digits[static_cast<unsigned char>(c) >> 4];
        out += digits[static_cast<unsigned char>(c) & 0xF];
    }
    return out;
}

}  // namespace testkit

/*
 * Decodes pairs of hex digits into bytes, refusing odd lengths before any digit is read.
 */
#include "text/hex_digits.h"

namespace qe {

namespace {

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

bool decode_hex(const char *hex, size_t length, std::string *bytes) {
    bytes->clear();
    if (length % 2 != 0) return false;
    bytes->reserve(length / 2);
    for (size_t i = 0; i < length; i += 2) {
        const int high = hex_value(hex[i]);
        const int low = hex_value(hex[i + 1]);
        if (high < 0 || low < 0) return false;
        // "5B" gives 5 * 16 + 11 = 91, the character '['. After a later bad digit, the bytes
        // decoded so far stay in the output.
        bytes->push_back(static_cast<char>(high * 16 + low));
    }
    return true;
}

}  // namespace qe

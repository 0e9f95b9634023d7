#include "char_option.h"

namespace varn {

namespace {

constexpr unsigned char ASCII_LIMIT = 0x80;
constexpr int DEL = 127;

}  // namespace

bool is_char_option(const char *text) {
    const auto *bytes = reinterpret_cast<const unsigned char *>(text);
    if (bytes[0] == '\0') return true;
    if (bytes[0] >= ASCII_LIMIT) return false;
    if (bytes[0] != '^' || bytes[1] == '\0') return bytes[1] == '\0';
    // A caret and any ASCII character: that character's low five bits, or
    // DEL for "^?".
    return bytes[1] < ASCII_LIMIT && bytes[2] == '\0';
}

int parse_char_option(const char *text) {
    const auto *bytes = reinterpret_cast<const unsigned char *>(text);
    if (bytes[0] != '^') return bytes[0];
    if (bytes[1] == '\0') return '^';
    if (bytes[1] == '?') return DEL;
    return bytes[1] & 0x1F;
}

}  // namespace varn

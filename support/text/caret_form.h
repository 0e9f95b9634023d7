// Caret form: how a control character is shown so that it cannot drive the
// terminal it is written to. A byte below 32 becomes '^' and the character
// 64 above it ("^[" for ESC, "^@" for NUL), DEL becomes "^?". Other bytes
// are left to the caller.
#pragma once

namespace qe {

constexpr unsigned char ASCII_DEL = 0x7F;

// True for the bytes that caret form rewrites.
constexpr bool is_caret_control(unsigned char c) { return c < 0x20 || c == ASCII_DEL; }

// The character written after the caret for such a byte.
constexpr char caret_letter(unsigned char c) {
    return c == ASCII_DEL ? '?' : static_cast<char>(c + '@');
}

}  // namespace qe

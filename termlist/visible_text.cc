/*
 * Writes text with the bytes below 0x20 and DEL in caret form, and measures that form. Writing and
 * measuring share one test for control bytes, so visible_length equals the number of bytes
 * write_visible puts out; it counts bytes, not columns.
 */
#include "visible_text.h"

namespace termlist {

namespace {

constexpr unsigned char DEL = 0x7f;

bool is_control(unsigned char c) { return c < 0x20 || c == DEL; }

}  // namespace

bool has_control_chars(const char *text) {
    // Read as unsigned: where char is signed, bytes from 0x80 up would be negative and pass for
    // control bytes.
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(text); *p != 0; ++p) {
        if (is_control(*p)) return true;
    }
    return false;
}

void write_visible(FILE *out, const char *text) {
    if (!has_control_chars(text)) {
        fputs(text, out);
        return;
    }
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(text); *p != 0; ++p) {
        if (!is_control(*p)) {
            putc(*p, out);
            continue;
        }
        putc('^', out);
        // ESC is 0x1b, and 0x1b + 0x40 is '[', so it shows as "^[". DEL lies outside that range
        // and gets '?'.
        putc(*p == DEL ? '?' : *p + '@', out);
    }
}

size_t visible_length(const char *text) {
    size_t length = 0;
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(text); *p != 0; ++p) {
        length += is_control(*p) ? 2 : 1;
    }
    return length;
}

}  // namespace termlist

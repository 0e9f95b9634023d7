/*
 * Writes and measures text with each control byte as two characters, a caret and a letter. Both
 * share one control test, so the length matches the output.
 */
#include "visible_text.h"

#include "caret_form.h"

namespace termlist {

bool has_control_chars(const char *text) {
    // Read as unsigned, so a byte above 127 does not turn negative where char is signed.
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(text); *p != 0; ++p) {
        if (qe::is_caret_control(*p)) return true;
    }
    return false;
}

void write_visible(FILE *out, const char *text) {
    if (!has_control_chars(text)) {
        fputs(text, out);
        return;
    }
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(text); *p != 0; ++p) {
        if (!qe::is_caret_control(*p)) {
            putc(*p, out);
            continue;
        }
        putc('^', out);
        putc(qe::caret_letter(*p), out);
    }
}

size_t visible_length(const char *text) {
    size_t length = 0;
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(text); *p != 0; ++p) {
        length += qe::is_caret_control(*p) ? 2 : 1;
    }
    return length;
}

}  // namespace termlist

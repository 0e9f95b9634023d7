/*
 * Recognises terminfo delays such as $<50> inside a string and copies text with them cut out.
 * padding_length judges a single '$'; the other two functions hop from '$' to '$' with strchr and
 * ask it about each.
 */
#include "padding.h"

#include <cstring>

namespace capquery {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

size_t padding_length(const char *at) {
    if (at[0] != '$' || at[1] != '<') return 0;
    size_t n = 2;
    size_t digits = 0;
    while (is_digit(at[n])) {
        ++n;
        ++digits;
    }
    if (at[n] == '.') {
        ++n;
        // One decimal place counts; the library ignores further digits.
        while (is_digit(at[n])) {
            ++n;
            ++digits;
        }
    }
    // A digit on either side of the point will do: $<.5> and $<5.> pass, $<.> does not.
    if (digits == 0) return 0;
    while (at[n] == '*' || at[n] == '/') ++n;
    return at[n] == '>' ? n + 1 : 0;
}

bool has_padding(const char *text) {
    for (const char *at = strchr(text, '$'); at != nullptr; at = strchr(at + 1, '$')) {
        if (padding_length(at) != 0) return true;
    }
    return false;
}

void write_without_padding(FILE *out, const char *text) {
    if (text == nullptr) return;
    const char *from = text;
    for (const char *at = strchr(from, '$'); at != nullptr; at = strchr(at, '$')) {
        const size_t length = padding_length(at);
        if (length == 0) {
            // Only the search moves on; from stays, so this '$' goes out with the next piece
            // written.
            ++at;
            continue;
        }
        fwrite(from, 1, static_cast<size_t>(at - from), out);
        at += length;
        from = at;
    }
    fputs(from, out);
}

}  // namespace capquery

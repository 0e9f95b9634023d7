#include "padding.h"

#include <cstring>

namespace qe {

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
    if (digits == 0) return 0;
    while (at[n] == '*' || at[n] == '/') ++n;
    return at[n] == '>' ? n + 1 : 0;
}

const char *find_padding(const char *text, size_t *length) {
    for (const char *at = strchr(text, '$'); at != nullptr; at = strchr(at + 1, '$')) {
        *length = padding_length(at);
        if (*length != 0) return at;
    }
    return nullptr;
}

bool has_padding(const char *text) {
    size_t length = 0;
    return find_padding(text, &length) != nullptr;
}

void write_without_padding(FILE *out, const char *text) {
    if (text == nullptr) return;
    const char *from = text;
    size_t length = 0;
    for (const char *at = find_padding(from, &length); at != nullptr;
         at = find_padding(from, &length)) {
        fwrite(from, 1, static_cast<size_t>(at - from), out);
        from = at + length;
    }
    fputs(from, out);
}

}  // namespace qe

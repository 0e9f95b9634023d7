#include "padding.h"

#include <cstring>

namespace qe {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// What is left of the delay budget, in tenths of a millisecond (the
// library's finest step): process-wide, set by set_delay_budget and used
// up by within_delay_budget.
long budget_left = DELAY_BUDGET_MS * 10;

// Larger than any budget: a delay's value is counted up to it, so that no
// number of digits overflows.
constexpr long HUGE_DELAY = 1L << 40;

// The time a delay of `length` bytes at `at` asks for, in tenths of a
// millisecond: the number with its one decimal place, times the affected
// lines when it is marked '*'.
long delay_tenths(const char *at, size_t length, int affected_lines) {
    long tenths = 0;
    size_t n = 2;
    for (; is_digit(at[n]); ++n)
        tenths = tenths < HUGE_DELAY ? tenths * 10 + (at[n] - '0') : tenths;
    tenths *= 10;
    if (at[n] == '.' && is_digit(at[n + 1])) tenths += at[n + 1] - '0';
    if (memchr(at, '*', length) != nullptr && affected_lines > 1)
        tenths = tenths > HUGE_DELAY / affected_lines ? HUGE_DELAY : tenths * affected_lines;
    return tenths;
}

}  // namespace

void set_delay_budget(long ms) { budget_left = ms > 0 ? ms * 10 : 0; }

const char *within_delay_budget(const char *text, int affected_lines, std::string &storage) {
    if (text == nullptr) return nullptr;
    size_t length = 0;
    const char *at = find_padding(text, &length);
    if (at == nullptr) return text;
    // Most strings fit: the copy is made only at the first delay that does
    // not, and from there on each delay is kept or left out.
    long left = budget_left;
    const char *from = text;
    bool copying = false;
    for (; at != nullptr; at = find_padding(from, &length)) {
        const long tenths = delay_tenths(at, length, affected_lines);
        const bool fits = tenths <= left;
        if (fits) left -= tenths;
        if (!fits && !copying) {
            storage.assign(text, static_cast<size_t>(at - text));
            copying = true;
        } else if (copying) {
            storage.append(from, static_cast<size_t>(at - from));
            if (fits) storage.append(at, length);
        }
        from = at + length;
    }
    budget_left = left;
    if (!copying) return text;
    storage.append(from);
    return storage.c_str();
}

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

#include "library/padding.h"

#include <termios.h>

#include <cstring>
#include <string_view>

#include "text/char_tests.h"

namespace qe {

namespace {

// The length of the delay at `at`, when one starts there and `closed` (a
// '>' follows somewhere); else 0. The library's rule, found by handing it
// strings and reading back what it writes: "$<" and a digit or '.', then
// the number (digits, a '.', digits), any '*' and '/', and one more
// character, whatever it is, which a well-formed delay has as its '>'.
// None of those before it is a '>', so with a '>' after "$<" that
// character is never the string's end.
size_t delay_length(const char *at, bool closed) {
    if (at[0] != '$' || at[1] != '<' || !(is_decimal_digit(at[2]) || at[2] == '.') || !closed)
        return 0;
    size_t n = 2;
    while (is_decimal_digit(at[n])) ++n;
    if (at[n] == '.') {
        ++n;
        while (is_decimal_digit(at[n])) ++n;  // only the first counts
    }
    while (at[n] == '*' || at[n] == '/') ++n;
    return n + 1;
}

// The first delay at or after `from`, where the library reads on from,
// given the string's last '>' (a "$<" before it is closed); null when
// there is none. Like the library, a '$' that does not start a delay takes
// the next character along as text when that is no '<' ("$$<5>" is text).
const char *next_delay(const char *from, const char *last_close, size_t *length) {
    if (last_close == nullptr) return nullptr;
    for (const char *at = strchr(from, '$'); at != nullptr && at < last_close;) {
        *length = delay_length(at, true);
        if (*length != 0) return at;
        if (at[1] == '\0') break;
        at = strchr(at + (at[1] == '<' ? 1 : 2), '$');
    }
    return nullptr;
}

// The limits, and what is left of them in the request under way: the
// time in tenths of a millisecond (the library's finest step), the pad
// characters in bytes. Process-wide, set by set_delay_limits and
// start_delay_request, used up by within_delay_budget.
struct delay_budget {
    delay_limits limits = DELAY_LIMITS;
    long wait_left = DELAY_LIMITS.request_wait_ms * 10;
    long pad_left = DELAY_LIMITS.request_pad_bytes;
};
delay_budget budget;

// Larger than any budget: a delay's value is counted up to it, so that no
// number of digits overflows; the pad characters of one that large at the
// highest speed still fit in a long.
constexpr long HUGE_DELAY = 1L << 40;

// A limit as the budget counts it: none below 0, none past HUGE_DELAY.
long clamped(long limit) { return limit < 0 ? 0 : limit > HUGE_DELAY ? HUGE_DELAY : limit; }

// The time a delay of `length` bytes at `at` asks for, in tenths of a
// millisecond: the number with its one decimal place, times the affected
// lines when it is marked '*'.
long delay_tenths(const char *at, size_t length, int affected_lines) {
    long tenths = 0;
    size_t n = 2;
    for (; is_decimal_digit(at[n]); ++n)
        tenths = tenths < HUGE_DELAY ? tenths * 10 + (at[n] - '0') : tenths;
    tenths *= 10;
    if (at[n] == '.' && is_decimal_digit(at[n + 1])) tenths += at[n + 1] - '0';
    if (memchr(at, '*', length - 1) != nullptr && affected_lines > 1)
        tenths = tenths > HUGE_DELAY / affected_lines ? HUGE_DELAY : tenths * affected_lines;
    return tenths;
}

}  // namespace

size_t padding_length(const char *at) {
    return delay_length(at, at[0] == '$' && at[1] == '<' && strchr(at + 2, '>') != nullptr);
}

const char *find_padding(const char *text, size_t *length) {
    return next_delay(text, strrchr(text, '>'), length);
}

bool has_padding(const char *text) {
    size_t length = 0;
    return find_padding(text, &length) != nullptr;
}

void write_without_padding(FILE *out, const char *text) {
    if (text == nullptr) return;
    const char *last_close = strrchr(text, '>');
    const char *from = text;
    size_t length = 0;
    for (const char *at = next_delay(from, last_close, &length); at != nullptr;
         at = next_delay(from, last_close, &length)) {
        fwrite(from, 1, static_cast<size_t>(at - from), out);
        from = at + length;
    }
    fputs(from, out);
}

long speed_baud(unsigned speed_code) {
    static const struct {
        speed_t code;
        long baud;
    } SPEEDS[] = {
        {B50, 50},           {B75, 75},           {B110, 110},         {B134, 134},
        {B150, 150},         {B200, 200},         {B300, 300},         {B600, 600},
        {B1200, 1200},       {B1800, 1800},       {B2400, 2400},       {B4800, 4800},
        {B9600, 9600},       {B19200, 19200},     {B38400, 38400},     {B57600, 57600},
        {B115200, 115200},   {B230400, 230400},   {B460800, 460800},   {B500000, 500000},
        {B576000, 576000},   {B921600, 921600},   {B1000000, 1000000}, {B1152000, 1152000},
        {B1500000, 1500000}, {B2000000, 2000000}, {B2500000, 2500000}, {B3000000, 3000000},
        {B3500000, 3500000}, {B4000000, 4000000},
    };
    for (const auto &speed : SPEEDS)
        if (speed.code == speed_code) return speed.baud;
    return 0;
}

void start_delay_request() {
    budget.wait_left = clamped(budget.limits.request_wait_ms) * 10;
    budget.pad_left = clamped(budget.limits.request_pad_bytes);
}

void set_delay_limits(const delay_limits &limits) {
    budget.limits = limits;
    start_delay_request();
}

const char *within_delay_budget(const char *text, int affected_lines, delay_form form,
                                std::string &storage) {
    if (text == nullptr) return nullptr;
    const char *last_close = strrchr(text, '>');
    size_t length = 0;
    const char *at = next_delay(text, last_close, &length);
    if (at == nullptr) return text;
    // Most strings fit: the copy is made only at the first delay that does
    // not. A delay that does not fit becomes one of no time, "$<0>", rather
    // than nothing: the library then reads the rest of the copy as it would
    // have read the string, where leaving the delay out could join the text
    // around it into a new one.
    long string_left = clamped(budget.limits.string_ms) * 10;
    long wait_left = budget.wait_left;
    long pad_left = budget.pad_left;
    const char *from = text;
    bool copying = false;
    for (; at != nullptr; at = next_delay(from, last_close, &length)) {
        const long tenths = delay_tenths(at, length, affected_lines);
        // The library counts pad characters from whole milliseconds.
        const long pads = form.waits ? 0 : tenths / 10 * form.baud / 9000;
        const bool fits =
            tenths <= string_left && (form.waits ? tenths <= wait_left : pads <= pad_left);
        if (fits) {
            string_left -= tenths;
            if (form.waits) wait_left -= tenths;
            pad_left -= pads;
        }
        if (!fits && !copying) {
            storage.assign(text, static_cast<size_t>(at - text));
            copying = true;
        } else if (copying) {
            storage.append(from, static_cast<size_t>(at - from));
        }
        if (copying) storage.append(fits ? std::string_view(at, length) : "$<0>");
        from = at + length;
    }
    budget.wait_left = wait_left;
    budget.pad_left = pad_left;
    if (!copying) return text;
    storage.append(from);
    return storage.c_str();
}

}  // namespace qe

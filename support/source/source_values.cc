/*
 * Turns the text of a number or string value into what is stored, in one forward pass and with no
 * state kept between calls. A number comes back as a status, a string as bytes, an end offset and
 * a list of notes. The string decoder copies runs of ordinary characters whole and takes the
 * special ones one at a time. A quiet decode walks the same steps, so it stops where a successful
 * loud one would.
 */
#include "source/source_values.h"

#include "source/source_diagnostics.h"

namespace qe {

namespace {

constexpr unsigned char ESCAPE = 0x1B;

// Characters that a string value copies as they are.
bool plain_string_char(char c) {
    // Each character excluded here needs its own branch in decode_string, ahead of the backslash
    // code, which takes whatever is left.
    return c != ',' && c != '\\' && c != '^' && c != '\0' && c != SOURCE_JOIN;
}

std::string too_long_message() {
    return "string value too long (over " + std::to_string(MAX_STRING_LENGTH) + " bytes)";
}

}  // namespace

number_status decode_number(const char *digits, size_t length, int *value) {
    int base = 10;
    size_t first = 0;
    // The length tests leave a digit after each prefix. "0x" alone is thus read as octal and fails
    // on the x, while "0" alone stays decimal.
    if (length > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
        base = 16;
        first = 2;
    } else if (length > 1 && digits[0] == '0') {
        base = 8;
        first = 1;
    }
    // Without this an empty value would skip the loop and come out as a valid 0.
    if (length == 0) return number_status::malformed;
    long long result = 0;
    for (size_t i = first; i < length; ++i) {
        char c = digits[i];
        // 99 is above every base, so a stray character fails the same test as an 8 in an octal
        // number.
        int digit = c >= '0' && c <= '9'   ? c - '0'
                    : c >= 'a' && c <= 'f' ? c - 'a' + 10
                    : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                           : 99;
        if (digit >= base) return number_status::malformed;
        result = result * base + digit;
        // Checking after each digit keeps the next multiplication far from overflow, however many
        // digits follow.
        if (result > MAX_NUMBER) return number_status::out_of_range;
    }
    *value = static_cast<int>(result);
    return number_status::ok;
}

bool decode_string(const char *t, size_t n, size_t start, bool quiet, std::string *value,
                   size_t *end, std::vector<value_note> *notes) {
    size_t p = start;
    auto warn = [&](size_t at, std::string message) {
        if (!quiet) notes->push_back(value_note{at, false, std::move(message)});
    };
    // Does not look at quiet itself, so callers test that first. *end stays unwritten, and *value
    // keeps the bytes decoded so far.
    auto fail = [&](size_t at, std::string message) {
        notes->push_back(value_note{at, true, std::move(message)});
        return false;
    };
    while (p < n && t[p] != ',') {
        // The size includes what *value held before the call. A quiet decode empties the buffer
        // and goes on, since it needs the end and not the bytes.
        if (value->size() > MAX_STRING_LENGTH) {
            if (!quiet) return fail(start, too_long_message());
            value->clear();
        }
        size_t run = p;
        while (run < n && plain_string_char(t[run])) ++run;
        if (run > p) {
            value->append(t + p, run - p);
            p = run;
            continue;
        }
        auto c = static_cast<unsigned char>(t[p]);
        if (c == static_cast<unsigned char>(SOURCE_JOIN)) {
            ++p;
            continue;
        }
        if (c == 0) {
            warn(p, "NUL byte in a string, stored as \\200");
            *value += static_cast<char>(STORED_NUL);
            ++p;
            continue;
        }
        if (c == '^') {
            // Steps over the caret alone, so the loop still sees the comma that ends the value or
            // the join to drop.
            if (p + 1 >= n || t[p + 1] == ',' || t[p + 1] == SOURCE_JOIN) {
                warn(p, "caret at the end of a string, kept as '^'");
                *value += '^';
                ++p;
                continue;
            }
            auto d = static_cast<unsigned char>(t[p + 1]);
            // Needs its own case: '?' is 0x3F, and its low five bits would give 0x1F, the same as
            // ^_.
            if (d == '?') {
                *value += static_cast<char>(0x7F);
            } else if (d > 0x20 && d < 0x7F) {
                // The low five bits make ^A (0x41) and ^a (0x61) both 1. For '@' (0x40) they give
                // 0, which is stored as STORED_NUL.
                int control = d & 0x1F;
                if (control == 0)
                    warn(p, "^" + quoted_source(t + p + 1, 1) + " is NUL, stored as \\200");
                *value += static_cast<char>(control == 0 ? STORED_NUL : control);
            } else {
                warn(p, "bad caret escape '^" + quoted_source(t + p + 1, 1) + "', kept as '^'");
                *value += '^';
                ++p;
                continue;
            }
            p += 2;
            continue;
        }
        // A backslash.
        if (p + 1 >= n || t[p + 1] == SOURCE_JOIN) {
            // A comma is not tested for above, because a backslash before it makes it part of the
            // value.
            warn(p, "backslash at the end of a string, dropped");
            ++p;
            continue;
        }
        auto d = static_cast<unsigned char>(t[p + 1]);
        // From here p - 2 is the backslash and p - 1 the character after it, which the offsets
        // below rely on.
        p += 2;
        switch (d) {
            case 'E':
            case 'e': *value += static_cast<char>(ESCAPE); continue;
            case 'n':
            case 'l': *value += '\n'; continue;
            case 'r': *value += '\r'; continue;
            case 't': *value += '\t'; continue;
            case 'b': *value += '\b'; continue;
            case 'f': *value += '\f'; continue;
            case 's': *value += ' '; continue;
            case '^':
            case '\\':
            case ',':
            case ':': *value += static_cast<char>(d); continue;
            default: break;
        }
        if (d >= '0' && d <= '7') {
            size_t digits_start = p - 1;
            int octal = d - '0';
            int digits = 1;
            // Stops at three digits, so \0541 is \054 followed by a plain 1. Three digits reach
            // 0777, hence the range check.
            while (digits < 3 && p < n && t[p] >= '0' && t[p] <= '7') {
                octal = octal * 8 + (t[p] - '0');
                ++digits;
                ++p;
            }
            std::string written = "\\" + std::string(t + digits_start, static_cast<size_t>(digits));
            if (octal > 0xFF) {
                if (quiet) continue;
                return fail(digits_start, "octal escape " + written + " out of range");
            }
            // A lone \0 is the accepted short form; \00 and \12 are warned about.
            if (digits < 3 && !(digits == 1 && octal == 0)) {
                warn(digits_start, "octal escape " + written + " has fewer than three digits");
            }
            *value += static_cast<char>(octal == 0 ? STORED_NUL : octal);
            continue;
        }
        if (d == 0) {
            warn(p - 2, "NUL byte in a string, stored as \\200");
        } else {
            warn(p - 2, "unknown escape '\\" + quoted_source(t + p - 1, 1) + "', kept as '" +
                            quoted_source(t + p - 1, 1) + "'");
        }
        *value += static_cast<char>(d == 0 ? STORED_NUL : d);
    }
    // The check in the loop runs before a step, so a value that the last step made too long is
    // caught here.
    if (!quiet && value->size() > MAX_STRING_LENGTH) return fail(start, too_long_message());
    *end = p;
    return true;
}

}  // namespace qe

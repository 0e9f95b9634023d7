#include "tab_list.h"

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "text/char_tests.h"
#include "text/visible_text.h"

namespace tabs {

const char NOT_INCREASING_MESSAGE[] = "tab-stops are not in increasing order\n";
const char ZERO_FIRST_STOP_MESSAGE[] =
    "a tab-stop list cannot begin at column 0: columns count from 1 (a lone 0 clears every stop)";

namespace {

// a + b for non-negative values, held at INT_MAX instead of overflowing.
int saturating_add(int a, int b) { return a > INT_MAX - b ? INT_MAX : a + b; }

int saturating_times_ten_plus(int number, int digit) {
    if (number > (INT_MAX - digit) / 10) return INT_MAX;
    return number * 10 + digit;
}

}  // namespace

void squeeze_operand(char *text) {
    char *write = text;
    bool comma_pending = false;
    bool after_digit = false;
    for (const char *read = text; *read != '\0'; ++read) {
        const char c = *read;
        if (c == ',') {
            comma_pending = true;
        } else if (qe::is_white_space(c)) {
            // A blank after a number separates it from the next one; any other
            // blank (leading ones included) is dropped.
            if (after_digit) comma_pending = true;
        } else {
            if (comma_pending) *write++ = ',';
            comma_pending = false;
            *write++ = c;
        }
        after_digit = qe::is_decimal_digit(c);
    }
    *write = '\0';
}

bool append_operand(joined_operands *joined, const char *piece) {
    const size_t piece_length = strlen(piece);
    const size_t length = joined->length;
    const bool needs_comma =
        joined->text != nullptr && piece[0] != ',' && length > 0 && joined->text[length - 1] != ',';
    const size_t comma = needs_comma ? 1 : 0;
    if (piece_length > SIZE_MAX / 2 - length - comma - 1) {
        release_joined(joined);
        return false;
    }
    const size_t needed = length + comma + piece_length + 1;
    if (needed > joined->capacity) {
        // At least double: each byte is copied a bounded number of times
        // over all the growths, whatever the number of operands.
        size_t capacity = joined->capacity > 0 ? joined->capacity * 2 : 64;
        if (capacity < needed) capacity = needed;
        char *grown = static_cast<char *>(realloc(joined->text, capacity));
        if (grown == nullptr) {
            release_joined(joined);
            return false;
        }
        joined->text = grown;
        joined->capacity = capacity;
    }
    char *end = joined->text + length;
    if (needs_comma) *end++ = ',';
    memcpy(end, piece, piece_length + 1);
    joined->length = length + comma + piece_length;
    return true;
}

void release_joined(joined_operands *joined) {
    free(joined->text);
    *joined = joined_operands{};
}

list_check_result check_list_syntax(const char *list_text) {
    if (list_text == nullptr || list_text[0] == '\0') return {list_check::empty, '\0'};
    if (list_text[strlen(list_text) - 1] == ',') return {list_check::trailing_comma, '\0'};
    for (const char *p = list_text; *p != '\0'; ++p) {
        if (!qe::is_decimal_digit(*p) && *p != ',' && *p != '+')
            return {list_check::unexpected_character, *p};
    }
    return {list_check::ok, '\0'};
}

void report_list_error(FILE *out, const char *program, const char *list_text,
                       list_check_result result) {
    switch (result.status) {
        case list_check::ok: return;
        case list_check::empty: fprintf(out, "%s: no tab-list given\n", program); return;
        case list_check::trailing_comma:
            fprintf(out, "%s: trailing comma found '%s'\n", program,
                    qe::visible_string(list_text).c_str());
            return;
        case list_check::unexpected_character: {
            const char character[] = {result.offending, '\0'};
            fprintf(out, "%s: unexpected character found '%s'\n", program,
                    qe::visible_string(character).c_str());
            return;
        }
    }
}

stop_list_result build_stop_list(const char *list_text, int screen_width) {
    const size_t width = screen_width > 0 ? static_cast<size_t>(screen_width) : 1;
    // A field stores at most one stop, and only an all-comma text has more
    // fields than characters (and fails the order check at its second
    // field); an interval stores at most screen_width + 1 stops. So this many
    // entries hold every list with its ending zero, and one spare entry keeps
    // that true without the argument.
    const size_t capacity = strlen(list_text) + width + 2;
    int *stops = static_cast<int *>(calloc(capacity, sizeof(int)));
    if (stops == nullptr) return {stop_list_status::no_memory, nullptr};

    size_t count = 0;
    int number = 0;
    int base = 0;
    stop_list_status failure = stop_list_status::built;
    // At a comma (`more_fields`) or at the end of the text.
    auto end_field = [&](bool more_fields) {
        const int stop = saturating_add(base, number);
        if (count == 0 && stop == 0 && more_fields) {
            failure = stop_list_status::zero_first_stop;
            return false;
        }
        if (count > 0 && stop <= stops[count - 1]) {
            failure = stop_list_status::not_increasing;
            return false;
        }
        stops[count++] = stop;
        number = 0;
        base = 0;
        return true;
    };

    // A leading empty field, typed (",5,10") or left by joining operands, is
    // no field at all; the comma still makes the text a list of columns.
    const bool has_comma = strchr(list_text, ',') != nullptr;
    const char *p = list_text[0] == ',' ? list_text + 1 : list_text;
    for (; *p != '\0'; ++p) {
        if (qe::is_decimal_digit(*p)) {
            number = saturating_times_ten_plus(number, *p - '0');
        } else if (*p == '+') {
            if (count > 0) base = stops[count - 1];
        } else if (*p == ',') {
            if (!end_field(true)) {
                free(stops);
                return {failure, nullptr};
            }
        }
    }

    if (count == 0 && number > 0 && !has_comma) {
        // One number N alone: a stop every N columns from column 1, where the
        // terminal's own stops are (1, 9, 17 ... for 8), up to the width and
        // then the first stop past it, so that the list does not end on the
        // screen (the ruler shows no "+" after the last stop).
        int stop = 1;
        for (;;) {
            stops[count++] = stop;
            if (stop > static_cast<int>(width) || stop == INT_MAX) break;
            stop = saturating_add(stop, number);
        }
    } else if (!end_field(false)) {
        free(stops);
        return {failure, nullptr};
    }
    return {stop_list_status::built, stops};
}

}  // namespace tabs

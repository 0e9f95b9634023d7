#include "tab_list.h"

#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace tabs {

const char NOT_INCREASING_MESSAGE[] = "tab-stops are not in increasing order\n";

namespace {

bool is_blank(char c) { return isspace(static_cast<unsigned char>(c)) != 0; }

bool is_digit(char c) { return c >= '0' && c <= '9'; }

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
        } else if (is_blank(c)) {
            // A blank after a number separates it from the next one; any other
            // blank (leading ones included) is dropped.
            if (after_digit) comma_pending = true;
        } else {
            if (comma_pending) *write++ = ',';
            comma_pending = false;
            *write++ = c;
        }
        after_digit = is_digit(c);
    }
    *write = '\0';
}

char *join_operands(const char *joined, const char *piece) {
    const size_t piece_length = strlen(piece);
    if (joined == nullptr) {
        char *copy = static_cast<char *>(malloc(piece_length + 1));
        if (copy != nullptr) memcpy(copy, piece, piece_length + 1);
        return copy;
    }
    const size_t joined_length = strlen(joined);
    const bool needs_comma =
        piece[0] != ',' && joined_length > 0 && joined[joined_length - 1] != ',';
    const size_t length = joined_length + (needs_comma ? 1 : 0) + piece_length;
    char *result = static_cast<char *>(malloc(length + 1));
    if (result == nullptr) return nullptr;
    char *end = result;
    memcpy(end, joined, joined_length);
    end += joined_length;
    if (needs_comma) *end++ = ',';
    memcpy(end, piece, piece_length + 1);
    return result;
}

list_check_result check_list_syntax(const char *list_text) {
    if (list_text == nullptr || list_text[0] == '\0') return {list_check::empty, '\0'};
    if (list_text[strlen(list_text) - 1] == ',') return {list_check::trailing_comma, '\0'};
    for (const char *p = list_text; *p != '\0'; ++p) {
        if (!is_digit(*p) && *p != ',' && *p != '+') return {list_check::unexpected_character, *p};
    }
    return {list_check::ok, '\0'};
}

void report_list_error(FILE *out, const char *program, const char *list_text,
                       list_check_result result) {
    switch (result.status) {
        case list_check::ok: return;
        case list_check::empty: fprintf(out, "%s: no tab-list given\n", program); return;
        case list_check::trailing_comma:
            fprintf(out, "%s: trailing comma found '%s'\n", program, list_text);
            return;
        case list_check::unexpected_character:
            fprintf(out, "%s: unexpected character found '%c'\n", program, result.offending);
            return;
    }
}

stop_list_result build_stop_list(const char *list_text, int screen_width) {
    const size_t width = screen_width > 0 ? static_cast<size_t>(screen_width) : 1;
    // A field stores at most one stop, and only an all-comma text has more
    // fields than characters (and fails the order check at its second
    // field), so this many entries hold every list with its ending zero. The
    // one spare entry keeps that true without the argument.
    const size_t capacity = strlen(list_text) + width + 1;
    int *stops = static_cast<int *>(calloc(capacity, sizeof(int)));
    if (stops == nullptr) return {stop_list_status::no_memory, nullptr};

    size_t count = 0;
    int number = 0;
    int base = 0;
    auto end_field = [&]() {
        const int stop = saturating_add(base, number);
        if (count > 0 && stop <= stops[count - 1]) return false;
        stops[count++] = stop;
        number = 0;
        base = 0;
        return true;
    };

    for (const char *p = list_text; *p != '\0'; ++p) {
        if (is_digit(*p)) {
            number = saturating_times_ten_plus(number, *p - '0');
        } else if (*p == '+') {
            if (count > 0) base = stops[count - 1];
        } else if (*p == ',') {
            if (!end_field()) {
                free(stops);
                return {stop_list_status::not_increasing, nullptr};
            }
        }
    }

    if (count == 0 && number > 0) {
        // One number N alone: a stop every N columns, N, 2N, ... up to
        // screen_width * N. Those past the screen are ignored by the readers.
        long long stop = 0;
        for (size_t k = 0; k < width; ++k) {
            stop += number;
            stops[k] = stop > INT_MAX ? INT_MAX : static_cast<int>(stop);
        }
    } else if (!end_field()) {
        free(stops);
        return {stop_list_status::not_increasing, nullptr};
    }
    return {stop_list_status::built, stops};
}

}  // namespace tabs

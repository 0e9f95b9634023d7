/*
 * Holds two built-in control strings and picks a width from COLUMNS, the window or 80.
 */
#include "builtin_controls.h"

#include <climits>

#include "text/char_tests.h"

namespace tabs {

const char BUILTIN_CLEAR_ALL_TABS[] = "\x1b[3g";
const char BUILTIN_SET_TAB[] = "\x1bH";

int builtin_screen_width(const char *columns_variable, int window_columns) {
    if (columns_variable != nullptr && columns_variable[0] != '\0') {
        long value = 0;
        const char *p = columns_variable;
        for (; qe::is_decimal_digit(*p); ++p) {
            value = value * 10 + (*p - '0');
            // Where long is wider than int, 2147483648 breaks with p on its last digit and fails
            // the end test.
            if (value > INT_MAX) break;
        }
        if (*p == '\0' && value > 0) return static_cast<int>(value);
    }
    return window_columns > 0 ? window_columns : 80;
}

}  // namespace tabs

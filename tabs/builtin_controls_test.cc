/*
 * Pins the two control strings byte for byte and puts the width choice through a table of COLUMNS
 * values and window widths.
 */
#include "builtin_controls.h"

#include <gtest/gtest.h>

namespace {

using namespace tabs;

TEST(BuiltinControls, AreTheEcma48Ones) {
    EXPECT_STREQ(BUILTIN_CLEAR_ALL_TABS, "\x1b[3g");
    EXPECT_STREQ(BUILTIN_SET_TAB, "\x1bH");
}

TEST(BuiltinScreenWidth, ColumnsThenTheWindowThen80) {
    // A value such as "12x" is refused whole, not read as 12, and 2147483648 is one past the
    // largest 32-bit int, so both fall through.
    const struct {
        const char *columns;
        int window;
        int expected;
    } cases[] = {
        {nullptr, 0, 80},
        {nullptr, 132, 132},
        {"100", 132, 100},
        {"100", 0, 100},
        {"", 132, 132},
        {"0", 132, 132},
        {"-5", 0, 80},
        {"12x", 40, 40},
        {" 90", 0, 80},
        {"99999999999999999999", 60, 60},
        {"2147483647", 0, 2147483647},
        {"2147483648", 0, 80},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(builtin_screen_width(c.columns, c.window), c.expected)
            << (c.columns != nullptr ? c.columns : "(unset)") << " " << c.window;
    }
}

}  // namespace

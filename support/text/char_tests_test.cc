#include "text/char_tests.h"

#include <gtest/gtest.h>

#include <cctype>

namespace {

// Every byte against the C library's own tests in the C locale.
TEST(CharTests, EveryByteAsTheCLocaleHasIt) {
    for (int b = 0; b < 256; ++b) {
        const char c = static_cast<char>(b);
        SCOPED_TRACE(b);
        EXPECT_EQ(qe::is_decimal_digit(c), isdigit(b) != 0);
        EXPECT_EQ(qe::is_white_space(c), isspace(b) != 0);
        EXPECT_EQ(qe::is_space_or_tab(c), b == ' ' || b == '\t');
        EXPECT_EQ(qe::to_lower_ascii(c), static_cast<char>(tolower(b)));
    }
}

}  // namespace

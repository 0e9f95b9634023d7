/*
 * Checks decoding of both letter cases and refusal of bad input.
 */
#include "text/hex_digits.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(HexDigits, Decoding) {
    std::string bytes;
    EXPECT_TRUE(qe::decode_hex("", 0, &bytes));
    EXPECT_EQ(bytes, "");
    EXPECT_TRUE(qe::decode_hex("1b5B41", 6, &bytes));
    EXPECT_EQ(bytes, "\033[A");
    EXPECT_TRUE(qe::decode_hex("00ff", 4, &bytes));
    // The length is given because the first byte is NUL, which would otherwise end the string.
    EXPECT_EQ(bytes, std::string("\0\xff", 2));
    EXPECT_FALSE(qe::decode_hex("1", 1, &bytes));
    EXPECT_FALSE(qe::decode_hex("g0", 2, &bytes));
    EXPECT_FALSE(qe::decode_hex("0 ", 2, &bytes));
}

}  // namespace

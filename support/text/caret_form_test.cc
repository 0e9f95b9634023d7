/*
 * Checks caret form twice: against a short table of chosen bytes, then over all 256 byte values.
 */
#include "text/caret_form.h"

#include <gtest/gtest.h>

namespace {

struct caret_case {
    unsigned char byte;
    bool control;
    char letter;  // only for control bytes
};

// Both edges are covered from either side: 0x1F and 0x20, then '~', 0x7F and 0x80. ESC shows the
// sum: 0x1B + 0x40 is 0x5B, '['.
const caret_case CASES[] = {
    {0x00, true, '@'}, {0x01, true, 'A'}, {0x07, true, 'G'}, {0x1B, true, '['},
    {0x1F, true, '_'}, {0x7F, true, '?'}, {0x20, false, 0},  {'A', false, 0},
    {'~', false, 0},   {0x80, false, 0},  {0x9B, false, 0},  {0xFF, false, 0},
};

TEST(CaretForm, ControlBytesAndTheirLetters) {
    for (const caret_case &c : CASES) {
        SCOPED_TRACE(static_cast<int>(c.byte));
        EXPECT_EQ(qe::is_caret_control(c.byte), c.control);
        // caret_letter has a meaning just for control bytes, so the 0 in the other rows is never
        // compared.
        if (c.control) {
            EXPECT_EQ(qe::caret_letter(c.byte), c.letter);
        }
    }
}

// Every byte below 32 and DEL in order, their letters written out, and every
// byte from 32 to 255 but DEL left alone.
TEST(CaretForm, EveryByteBelow32MapsToOneLetterFromAtToUnderscore) {
    const char LETTERS[] = "@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_";
    // The array's closing NUL is taken off, leaving one letter for each byte from 0 to 31.
    static_assert(sizeof LETTERS - 1 == 0x20);
    for (unsigned c = 0; c < 0x20; ++c) {
        SCOPED_TRACE(c);
        EXPECT_TRUE(qe::is_caret_control(static_cast<unsigned char>(c)));
        EXPECT_EQ(qe::caret_letter(static_cast<unsigned char>(c)), LETTERS[c]);
    }
    EXPECT_TRUE(qe::is_caret_control(0x7F));
    EXPECT_EQ(qe::caret_letter(0x7F), '?');
    for (unsigned c = 0x20; c < 0x100; ++c) {
        if (c == 0x7F) continue;
        EXPECT_FALSE(qe::is_caret_control(static_cast<unsigned char>(c))) << c;
    }
}

}  // namespace

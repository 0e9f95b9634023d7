#include "char_option.h"

#include <gtest/gtest.h>

namespace {

using namespace varn;

struct char_option_case {
    const char *text;
    int value;
};

TEST(CharOption, CaretNotationAndPlainCharacters) {
    // clang-format off
    const char_option_case cases[] = {
        {"^H", 8},     {"^h", 8},    {"^?", 127},  {"^", '^'},    {"^[", 27},
        {"^@", 0},     {"^C", 3},    {"^U", 21},   {"^Hx", 8},    {"x", 'x'},
        {"xyz", 'x'},  {"#", '#'},   {"", 0},      {"?", '?'},    {"^^", 30},
        {"\x7f", 127}, {"\x01", 1},
        // A byte with the high bit set is that byte, not "not given".
        {"\xe9", 0xe9}, {"\xff", 0xff}, {"\x80z", 0x80}, {"^\xe9", 0xe9 & 0x1f},
    };
    // clang-format on
    for (const char_option_case &c : cases) {
        EXPECT_EQ(parse_char_option(c.text), c.value) << c.text;
    }
}

TEST(CharOption, OneCharacterOrItsCaretForm) {
    struct accepted {
        const char *text;
        int value;
    };
    // clang-format off
    const accepted cases[] = {
        {"x", 'x'},     {"#", '#'},    {"^", '^'},       {"^H", 8},     {"^h", 8},
        {"^?", 127},    {"^@", 0},     {"^[", 27},       {"^_", 31},    {"^^", 30},
        {"", 0},        {"\b", 8},     {"\x7f", 127},    {" ", ' '},    {"\x01", 1},
        // A caret and any ASCII character: its low five bits.
        {"^~", 30},     {"^1", 17},    {"^ ", 0},        {"^!", 1},     {"^\x7f", 31},
        {"^\x01", 1},   {"^`", 0},     {"^{", 27},
    };
    // clang-format on
    for (const accepted &c : cases) {
        EXPECT_TRUE(is_char_option(c.text)) << c.text;
        // The value is the one the line-mode step has always taken from it.
        EXPECT_EQ(parse_char_option(c.text), c.value) << c.text;
    }
}

TEST(CharOption, AnythingElseIsRefused) {
    for (const char *text : {
             "vt100",
             "backspace",
             "xy",
             "^Hx",
             "^^^",
             "^11",
             "^ x",
             "\xc3\xa9",  // é in UTF-8: its lead byte is no character
             "\xe9",      // é in Latin-1
             "\x9b",      // an 8-bit control
             "^\xc3",
             "x\x80",
         }) {
        EXPECT_FALSE(is_char_option(text)) << text;
    }
}

}  // namespace

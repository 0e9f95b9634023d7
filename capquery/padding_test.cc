/*
 * Checks the delay parser against a table of lengths, then puts each text of a second table
 * through both the writer and has_padding.
 */
#include "padding.h"

#include <gtest/gtest.h>

#include <string>

#include "captured_output.h"

namespace {

// A length runs from '$' through '>', so $<50>x gives 5 without the x; 0 means the '$' is plain
// text.
TEST(PaddingLength, TheDelayFormsAndWhatIsText) {
    const struct {
        const char *text;
        size_t length;
        // clang-format off
    } cases[] = {
        {"$<5>", 4},        {"$<50>x", 5},     {"$<2.5>", 6},    {"$<.5>", 5},
        {"$<5.>", 5},       {"$<5*>", 5},      {"$<5/>", 5},     {"$<5*/>", 6},
        {"$<5/*>", 6},      {"$<1000>", 7},    {"$<2.55>", 7},
        {"$<>", 0},         {"$<.>", 0},       {"$<*>", 0},      {"$<5", 0},
        {"$<5x>", 0},       {"$<a>", 0},       {"$5>", 0},       {"$", 0},
        {"<5>", 0},         {"$<5*/", 0},      {"$< 5>", 0},     {"$<5 >", 0},
        {"$<-5>", 0},
    };
    // clang-format on
    for (const auto &c : cases) EXPECT_EQ(capquery::padding_length(c.text), c.length) << c.text;
}

// In a$<b$<4>c the first '$' fails at the b and stays text; the second is a delay, so a$<b is
// written, $<4> skipped and c written last.
TEST(WriteWithoutPadding, EveryDelayLeftOutAndTheRestAsItIs) {
    const struct {
        const char *text;
        std::string written;
        bool padded;
    } cases[] = {
        {"\033[H\033[J$<50>", "\033[H\033[J", true},
        {"$<5>\033c$<10/>", "\033c", true},
        {"\033[?5h$<20/>\033[?5l", "\033[?5h\033[?5l", true},
        {"$<1>$<2>", "", true},
        {"$$<3>$", "$$", true},
        {"a$<b$<4>c", "a$<bc", true},
        {"no delay", "no delay", false},
        {"$<5", "$<5", false},
        {"cost $<5x> each", "cost $<5x> each", false},
        {"", "", false},
    };
    for (const auto &c : cases) {
        const std::string written = testkit::captured_output(
            [&](FILE *out) { capquery::write_without_padding(out, c.text); });
        EXPECT_EQ(written, c.written) << c.text;
        EXPECT_EQ(capquery::has_padding(c.text), c.padded) << c.text;
    }
    // Null cannot be a table row: the loop also hands each text to has_padding, whose strchr needs
    // a real string.
    EXPECT_EQ(
        testkit::captured_output([](FILE *out) { capquery::write_without_padding(out, nullptr); }),
        "");
}

}  // namespace

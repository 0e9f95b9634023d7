#include "padding.h"

#include <gtest/gtest.h>

#include <string>

#include "captured_output.h"

namespace {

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
    for (const auto &c : cases) EXPECT_EQ(qe::padding_length(c.text), c.length) << c.text;
}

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
        const std::string written =
            testkit::captured_output([&](FILE *out) { qe::write_without_padding(out, c.text); });
        EXPECT_EQ(written, c.written) << c.text;
        EXPECT_EQ(qe::has_padding(c.text), c.padded) << c.text;
    }
    EXPECT_EQ(testkit::captured_output([](FILE *out) { qe::write_without_padding(out, nullptr); }),
              "");
}

TEST(FindPadding, DelaysFoundWhereTheLibraryWaits) {
    struct delay_case {
        const char *text;
        int at;  // -1: none
        size_t length;
    };
    // clang-format off
    const delay_case cases[] = {
        {"\033H$<5>", 2, 4},       {"$<20*/>x", 0, 7},      {"a$<3.5*>b", 1, 7},
        {"$<1/*>", 0, 6},          {"x$<y>$<2>", 5, 4},     {"$<>", -1, 0},
        {"$<.>", -1, 0},           {"$<5", -1, 0},          {"$5>", -1, 0},
        {"no delay", -1, 0},       {"", -1, 0},             {"$$<7>", 1, 4},
        {"$<5*x>$<6>", 6, 4},
    };
    // clang-format on
    for (const delay_case &c : cases) {
        size_t length = 0;
        const char *found = qe::find_padding(c.text, &length);
        if (c.at < 0) {
            EXPECT_EQ(found, nullptr) << c.text;
        } else {
            ASSERT_NE(found, nullptr) << c.text;
            EXPECT_EQ(found - c.text, c.at) << c.text;
            EXPECT_EQ(length, c.length) << c.text;
        }
    }
}

}  // namespace

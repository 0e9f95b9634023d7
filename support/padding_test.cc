/*
 * Runs tables of strings through the delay functions, from recognising one delay to dropping them
 * all or keeping only those that a time budget allows. The first three tests depend on the text
 * alone. The DelayBudget tests share the process-wide budget that within_delay_budget uses up, so
 * they set it before the calls and put DELAY_BUDGET_MS back at the end.
 */
#include "padding.h"

#include <gtest/gtest.h>

#include <string>

#include "captured_output.h"

namespace {

// The length runs from '$' through '>', so "$<50>x" gives 5 whatever follows. A digit on either
// side of the point is enough: "$<.5>" and "$<5.>" are delays, while "$<.>" is text and gives 0.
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

// A '$' that starts no delay is stepped over by one character only: in "a$<b$<4>c" the search goes
// on right after the first '$', finds "$<4>" and leaves "a$<bc".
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
            // Ends the test on null, since the offset below has a meaning only for a pointer into
            // the text.
            ASSERT_NE(found, nullptr) << c.text;
            EXPECT_EQ(found - c.text, c.at) << c.text;
            EXPECT_EQ(length, c.length) << c.text;
        }
    }
}

}  // namespace

// What the library may carry out of a string's delays: all of them while
// they fit in the budget, none that would go past it; the text always.
TEST(DelayBudget, DelaysPastTheBudgetAreLeftOut) {
    struct budget_case {
        const char *what;
        long budget_ms;
        const char *text;
        // Counts only for a delay marked '*', and below 2 it changes nothing: "$<30*>" over 4
        // lines asks for 120 ms and is dropped from a budget of 100, over 0 lines it asks for 30.
        int affected_lines;
        const char *sent;
        long left_ms;  // of the budget afterwards, whole milliseconds
    };
    // clang-format off
    const budget_case cases[] = {
        {"no delay", 10, "\033[H\033[J", 1, "\033[H\033[J", 10},
        {"delays that fit", 100, "a$<50>b$<20/>c", 1, "a$<50>b$<20/>c", 30},
        {"exactly the budget", 70, "a$<50>b$<20/>c", 1, "a$<50>b$<20/>c", 0},
        {"the second does not fit", 60, "a$<50>b$<20/>c", 1, "a$<50>bc", 10},
        {"a later one still fits", 60, "a$<50>b$<20>c$<5>d", 1, "a$<50>bc$<5>d", 5},
        {"none fits", 10, "$<99999/>x$<99999/>", 1, "x", 10},
        {"a decimal place", 5, "$<2.5>$<2.5>$<0.1>", 1, "$<2.5>$<2.5>", 0},
        {"further decimals are not counted", 3, "$<2.59>", 1, "$<2.59>", 0},
        {"proportional, times the lines", 100, "$<30*>", 4, "", 100},
        {"proportional, one line", 100, "$<30*>", 1, "$<30*>", 70},
        {"proportional, no lines counts one", 100, "$<30*/>", 0, "$<30*/>", 70},
        {"digits past any budget", 10000, "x$<99999999999999999999999999999>y", 1, "xy", 10000},
        {"text that is no delay", 1, "$<5x>$<>$<5", 1, "$<5x>$<>$<5", 1},
        {"no budget", 0, "a$<1>b", 1, "ab", 0},
    };
    // clang-format on
    for (const budget_case &c : cases) {
        qe::set_delay_budget(c.budget_ms);
        std::string storage;
        // The result points either at the text itself or into storage, so storage has to outlive
        // its use.
        const char *sent = qe::within_delay_budget(c.text, c.affected_lines, storage);
        EXPECT_STREQ(sent, c.sent) << c.what;
        // What is left: a string of delays of 1 ms, all of which fit.
        std::string ones;
        // Offers one delay more than should fit: with 5 ms left, six are offered and 20 of the 24
        // bytes come back. A larger remainder would keep all six, a smaller one would drop more
        // than one.
        for (long k = 0; k < c.left_ms + 1; ++k) ones += "$<1>";
        std::string rest_storage;
        const std::string rest = qe::within_delay_budget(ones.c_str(), 1, rest_storage);
        EXPECT_EQ(rest.size(), ones.size() - 4) << c.what << ": one too many";
    }
    qe::set_delay_budget(qe::DELAY_BUDGET_MS);
}

// A dropped delay uses nothing up: of 8000 ms the first 5000 leave 3000, the second 5000 are
// dropped, and the 3000 still fit and leave 0. Each result is compared before the next call, which
// may overwrite storage.
TEST(DelayBudget, TheBudgetSpansStrings) {
    qe::set_delay_budget(8000);
    std::string storage;
    EXPECT_STREQ(qe::within_delay_budget("\033H$<5000/>", 1, storage), "\033H$<5000/>");
    EXPECT_STREQ(qe::within_delay_budget("\033H$<5000/>", 1, storage), "\033H");
    EXPECT_STREQ(qe::within_delay_budget("\033H$<3000/>", 1, storage), "\033H$<3000/>");
    EXPECT_STREQ(qe::within_delay_budget("\033H$<1/>", 1, storage), "\033H");
    EXPECT_EQ(qe::within_delay_budget(nullptr, 1, storage), nullptr);
    qe::set_delay_budget(qe::DELAY_BUDGET_MS);
}

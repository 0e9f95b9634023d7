#include "tab_list.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "captured_output.h"

namespace {

using namespace tabs;

std::string squeezed(const std::string &operand) {
    std::vector<char> buffer(operand.begin(), operand.end());
    buffer.push_back('\0');
    squeeze_operand(buffer.data());
    return buffer.data();
}

TEST(SqueezeOperand, BlanksBecomeSeparators) {
    const struct {
        const char *operand;
        const char *expected;
        // clang-format off
    } cases[] = {
        {"1 5 9", "1,5,9"},
        {" 1 , 5 , , 9 ", "1,5,9"},
        {"1  5", "1,5"},
        {"1\t5\n9\v13", "1,5,9,13"},
        {",5", ",5"},
        {" , ,5", ",5"},
        {",,5", ",5"},
        {"1 + 10", "1,+10"},
        {"1 +10", "1,+10"},
        {"1+ 5", "1+5"},
        {"+ 10", "+10"},
        {"a b", "ab"},
        {"1 a", "1,a"},
        {"1,5,", "1,5"},
        {"1,5 , ", "1,5"},
        {"5 ", "5"},
        {"   ", ""},
        {"", ""},
        {",", ""},
        {"1,10,20", "1,10,20"},
        // Bytes above 127 are no blanks in the C locale and must not upset isspace.
        {"1\xa0" "5", "1\xa0" "5"},
        {"\xff 1", "\xff" "1"},
    };
    // clang-format on
    for (const auto &c : cases)
        EXPECT_EQ(squeezed(c.operand), c.expected) << '"' << c.operand << '"';
}

TEST(JoinOperands, OneCommaBetweenPieces) {
    const struct {
        std::vector<const char *> pieces;
        const char *expected;
    } cases[] = {
        {{"1,5"}, "1,5"},
        {{",5"}, ",5"},
        {{"1,5", "9"}, "1,5,9"},
        {{"1", ",5"}, "1,5"},
        {{",", "5"}, ",5"},
        {{"1", "+10"}, "1,+10"},
        {{"1", "5", "9", ",13"}, "1,5,9,13"},
    };
    for (const auto &c : cases) {
        joined_operands joined;
        for (const char *piece : c.pieces) ASSERT_TRUE(append_operand(&joined, piece)) << piece;
        ASSERT_NE(joined.text, nullptr);
        EXPECT_STREQ(joined.text, c.expected)
            << c.pieces.size() << " pieces, the first " << c.pieces[0];
        EXPECT_EQ(joined.length, strlen(joined.text));
        EXPECT_LT(joined.length, joined.capacity);
        release_joined(&joined);
        EXPECT_EQ(joined.text, nullptr);
        EXPECT_EQ(joined.length, 0u);
        EXPECT_EQ(joined.capacity, 0u);
    }
}

// Joining once built a fresh copy of the whole list for every operand, so
// 190,000 operands copied some 10^11 bytes. The text now grows in place and
// its room at least doubles: over all the growths no more bytes move than
// twice the final length, and between them the text stays where it is.
TEST(JoinOperands, ManyOperandsJoinInLinearTime) {
    const int operands = 190000;
    joined_operands joined;
    std::string expected;
    size_t moved = 0;
    size_t growths = 0;
    for (int n = 1; n <= operands; ++n) {
        const std::string piece = std::to_string(n);
        const char *before = joined.text;
        const size_t capacity = joined.capacity;
        const size_t length = joined.length;
        ASSERT_TRUE(append_operand(&joined, piece.c_str())) << n;
        if (joined.capacity != capacity) {
            ASSERT_GE(joined.capacity, 2 * capacity) << n;
            moved += length;
            ++growths;
        } else {
            ASSERT_EQ(joined.text, before) << n;
        }
        if (n > 1) expected += ',';
        expected += piece;
    }
    EXPECT_EQ(joined.text, expected);
    EXPECT_EQ(joined.length, expected.size());
    EXPECT_LE(moved, 2 * expected.size());
    EXPECT_LE(growths, 64u);
    release_joined(&joined);
}

std::string report(const char *program, const char *list_text) {
    return testkit::captured_output([&](FILE *out) {
        report_list_error(out, program, list_text, check_list_syntax(list_text));
    });
}

TEST(CheckListSyntax, FirstFailingCheckWins) {
    const struct {
        const char *list_text;
        list_check status;
        char offending;
        const char *message;
        // clang-format off
    } cases[] = {
        {nullptr, list_check::empty, 0, "./tabs: no tab-list given\n"},
        {"", list_check::empty, 0, "./tabs: no tab-list given\n"},
        {"8,", list_check::trailing_comma, 0, "./tabs: trailing comma found '8,'\n"},
        {"x,", list_check::trailing_comma, 0, "./tabs: trailing comma found 'x,'\n"},
        {"8x", list_check::unexpected_character, 'x', "./tabs: unexpected character found 'x'\n"},
        {"1,a", list_check::unexpected_character, 'a', "./tabs: unexpected character found 'a'\n"},
        {"1 5", list_check::unexpected_character, ' ', "./tabs: unexpected character found ' '\n"},
        {"1,-5", list_check::unexpected_character, '-', "./tabs: unexpected character found '-'\n"},
        {"ab", list_check::unexpected_character, 'a', "./tabs: unexpected character found 'a'\n"},
        // Text from the command line reaches the terminal only in visible form.
        {"8\x1b]2;X\x07,", list_check::trailing_comma, 0, "./tabs: trailing comma found '8^[]2;X^G,'\n"},
        {"1,\x1b[2J", list_check::unexpected_character, '\x1b', "./tabs: unexpected character found '^['\n"},
        {"1,\x9b" "2J", list_check::unexpected_character, '\x9b', "./tabs: unexpected character found 'M-^['\n"},
        {"1,\x7f", list_check::unexpected_character, '\x7f', "./tabs: unexpected character found '^?'\n"},
        {"1,+10,+10", list_check::ok, 0, ""},
        {",5", list_check::ok, 0, ""},
        {"0", list_check::ok, 0, ""},
        {"+", list_check::ok, 0, ""},
        {"5,,9", list_check::ok, 0, ""},
    };
    // clang-format on
    for (const auto &c : cases) {
        const char *shown = c.list_text ? c.list_text : "(none)";
        const list_check_result result = check_list_syntax(c.list_text);
        EXPECT_EQ(result.status, c.status) << shown;
        if (c.status == list_check::unexpected_character) {
            EXPECT_EQ(result.offending, c.offending) << shown;
        }
        EXPECT_EQ(report("./tabs", c.list_text), c.message) << shown;
    }
}

// The stops up to and including the ending zero; the whole array for lists
// whose first entry is zero (the readers stop there, but the rest still counts).
std::vector<int> stops_of(const int *stops, size_t at_least) {
    std::vector<int> result;
    for (size_t i = 0;; ++i) {
        result.push_back(stops[i]);
        if (stops[i] <= 0 && i + 1 >= at_least) break;
    }
    return result;
}

TEST(BuildStopList, ColumnsRelativeStopsAndIntervals) {
    const struct {
        const char *list_text;
        int width;
        std::vector<int> expected;  // ending zero included
    } cases[] = {
        {"1,10,20", 25, {1, 10, 20, 0}},
        {"1,11,21", 80, {1, 11, 21, 0}},
        {"1,+10,+10", 80, {1, 11, 21, 0}},
        {"10,+5", 80, {10, 15, 0}},
        {"1,+10", 80, {1, 11, 0}},
        // All digits of a field make one number; "+" makes it relative.
        {"1,5+3", 80, {1, 54, 0}},
        // In the first field "+" has no effect, so this is an interval.
        // An interval starts at column 1 and runs to the first stop past the
        // width.
        {"+5", 4, {1, 6, 0}},
        {"5", 4, {1, 6, 0}},
        {"5", 11, {1, 6, 11, 16, 0}},
        {"8", 3, {1, 9, 0}},
        {"8", 20, {1, 9, 17, 25, 0}},
        {"8", 80, {1, 9, 17, 25, 33, 41, 49, 57, 65, 73, 81, 0}},
        {"1", 5, {1, 2, 3, 4, 5, 6, 0}},
        {"1", 1, {1, 2, 0}},
        {"100", 80, {1, 101, 0}},
        {"0", 80, {0}},
        {"00", 80, {0}},
        // A leading empty field is skipped; the comma keeps it a list of columns.
        {",5,10", 80, {5, 10, 0}},
        {",5", 80, {5, 0}},
        {",+5,+5", 80, {5, 10, 0}},
        {"1,7,11,15,19,23", 80, {1, 7, 11, 15, 19, 23, 0}},
        {"200,300", 80, {200, 300, 0}},
    };
    for (const auto &c : cases) {
        const stop_list_result result = build_stop_list(c.list_text, c.width);
        ASSERT_EQ(result.status, stop_list_status::built) << c.list_text;
        ASSERT_NE(result.stops, nullptr);
        EXPECT_EQ(stops_of(result.stops, c.expected.size()), c.expected) << c.list_text;
        free(result.stops);
    }
}

TEST(BuildStopList, StopsThatDoNotIncreaseFail) {
    for (const char *list_text :
         {"1,10,5", "1,5,5", "1,0", "5,,9", "10,9,20", "1,5,9,3", "5,+0", ",5,5"}) {
        const stop_list_result result = build_stop_list(list_text, 80);
        EXPECT_EQ(result.status, stop_list_status::not_increasing) << list_text;
        EXPECT_EQ(result.stops, nullptr) << list_text;
    }
    EXPECT_STREQ(NOT_INCREASING_MESSAGE, "tab-stops are not in increasing order\n");
}

// Column 0 is no column: a list that begins there and goes on fails (a lone
// 0 clears every stop, above).
TEST(BuildStopList, AFirstStopOfZeroWithMoreFieldsFails) {
    for (const char *list_text : {"0,10", "00,10", "+0,10", "0,0", ",0,10", ",,5", "0,"}) {
        const stop_list_result result = build_stop_list(list_text, 80);
        EXPECT_EQ(result.status, stop_list_status::zero_first_stop) << list_text;
        EXPECT_EQ(result.stops, nullptr) << list_text;
    }
}

TEST(BuildStopList, NumbersBeyondIntSaturate) {
    const struct {
        const char *list_text;
        int width;
        std::vector<int> expected;
    } cases[] = {
        {"1,99999999999", 80, {1, INT_MAX, 0}},
        {"1,2147483647", 80, {1, INT_MAX, 0}},
        {"1,2147483648", 80, {1, INT_MAX, 0}},
        {"1,+2147483647", 80, {1, INT_MAX, 0}},
        {"1,2147483646,+1", 80, {1, 2147483646, INT_MAX, 0}},
        {"1,2000000000,+999999999999", 80, {1, 2000000000, INT_MAX, 0}},
        {"99999999999999999999", 3, {1, INT_MAX, 0}},
        {"2147483647", 3, {1, INT_MAX, 0}},
        {"1000000000", 4, {1, 1000000001, 0}},
    };
    for (const auto &c : cases) {
        const stop_list_result result = build_stop_list(c.list_text, c.width);
        ASSERT_EQ(result.status, stop_list_status::built) << c.list_text;
        EXPECT_EQ(stops_of(result.stops, c.expected.size()), c.expected) << c.list_text;
        free(result.stops);
    }
    // The order check still works on the saturated values.
    for (const char *list_text :
         {"99999999999,99999999999", "2147483647,+1", "1,3000000000,4000000000"}) {
        const stop_list_result result = build_stop_list(list_text, 80);
        EXPECT_EQ(result.status, stop_list_status::not_increasing) << list_text;
    }
}

TEST(BuildStopList, IntervalFillsTheWholeScreenWidth) {
    const stop_list_result result = build_stop_list("8", 132);
    ASSERT_EQ(result.status, stop_list_status::built);
    // 1, 9, ..., 129 on the screen, then 137, the first one past it.
    for (int k = 0; k <= 17; ++k) ASSERT_EQ(result.stops[k], 8 * k + 1) << k;
    EXPECT_EQ(result.stops[18], 0);
    free(result.stops);
}

// The stops a list sets on a screen: those up to the width.
std::vector<int> set_on_screen(const char *list_text, int width) {
    const stop_list_result result = build_stop_list(list_text, width);
    std::vector<int> stops;
    if (result.status != stop_list_status::built) return {-1};
    for (const int *stop = result.stops; *stop > 0 && *stop <= width; ++stop)
        stops.push_back(*stop);
    free(result.stops);
    return stops;
}

// tabs -8 is the terminal's power-on setting, the same as 1,9,17,...
TEST(BuildStopList, IntervalIsTheSameAsItsExplicitList) {
    const struct {
        const char *interval;
        const char *list;
        int width;
        // clang-format off
    } cases[] = {
        {"8", "1,9,17,25", 25},
        {"8", "1,9,17,25,33,41,49,57,65,73", 80},
        {"8", "1,9,17", 20},
        {"4", "1,5,9,13,17", 17},
        {"10", "1,11,21,31", 40},
        {"1", "1,2,3", 3},
        {"3", "1,4,7", 3},
    };
    // clang-format on
    for (const auto &c : cases) {
        EXPECT_EQ(set_on_screen(c.interval, c.width), set_on_screen(c.list, c.width))
            << c.interval << " on " << c.width;
    }
    // An explicit list keeps its columns.
    EXPECT_EQ(set_on_screen("1,10,20", 80), (std::vector<int>{1, 10, 20}));
    EXPECT_EQ(set_on_screen("8,16,24", 80), (std::vector<int>{8, 16, 24}));
}

// Every short text over the list alphabet, on narrow screens: each built
// list increases up to its end (after a leading zero) and its ending zero
// lies within strlen(text) + width + 1 entries. Run under the sanitizers this also catches any
// write or read beyond the capacity.
TEST(BuildStopList, EveryShortTextStaysInBounds) {
    const char alphabet[] = {'0', '1', '9', ',', '+'};
    for (int width : {1, 2, 7}) {
        for (int length = 1; length <= 6; ++length) {
            int combinations = 1;
            for (int i = 0; i < length; ++i) combinations *= 5;
            for (int code = 0; code < combinations; ++code) {
                std::string text;
                for (int i = 0, rest = code; i < length; ++i, rest /= 5) text += alphabet[rest % 5];
                if (check_list_syntax(text.c_str()).status != list_check::ok) continue;
                const stop_list_result result = build_stop_list(text.c_str(), width);
                if (result.status != stop_list_status::built) {
                    EXPECT_EQ(result.stops, nullptr);
                    continue;
                }
                const size_t capacity = text.size() + static_cast<size_t>(width) + 1;
                size_t i = result.stops[0] == 0 ? 1 : 0;
                for (; i < capacity && result.stops[i] > 0; ++i) {
                    if (i > 0) {
                        ASSERT_GT(result.stops[i], result.stops[i - 1]) << text;
                    }
                }
                // The ending zero lies within strlen + width + 1 entries.
                ASSERT_LT(i, capacity) << text;
                EXPECT_EQ(result.stops[i], 0) << text;
                free(result.stops);
            }
        }
    }
}

}  // namespace

#include "tab_list.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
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
    for (const auto &c : cases) EXPECT_EQ(squeezed(c.operand), c.expected) << '"' << c.operand << '"';
}

TEST(JoinOperands, OneCommaBetweenPieces) {
    const struct {
        const char *joined;
        const char *piece;
        const char *expected;
    } cases[] = {
        {nullptr, "1,5", "1,5"},
        {nullptr, ",5", ",5"},
        {"1,5", "9", "1,5,9"},
        {"1", ",5", "1,5"},
        {"1,", "5", "1,5"},
        {"", "5", "5"},
        {"1", "+10", "1,+10"},
    };
    for (const auto &c : cases) {
        char *result = join_operands(c.joined, c.piece);
        ASSERT_NE(result, nullptr);
        EXPECT_STREQ(result, c.expected) << (c.joined ? c.joined : "(none)") << " + " << c.piece;
        EXPECT_NE(result, c.joined);
        free(result);
    }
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
        {"1,+10,+10", list_check::ok, 0, ""},
        {",5", list_check::ok, 0, ""},
        {"0", list_check::ok, 0, ""},
        {"+", list_check::ok, 0, ""},
        {"5,,9", list_check::ok, 0, ""},
    };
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
        {"+5", 4, {5, 10, 15, 20, 0}},
        {"5", 4, {5, 10, 15, 20, 0}},
        {"8", 3, {8, 16, 24, 0}},
        {"1", 5, {1, 2, 3, 4, 5, 0}},
        {"0", 80, {0}},
        {"00", 80, {0}},
        // A first stop of 0 is stored unchecked and ends the list for every reader.
        {",5", 80, {0, 5, 0}},
        {"0,5", 80, {0, 5, 0}},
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
    for (const char *list_text : {"1,10,5", "1,5,5", "1,0", "5,,9", "10,9,20", "1,5,9,3", "5,+0",
                                  "0,0", ",,5"}) {
        const stop_list_result result = build_stop_list(list_text, 80);
        EXPECT_EQ(result.status, stop_list_status::not_increasing) << list_text;
        EXPECT_EQ(result.stops, nullptr) << list_text;
    }
    EXPECT_STREQ(NOT_INCREASING_MESSAGE, "tab-stops are not in increasing order\n");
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
        {"99999999999999999999", 3, {INT_MAX, INT_MAX, INT_MAX, 0}},
        {"1000000000", 4, {1000000000, 2000000000, INT_MAX, INT_MAX, 0}},
    };
    for (const auto &c : cases) {
        const stop_list_result result = build_stop_list(c.list_text, c.width);
        ASSERT_EQ(result.status, stop_list_status::built) << c.list_text;
        EXPECT_EQ(stops_of(result.stops, c.expected.size()), c.expected) << c.list_text;
        free(result.stops);
    }
    // The order check still works on the saturated values.
    for (const char *list_text : {"99999999999,99999999999", "2147483647,+1", "1,3000000000,4000000000"}) {
        const stop_list_result result = build_stop_list(list_text, 80);
        EXPECT_EQ(result.status, stop_list_status::not_increasing) << list_text;
    }
}

TEST(BuildStopList, IntervalFillsTheWholeScreenWidth) {
    const stop_list_result result = build_stop_list("8", 132);
    ASSERT_EQ(result.status, stop_list_status::built);
    for (int k = 0; k < 132; ++k) ASSERT_EQ(result.stops[k], 8 * (k + 1)) << k;
    EXPECT_EQ(result.stops[132], 0);
    free(result.stops);
}

// Every short text over the list alphabet, on narrow screens: each built
// list increases up to its end (after a leading zero) and its ending zero
// lies within strlen(text) + width entries. Run under the sanitizers this also catches any write
// or read beyond the capacity.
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
                const size_t capacity = text.size() + static_cast<size_t>(width);
                size_t i = result.stops[0] == 0 ? 1 : 0;
                for (; i < capacity && result.stops[i] > 0; ++i) {
                    if (i > 0) {
                        ASSERT_GT(result.stops[i], result.stops[i - 1]) << text;
                    }
                }
                // The ending zero lies within strlen + width entries.
                ASSERT_LT(i, capacity) << text;
                EXPECT_EQ(result.stops[i], 0) << text;
                free(result.stops);
            }
        }
    }
}

}  // namespace

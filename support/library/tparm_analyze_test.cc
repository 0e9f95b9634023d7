#include "library/tparm_analyze.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "library/terminfo.h"

namespace qe {
namespace {

struct analyze_case {
    const char *str;
    const char *string_params;  // '1'..'9' for each parameter used as a string
    int highest;
};

// clang-format off
const analyze_case ANALYZE_CASES[] = {
    {"\033[%i%p1%d;%p2%dH", "", 2},
    {"\033]12;%p1%s\007", "1", 1},
    {"\033]52;%p1%s;%p2%s\007", "12", 2},
    {"%p1%d%p2%s", "2", 2},
    {"%p2%l%d", "2", 2},                 // %l takes a string and pushes its length
    {"%p1%:-10s", "1", 1},               // formatted string conversion
    {"%p3%10.3s", "3", 3},
    {"%p1%5d%p2%x", "", 2},
    {"%p1%p2%+%s", "", 2},               // the sum is no parameter
    {"%?%p1%t%p2%s%e%p3%d%;", "2", 3},
    {"%p1%Pa%ga%s", "1", 1},             // variables leave the last parameter in place
    {"%'x'%s%{12}%s", "", 0},
    {"%%s%p1%c", "", 1},                 // %% is a literal percent
    {"\033[%i%d;%dR", "", 0},            // pops from an empty stack
    {"\033[?%[;0123456789]c", "", 0},    // unknown code
    {"%p9%s%p1%s", "19", 9},
    {"%p0%s%pa", "", 0},                 // no such parameters
    {"%", "", 0},
    {"%{", "", 0},
    {"%'", "", 0},
    {"%p1", "", 1},
    {"", "", 0},
    // Codes read the way the library reads them (found by fuzzing against
    // it): a format prefix may stand before any code, "-" is a flag only
    // after ":", "+" never is, %p takes the next character whatever it is,
    // and %'c' and %{nn} end with one character whatever it is.
    {"%0p3%s", "3", 3},
    {"%:p2%s", "2", 2},
    {"%p1%5l%d", "1", 1},
    {"%p1%5.5.5s", "1", 1},
    {"%p1%5 s", "1", 1},
    {"%p1%5:s", "1", 1},
    {"%p1%:-5-s", "1", 1},
    {"%p1%#-s", "", 1},
    {"%p1%:+s", "", 1},
    {"%p1%p%%s", "1", 1},
    {"%'a%%p1%s", "1", 1},
    {"%{%%p1%s", "1", 1},
    {"%{12%p1%s", "", 0},
    {"\033[%p1%d;%p2%l%02d;0;q%0p3%:-16.16s%p2%s", "23", 3},
    // The parameter pushed last decides, as in the library, not a stack:
    // conversions, constants and operators leave no parameter behind.
    {"%p1%p2%s%s", "2", 2},
    {"%p1%p2%d%s", "", 2},
    {"%p1%{5}%Pa%s", "1", 1},
    {"%p1%{5}%{6}%+%Pa%s", "", 1},
    {"%p1%'x'%Pa%s", "", 1},
    {"%p3%e%{%;%l", "3", 3},
    {"%p1%p0%s", "", 1},
};
// clang-format on

TEST(TparmAnalyze, Table) {
    for (const analyze_case &c : ANALYZE_CASES) {
        char *flags[9];
        int highest = -1;
        int found = _qe_tparm_analyze(c.str, flags, &highest);
        std::string marked;
        for (int k = 0; k < 9; ++k) {
            if (flags[k] != nullptr) marked += static_cast<char>('1' + k);
        }
        EXPECT_EQ(marked, c.string_params) << c.str;
        EXPECT_EQ(found, static_cast<int>(marked.size())) << c.str;
        EXPECT_EQ(highest, c.highest) << c.str;
    }
}

TEST(TparmAnalyze, DeepStackAndNull) {
    std::string deep;
    for (int i = 0; i < 1000; ++i) deep += "%p1";
    deep += "%s";
    char *flags[9];
    int highest = 0;
    EXPECT_EQ(_qe_tparm_analyze(deep.c_str(), flags, &highest), 1);
    EXPECT_EQ(_qe_tparm_analyze(nullptr, flags, &highest), 0);
    EXPECT_EQ(highest, 0);
}

// capquery passes a parameter as a pointer only when the scan calls it a
// string. Were the library to take any other one for a string, it would
// read the number through as a pointer: expanded in a child, with small
// numbers, each of these strings must come back without a fault.
TEST(TparmAnalyzeDeathTest, LibraryTakesNoNumberForAString) {
    const char *const strings[] = {
        "%0p3%s",       "%5p1%s",      "%:p1%s",
        "%.p1%s",       "%#p1%s",      "%p1%5l",
        "%p1%5.5.5s",   "%p1%::s",     "%p1%5 s",
        "%p1%:-5-s",    "%p1%p%%s",    "%'a%%p1%s",
        "%{%%p1%s",     "%{1%%p1%s",   "\033[%p1%d;%p2%l%02d;0;q%0p3%:-16.16s%p2%s",
        "%p1%{5}%Pa%s", "%p3%e%{%;%l",
    };
    for (const char *str : strings) {
        EXPECT_EXIT(
            {
                char *flags[9];
                int highest = 0;
                _qe_tparm_analyze(str, flags, &highest);
                static char word[] = "word";
                intptr_t params[9];
                for (int k = 0; k < 9; ++k) {
                    params[k] = flags[k] != nullptr ? reinterpret_cast<intptr_t>(word) : k + 1;
                }
                ti::tparm9(str, params);
                exit(0);
            },
            ::testing::ExitedWithCode(0), "")
            << str;
    }
}

}  // namespace
}  // namespace qe

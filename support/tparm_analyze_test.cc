#include "helpers.h"

#include <gtest/gtest.h>

#include <string>

namespace qe {
namespace {

struct analyze_case {
    const char *str;
    const char *string_params;  // '1'..'9' for each parameter used as a string
    int highest;
};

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
    {"%p1%Pa%ga%s", "", 1},              // variables are not followed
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
};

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

}  // namespace
}  // namespace qe

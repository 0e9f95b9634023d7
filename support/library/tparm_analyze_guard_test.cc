#include "library/tparm_analyze.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "library/terminfo.h"

namespace qe {
namespace {

struct guard_case {
    const char *str;
    bool refused;
};

// clang-format off
const guard_case GUARD_CASES[] = {
    {"\033[%i%p1%d;%p2%dH", false},
    {"\033]52;%p1%s;%p2%s\007", false},
    {"%p1%{8}%<%t%p1%{30}%+%d%e%p1%{82}%+%d%;", false},  // pushes inside branches
    {"%?%p1%{8}%<%t3%p1%d%e%p1%{16}%<%t9%p1%{8}%-%d%e38;5;%p1%d%;m", false},  // else-if chain
    {"%?%p1%t;7%;%?%p2%t;4%;", false},
    {"%p1%Pa%ga%ga%+%d", false},
    {"%'x'%{12}%+%c%%", false},
    {"\033[%d", false},                 // a number from an empty stack is 0
    {"%!1[m%!0", false},
    {"%c%c", false},
    {"%s", true},                       // a string from an empty stack
    {"%s%s%s%s%s%s%p1", true},
    {"%d%s", true},
    {"%p1%l%s", false},                 // %l pushes the length
    {"%?%p1%t%p2%e%;%s", true},         // the else branch pushes nothing
    {"%?%p1%t%p2%;%s", true},           // a false test skips the push
    {"%?%p1%t%p2%e%p3%;%s", false},     // both branches push
    {"%p0%s%s%s%s%l", true},            // %p0
    {"%p;", true},                      // %p and no digit
    {"%p", true},
    {"%p1%Pa%g\005", true},             // no such variable
    {"%p1%P\xde", true},
    {"%p1%p2%p3%p4%p5%p6%p7%p8%p9%p1%p2%p3%p4%p5%p6%p7%p8", true},  // 17 deep
    {"%p1%p2%p3%p4%p5%p6%p7%p8%p9%p1%p2%p3%p4%p5%p6%p7", false},    // 16 deep
    {"%'", true},
    {"%'x", true},
    {"\033[32%{", false},               // as installed descriptions end
    {"\033%", false},
    {"%p1%p2%p3%p4%p5%p6%p7%p8%p9%p1%p2%p3%p4%p5%p6%p7%d%d%p1%p2", false},
    // A false test skips to the next %e or %; of its level, outside any %?
    // too; an else that runs skips to its %; (found by fuzzing: the library
    // then takes a string from its empty stack and frees a wild pointer
    // with the description).
    {"%t%gt%;%s%ga", true},
    {"%t%p2%;%l", true},
    {"%e%{%;%l", true},
    {"%t%t%%%=%;%s%gt", true},
    {"%p1%t%p2%;%s", true},
    {"%?%p1%t%p2%p3%t%e%;%s", true},   // the first test's false path pushes nothing
    {"%?%p1%t%p2%e%p3%e%;%s", false},  // a second else is skipped with the first
    {"%?%p1%t%e%p2%;%e%p3%;%s", true}, // an else outside any %? skips to the next %;
    {"%?%p1%t%p2%e%;%p3%e%;%s", false},
    {"%?%p1%t%?%p2%t%e%;%p3%e%p4%;%s", false},
    {"%?%p1%t%?%p2%t%p3%;%e%p4%;%s", true},  // the inner false test skips the push
    {"%p1%e%p2%;%d%s", true},          // the else skips the push
    // While skipping the library reads "%" and the next character as a
    // pair only, so a code with a "%" further on, or a conditional with a
    // format prefix, is read otherwise there.
    {"%p1%?%p1%t%'%;'%;%d", true},
    {"%p1%?%p1%t%{1%;%d", true},
    {"%?%p1%5t%p1%;%d", true},
    {"%'%;'%p1%d", false},             // no test, no skip
    {"%?%p1%t%'x'%;%d", false},
    {"%?%p1%t%'%'%;%d", false},        // "%'" twice: read alike
    {"plain text", false},
    {"", false},
};
// clang-format on

TEST(TparmGuard, Table) {
    for (const guard_case &c : GUARD_CASES) {
        EXPECT_EQ(tparm_refusal(c.str) != nullptr, c.refused) << c.str;
    }
    EXPECT_EQ(tparm_refusal(nullptr), nullptr);
}

TEST(TparmGuard, ARefusedStringExpandsToNull) {
    const intptr_t params[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    EXPECT_EQ(ti::tparm9("%s%s%s%s%s%s%p1", params), nullptr);
    EXPECT_EQ(ti::tparm_numbers("%p0%s%s%s%s%l", 1, 2), nullptr);
    EXPECT_STREQ(ti::tparm9("<%p1%d;%p2%d>", params), "<1;2>");
}

// The two inputs with which fuzzing found the library writing through a wild
// pointer past the old fuzz-only filter (also seeds of the fuzz targets).
// Expanded through the guard they must give null, not a crash.
std::string decode_base64(const char *text) {
    static const std::string ALPHABET =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    unsigned bits = 0;
    int count = 0;
    for (const char *c = text; *c != '\0' && *c != '='; ++c) {
        bits = (bits << 6) | static_cast<unsigned>(ALPHABET.find(*c));
        count += 6;
        if (count >= 8) {
            count -= 8;
            out.push_back(static_cast<char>((bits >> count) & 0xff));
        }
    }
    return out;
}

const char *const LIBRARY_WRITES[] = {
    // from the parameter-scan target: the string itself
    "LiMnJSclJSUnOC4uVzsnJXAxJXsz1SObcDYlcDElZ/IlZ6KCgCVnoiVzJXMuBiUycyVzJTotOi0tLgYlJeclcy5QcDElZ/"
    "IlZ6KC"
    "gCVnoiVzJXMuBiUycyVzJTotOi17M9Ujm3BwcDYlcDMlbEElZGQlJXMlZCVkWA==",
    // from the script target: a script line, a NUL, the string
    "ZiVwOzRnBX46JWcQJQVBJWxBJWxBRd4AMgoQbgV+"
    "JTRnBX46JWcQJQVBJWxBJWxBRd4lZ94lZzpwUg8lbEElbEElBUElbBAlBUEl"
    "bAgQJQVBJWwQJQVBJWxzjo6Ojo6Ojv////////////////////////////////////////////////////////////////"
    "//////"
    "////////////////////////////"
    "c3Nzc3NzJXMlcyVzc3Nzc3NBJWxBJWxBAQVBJS5sQSVsQSUFQSVsECVsCBAlBUElbBAlBUEl"
    "bEEBfg==",
};

TEST(TparmGuard, TheLibrarysWildWritesFoundByFuzzingAreRefused) {
    static char word[] = "word";
    for (const char *input : LIBRARY_WRITES) {
        const std::string bytes = decode_base64(input);
        ASSERT_GT(bytes.size(), 100u);
        // Every NUL-separated piece, as either target would hand it on.
        for (size_t start = 0; start < bytes.size();) {
            const std::string piece = bytes.substr(start, bytes.find('\0', start) - start);
            start += piece.size() + 1;
            const intptr_t params[9] = {reinterpret_cast<intptr_t>(word), 2, 3, 4, 5, 6, 7, 8, 9};
            if (piece.find('%') == std::string::npos) continue;
            EXPECT_NE(tparm_refusal(piece.c_str()), nullptr) << input;
            EXPECT_EQ(ti::tparm9(piece.c_str(), params), nullptr);
        }
    }
}

// The guard remembers its last verdicts; a buffer that now holds another
// string at the same address is judged by what it holds.
TEST(TparmGuard, AVerdictIsForTheTextNotTheAddress) {
    char buffer[160];
    const struct {
        const char *text;
        bool refused;
    } turns[] = {
        {"\033[%p1%dm", false}, {"\033[%p0%dm", true}, {"\033[%p1%dm", false}, {"%s", true},
        {"%p1%s", false},       {"%p1%s%s", true},     {"%p1%s", false},
    };
    for (int round = 0; round < 3; ++round) {
        for (const auto &turn : turns) {
            snprintf(buffer, sizeof buffer, "%s", turn.text);
            EXPECT_EQ(tparm_refusal(buffer) != nullptr, turn.refused)
                << turn.text << ", round " << round;
        }
    }
    // Too long to be remembered: judged every time all the same.
    std::string long_text(150, 'x');
    snprintf(buffer, sizeof buffer, "%s%%p1%%d", long_text.c_str());
    EXPECT_EQ(tparm_refusal(buffer), nullptr);
    snprintf(buffer, sizeof buffer, "%s%%p0%%d", long_text.c_str());
    EXPECT_NE(tparm_refusal(buffer), nullptr);
}

}  // namespace
}  // namespace qe

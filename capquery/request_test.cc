// capquery requests: the dispatch by kind of capability, parameters and
// expansion, end to end against fixture descriptions.
#include "request.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "capquery_fixture.h"

// The unit tests below link the request module, whose diagnostics name the program.
const char *program_name = "capquery_tests";

namespace {

using testkit::exited_with;

TEST(SendString, ANullExpansionSendsNothingAndFails) {
    // Never handed to the library: no description is loaded in this process.
    EXPECT_EQ(capquery::send_string(nullptr), 1);
}

const char *const SOURCE =
    "qe-base|qe base test terminal,\n"
    "\tam, xon,\n"
    "\tcols#80, lines#24, it#8, xmc#0,\n"
    "\tbel=^G, cr=\\r, cup=\\E[%i%p1%d;%p2%dH, el=\\E[K, flash=\\E[?5h$<20/>\\E[?5l,\n"
    "\tcub=\\E[%p1%dD,\n"
    "\tu1=%p1%d|%p2%d|%p3%d|%p4%d|%p5%d|%p6%d|%p7%d|%p8%d|%p9%d,\n"
    "\tu2=(%p1%d)(%p2%s)(%p3%d)(%p4%s),\n"
    "\tu3=%p1%s:%p1%l%d,\n"
    "\tu4=%p2%:-6s|,\n"
    "\tpfkey=<k%p1%d:%p2%s>, pfloc=<l%p1%d:%p2%s>, pfx=<x%p1%d:%p2%s>, pln=<n%p1%d:%p2%s>,\n"
    "\tpfxl=<%p1%d:%p2%s:%p3%s>,\n"
    "\tpk=[%p1%d %p2%s], xl=[%p1%d %p2%s %p3%s],\n"
    "qe-cancel|qe test terminal with cancelled capabilities,\n"
    "\tam@, cols@, el@, use=qe-base,\n"
    "qe-wide|qe test terminal with numbers past 16 bits,\n"
    "\tcols#100000, lines#65535, colors#0x1000000, wsl#2147483647, pairs#32767, use=qe-base,\n";

class CapqueryRequest : public testkit::capquery_run {
protected:
    void SetUp() override { compile(SOURCE); }

    void expect_request(const std::vector<std::string> &args, int status, const std::string &out,
                        const char *term = "qe-base") {
        const testkit::run_result result = run(args, {std::string("TERM=") + term});
        EXPECT_TRUE(exited_with(result, status)) << args.back();
        EXPECT_EQ(result.out, out) << args.back();
        EXPECT_EQ(result.err, "") << args.back();
    }
};

TEST_F(CapqueryRequest, NumbersBooleansAndStringsByName) {
    const struct {
        std::vector<std::string> args;
        int status;
        std::string out;
        const char *term;
        // clang-format off
    } cases[] = {
        {{"cols"}, 0, "80\n", "qe-base"},
        {{"xmc"}, 0, "0\n", "qe-base"},
        {{"lm"}, 0, "-1\n", "qe-base"},         // absent number
        {{"-T", "qe-cancel", "cols"}, 0, "-1\n", "qe-cancel"},  // cancelled (-T: no default width)
        {{"-T", "qe-wide", "cols"}, 0, "100000\n", "qe-wide"},  // full width
        {{"-T", "qe-wide", "lines"}, 0, "65535\n", "qe-wide"},
        {{"colors"}, 0, "16777216\n", "qe-wide"},
        {{"wsl"}, 0, "2147483647\n", "qe-wide"},
        {{"pairs"}, 0, "32767\n", "qe-wide"},
        {{"it"}, 0, "8\n", "qe-wide"},
        {{"cols", "5", "6"}, 0, "80\n", "qe-base"},  // parameters of a number are not looked at
        {{"am"}, 0, "", "qe-base"},
        {{"xon", "junk"}, 0, "", "qe-base"},
        {{"bw"}, 1, "", "qe-base"},             // absent boolean
        {{"am"}, 1, "", "qe-cancel"},           // cancelled boolean
        {{"kf1"}, 1, "", "qe-base"},            // absent string
        {{"kf1", "3"}, 1, "", "qe-base"},
        {{"el"}, 1, "", "qe-cancel"},           // cancelled string
        {{"el"}, 0, "\033[K", "qe-base"},
        {{"bel"}, 0, "\a", "qe-cancel"},        // inherited
        {{"longname"}, 0, "qe base test terminal", "qe-base"},
        {{"longname", "x"}, 0, "qe test terminal with cancelled capabilities", "qe-cancel"},
    };
    // clang-format on
    for (const auto &c : cases) expect_request(c.args, c.status, c.out, c.term);
}

TEST_F(CapqueryRequest, NamesThatAreNoCapability) {
    for (const char *name : {"nosuch", "LONGNAME", "Cols", "cursor_address", "columns", "co", ""}) {
        const testkit::run_result result = run({name, "1"}, {"TERM=qe-base"});
        EXPECT_TRUE(exited_with(result, 4)) << name;
        EXPECT_EQ(result.out, "") << name;
        EXPECT_EQ(result.err,
                  std::string("capquery: unknown terminfo capability '") + name + "'\n");
    }
}

TEST_F(CapqueryRequest, WithoutParametersAStringGoesOutUnexpanded) {
    expect_request({"cup"}, 0, "\033[%i%p1%d;%p2%dH");
    expect_request({"u2"}, 0, "(%p1%d)(%p2%s)(%p3%d)(%p4%s)");
    // putp carries out the padding: the $<..> delay never reaches the terminal.
    expect_request({"flash"}, 0, "\033[?5h\033[?5l");
}

TEST_F(CapqueryRequest, ParametersConvertAsNumbers) {
    // "--" ends the options, or getopt would take -3 for one.
    expect_request({"--", "u1", "0x1f", "010", "-3", "12abc", "1.5", "", "0X10", "+4", "077"}, 0,
                   "31|8|-3|0|0|0|16|4|63");
    expect_request({"cup", "4", "9"}, 0, "\033[5;10H");
    expect_request({"cup", "4"}, 0, "\033[5;1H");  // the missing second parameter is 0
    expect_request({"cub", "x"}, 0, "\033[0D");
    // Words after the ninth parameter are ignored.
    expect_request({"u1", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12"}, 0,
                   "1|2|3|4|5|6|7|8|9");
}

TEST_F(CapqueryRequest, StringParametersAreFoundInTheCapability) {
    expect_request({"u2", "7", "two", "0x3", "four"}, 0, "(7)(two)(3)(four)");
    expect_request({"u2", "7", "12", "x", "4"}, 0, "(7)(12)(0)(4)");  // a string stays a word
    expect_request({"u2", "1"}, 0, "(1)()(0)()");                     // missing words are empty
    expect_request({"u3", "hello"}, 0, "hello:5");
    expect_request({"u4", "1", "ab"}, 0, "ab    |");
}

TEST_F(CapqueryRequest, TheFixedKindsOfStringParameters) {
    // Kind 1: a number and a string.
    expect_request({"pfkey", "1", "word"}, 0, "<k1:word>");
    expect_request({"pfloc", "0x2", "ls -l"}, 0, "<l2:ls -l>");
    expect_request({"pfx", "3", "17"}, 0, "<x3:17>");  // the second is a string even when numeric
    expect_request({"pln", "4"}, 0, "<n4:>");
    expect_request({"pk", "5", "five"}, 0, "[5 five]");  // a termcap code as a user capability
    // Kind 2: a number and two strings.
    expect_request({"pfxl", "3", "label", "text"}, 0, "<3:label:text>");
    expect_request({"xl", "3", "a", "b", "c"}, 0, "[3 a b]");
}

TEST_F(CapqueryRequest, AKindsWordPrintedAsANumberIsItsNumber) {
    // Such a description would once print a stack address, new on every run.
    compile(
        "qe-numeric-keys|qe test terminal whose key strings print numbers,\n"
        "\tpfkey=<%p1%d:%p2%d>, pfloc=<%p2%d>, pfx=<%p2%x>, pln=<%p2%d|%p1%d>,\n"
        "\tpfxl=<%p1%d:%p2%d:%p3%s>,\n");
    const struct {
        std::vector<std::string> args;
        std::string out;
        // clang-format off
    } cases[] = {
        {{"pfkey", "1", "42"}, "<1:42>"},   {{"pfkey", "1", "word"}, "<1:0>"},
        {{"pfloc", "0", "0x10"}, "<16>"},   {{"pfx", "2", "255"}, "<ff>"},
        {{"pln", "7", "010"}, "<8|7>"},     {{"pfxl", "3", "9", "text"}, "<3:9:text>"},
    };
    // clang-format on
    for (const auto &c : cases) expect_request(c.args, 0, c.out, "qe-numeric-keys");
}

TEST_F(CapqueryRequest, ScriptRequestsLikeTheCommandLine) {
    const testkit::run_result result = run(
        {"-S"}, {"TERM=qe-base"}, "pfxl 3 label text\nu2 7 two 0x3 four\ncup\nu1 0x1f 010 -3\n");
    EXPECT_TRUE(exited_with(result, 0));
    EXPECT_EQ(result.out, "<3:label:text>(7)(two)(3)(four)\033[%i%p1%d;%p2%dH31|8|-3|0|0|0|0|0|0");
}

}  // namespace

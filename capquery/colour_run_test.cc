// capquery -C end to end: the verdict from the description's colors, RGB,
// Tc, setrgbf and setrgbb and from COLORTERM, with -v its source.
#include <gtest/gtest.h>

#include "capquery_fixture.h"

namespace {

using testkit::run_case;

// Most entries take colors#256 from qe-256 through use=, so a 24-bit verdict for them can only
// come from the capability they add. An entry's own capabilities win over those it takes in:
// qe-direct keeps 0x1000000 (16777216) over the 8 of qe-8, and RGB@ in qe-cancelled stops the RGB
// of qe-rgb from coming through, which leaves 256.
const char *const COLOUR_SOURCE =
    "qe-mono|no colours,\n\tcols#80,\n"
    "qe-8|eight colours,\n\tcolors#8, pairs#64,\n"
    "qe-256|256 colours,\n\tcolors#256, pairs#65536,\n"
    "qe-rgb|direct colour by RGB,\n\tRGB, use=qe-256,\n"
    "qe-rgb-number|RGB as a number,\n\tRGB#8, use=qe-256,\n"
    "qe-rgb-string|RGB as a string,\n\tRGB=8/8/8, use=qe-256,\n"
    "qe-tc|direct colour by Tc,\n\tTc, use=qe-256,\n"
    "qe-setrgb|direct colour strings,\n\tsetrgbf=\\E[38;2;%p1%d;%p2%d;%p3%dm,"
    " setrgbb=\\E[48;2;%p1%d;%p2%d;%p3%dm, use=qe-256,\n"
    "qe-setrgbf|one direct colour string,\n\tsetrgbf=\\E[38;2;%p1%d;%p2%d;%p3%dm, use=qe-256,\n"
    "qe-direct|direct colors,\n\tcolors#0x1000000, use=qe-8,\n"
    "qe-cancelled|RGB cancelled,\n\tRGB@, use=qe-rgb,\n";

class CapqueryColours : public testkit::capquery_run {
protected:
    // One compile puts all the entries in the database; each row then picks its own through TERM
    // or -T.
    void SetUp() override { compile(COLOUR_SOURCE); }
};

// The -v rows check the source line as well, which tells apart verdicts that are all "24-bit".
TEST_F(CapqueryColours, VerdictAndSource) {
    const std::string usage =
        "usage: capquery [-V] [-S] [-C] [-n] [-t] [-v] [-A form] [-T term] capname\n";
    // clang-format off
    testkit::expect_cases(db(), "capquery", {
        {"256 colours", {"-C"}, {"TERM=qe-256"}, "", 0, "256\n", ""},
        {"with its source", {"-C", "-v"}, {"TERM=qe-256"}, "", 0, "256\ncolors#256 in the description\n", ""},
        {"eight", {"-vC"}, {"TERM=qe-8"}, "", 0, "8\ncolors#8 in the description\n", ""},
        {"none", {"-C", "-v"}, {"TERM=qe-mono"}, "", 0, "0\nno colors in the description\n", ""},
        {"RGB", {"-C", "-v"}, {"TERM=qe-rgb"}, "", 0, "24-bit\nRGB in the description\n", ""},
        {"RGB as a number", {"-C", "-v"}, {"TERM=qe-rgb-number"}, "", 0, "24-bit\nRGB in the description\n", ""},
        {"RGB as a string", {"-C", "-v"}, {"TERM=qe-rgb-string"}, "", 0, "24-bit\nRGB in the description\n", ""},
        {"RGB cancelled", {"-C", "-v"}, {"TERM=qe-cancelled"}, "", 0, "256\ncolors#256 in the description\n", ""},
        {"Tc", {"-C", "-v"}, {"TERM=qe-tc"}, "", 0, "24-bit\nTc in the description\n", ""},
        {"setrgbf and setrgbb", {"-C", "-v"}, {"TERM=qe-setrgb"}, "", 0,
         "24-bit\nsetrgbf and setrgbb in the description\n", ""},
        {"setrgbf alone", {"-C", "-v"}, {"TERM=qe-setrgbf"}, "", 0, "256\ncolors#256 in the description\n", ""},
        {"direct colors", {"-C", "-v"}, {"TERM=qe-direct"}, "", 0,
         "24-bit\ncolors#16777216 in the description\n", ""},
        {"COLORTERM", {"-C", "-v"}, {"TERM=qe-8", "COLORTERM=truecolor"}, "", 0, "24-bit\nCOLORTERM=truecolor\n", ""},
        {"COLORTERM=24bit", {"-C"}, {"TERM=qe-mono", "COLORTERM=24bit"}, "", 0, "24-bit\n", ""},
        {"another COLORTERM", {"-C", "-v"}, {"TERM=qe-8", "COLORTERM=rxvt-xpm"}, "", 0,
         "8\ncolors#8 in the description\n", ""},
        {"-T", {"-C", "-T", "qe-rgb"}, {"TERM=qe-8"}, "", 0, "24-bit\n", ""},
        {"no operand with it", {"-C", "colors"}, {"TERM=qe-8"}, "", 1, "", usage},
        {"nor a script", {"-C", "-S"}, {"TERM=qe-8"}, "colors\n", 1, "", usage},
        {"-v alone", {"-v", "colors"}, {"TERM=qe-8"}, "", 1, "", usage},
    });
    // clang-format on
}

}  // namespace

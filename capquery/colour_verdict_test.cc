/*
 * Checks judge_colours alone, on facts made by hand, so no terminal, description or environment
 * variable takes part. Each row starts from described, which sets the colors number, and most pass
 * it through with to change a few more fields. Rows that set two sources at once fix which one
 * wins, and the expected source text shows which one did.
 */
#include "colour_verdict.h"

#include <gtest/gtest.h>

namespace {

using namespace capquery;

// A row: what is known, and the two lines of the verdict.
struct verdict_case {
    // Printed when a check fails, to tell the rows apart.
    const char *what;
    colour_facts facts;
    const char *colours;
    const char *source;
};

// The other fields keep their defaults: no RGB or Tc, no COLORTERM, and a terminal that was not
// asked.
colour_facts described(long colors) {
    colour_facts facts;
    facts.colors = colors;
    return facts;
}

// facts is a copy, so the shared xterm256 stays as it was for the next row. The lambdas capture
// nothing, which is what lets them convert to this plain function pointer.
colour_facts with(colour_facts facts, void (*change)(colour_facts &)) {
    change(facts);
    return facts;
}

// The numbers sit on both sides of the limit: 16777216 is "24-bit", while 16777215 is still
// printed as a number. colors#0 and a missing colors both give "0" and differ only in their
// source.
TEST(ColourVerdict, EachSourceInItsOrder) {
    const colour_facts xterm256 = described(256);
    // clang-format off
    const verdict_case cases[] = {
        {"colors alone", xterm256, "256", "colors#256 in the description"},
        {"eight", described(8), "8", "colors#8 in the description"},
        {"none", described(-1), "0", "no colors in the description"},
        {"colors#0", described(0), "0", "colors#0 in the description"},
        {"direct colors", described(DIRECT_COLOURS), "24-bit", "colors#16777216 in the description"},
        {"just below direct", described(DIRECT_COLOURS - 1), "16777215", "colors#16777215 in the description"},
        {"RGB", with(xterm256, [](colour_facts &f) { f.rgb = true; }), "24-bit", "RGB in the description"},
        {"Tc", with(xterm256, [](colour_facts &f) { f.tc = true; }), "24-bit", "Tc in the description"},
        {"RGB before Tc", with(xterm256, [](colour_facts &f) { f.rgb = f.tc = true; }), "24-bit",
         "RGB in the description"},
        {"setrgbf and setrgbb", with(xterm256, [](colour_facts &f) { f.setrgbf = f.setrgbb = true; }),
         "24-bit", "setrgbf and setrgbb in the description"},
        {"setrgbf alone", with(xterm256, [](colour_facts &f) { f.setrgbf = true; }), "256",
         "colors#256 in the description"},
        {"setrgbb alone", with(xterm256, [](colour_facts &f) { f.setrgbb = true; }), "256",
         "colors#256 in the description"},
        {"COLORTERM=truecolor", with(xterm256, [](colour_facts &f) { f.colorterm = "truecolor"; }), "24-bit",
         "COLORTERM=truecolor"},
        {"COLORTERM=24bit", with(described(8), [](colour_facts &f) { f.colorterm = "24bit"; }), "24-bit",
         "COLORTERM=24bit"},
        {"COLORTERM before RGB", with(xterm256, [](colour_facts &f) { f.colorterm = "24bit"; f.rgb = true; }),
         "24-bit", "COLORTERM=24bit"},
        {"another COLORTERM says nothing", with(xterm256, [](colour_facts &f) { f.colorterm = "yes"; }), "256",
         "colors#256 in the description"},
        {"an empty COLORTERM", with(xterm256, [](colour_facts &f) { f.colorterm = ""; }), "256",
         "colors#256 in the description"},
        {"COLORTERM's case counts", with(xterm256, [](colour_facts &f) { f.colorterm = "TrueColor"; }), "256",
         "colors#256 in the description"},
        // The terminal's own answers.
        {"the terminal knows RGB", with(described(8), [](colour_facts &f) { f.rgb_answer = terminal_says::known; }),
         "24-bit", "the terminal's answer for RGB"},
        {"its RGB before COLORTERM", with(xterm256, [](colour_facts &f) {
             // Both sources would give 24-bit, so only the source text shows that the terminal's
             // answer is looked at first.
             f.rgb_answer = terminal_says::known; f.colorterm = "truecolor"; }),
         "24-bit", "the terminal's answer for RGB"},
        {"an RGB it does not know says nothing", with(xterm256, [](colour_facts &f) {
             // A refusal is not evidence against direct colour; it just leaves the decision to the
             // later sources.
             f.rgb_answer = terminal_says::unknown; }), "256", "colors#256 in the description"},
        {"nor does silence", with(xterm256, [](colour_facts &f) {
             f.rgb_answer = f.colors_answer = terminal_says::silent; }), "256", "colors#256 in the description"},
        {"its colors before the description's", with(described(8), [](colour_facts &f) {
             // For a number below the direct limit the terminal still beats the description: 256
             // replaces 8.
             f.colors_answer = terminal_says::known; f.colors_value = "256"; }),
         "256", "the terminal's answer for colors"},
        {"its direct colors", with(described(8), [](colour_facts &f) {
             f.colors_answer = terminal_says::known; f.colors_value = "16777216"; }),
         "24-bit", "the terminal's answer for colors (16777216)"},
        {"its colors after the description's RGB", with(xterm256, [](colour_facts &f) {
             // Here the terminal's 88 loses, as a plain number is used only after every sign of
             // direct colour has failed.
             f.rgb = true; f.colors_answer = terminal_says::known; f.colors_value = "88"; }),
         "24-bit", "RGB in the description"},
        {"its colors without a description's", with(described(-1), [](colour_facts &f) {
             f.colors_answer = terminal_says::known; f.colors_value = "16"; }),
         "16", "the terminal's answer for colors"},
        // A value that is no number is passed over.
        {"colors not a number", with(described(8), [](colour_facts &f) {
             // The state is known but the text gives no number, so the description's 8 decides.
             f.colors_answer = terminal_says::known; f.colors_value = "lots"; }),
         "8", "colors#8 in the description"},
        {"colors empty", with(described(8), [](colour_facts &f) {
             // An empty value must not be read as 0, which would turn eight colours into none.
             f.colors_answer = terminal_says::known; f.colors_value = ""; }),
         "8", "colors#8 in the description"},
        {"colors too long", with(described(8), [](colour_facts &f) {
             // Twenty-two digits would overflow a long; the value is dropped for its length before
             // it is converted.
             f.colors_answer = terminal_says::known; f.colors_value = "9999999999999999999999"; }),
         "8", "colors#8 in the description"},
        {"a value when unknown is not read", with(described(8), [](colour_facts &f) {
             // The text is a good number, but the state says the name is unknown, so 256 must not
             // replace 8.
             f.colors_answer = terminal_says::unknown; f.colors_value = "256"; }),
         "8", "colors#8 in the description"},
    };
    // clang-format on
    for (const verdict_case &c : cases) {
        // The checks below do not stop the loop, so one run reports every row that fails.
        const colour_verdict verdict = judge_colours(c.facts);
        EXPECT_EQ(verdict.colours, c.colours) << c.what;
        EXPECT_EQ(verdict.source, c.source) << c.what;
    }
}

}  // namespace

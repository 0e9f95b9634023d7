/*
 * Gathers what is known about colour into a colour_facts and turns it into a verdict with its
 * source. described_colours fills in the description's part and COLORTERM, ask_colour_answers may
 * then add the terminal's replies, and judge_colours reads the facts without asking anything
 * itself. The description has to be loaded before the first step, since the lookups go through the
 * library.
 */
#include "colour_verdict.h"

#include <cstdlib>
#include <cstring>

#include "library/terminfo.h"
#include "terminal_request.h"

namespace capquery {

namespace {

// A decimal number of at most nine digits (colors of 2^24 take eight), or -1.
long decimal_value(const std::string &text) {
    // Nine digits at most make 999999999, which fits even a 32-bit long, so the sum below cannot
    // overflow.
    constexpr size_t MAX_DIGITS = 9;
    // Without the empty test an empty answer would come out as 0 colours.
    if (text.empty() || text.size() > MAX_DIGITS) return -1;
    long value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

bool names_direct_colour(const char *colorterm) {
    // The null test comes first because strcmp must not be given null.
    return colorterm != nullptr &&
           (strcmp(colorterm, "truecolor") == 0 || strcmp(colorterm, "24bit") == 0);
}

bool present_string(const char *name) {
    const char *value = ti::get_string(name);
    return !ti::no_such_string(value) && !ti::is_absent_string(value);
}

colour_verdict direct(const std::string &source) { return {"24-bit", source}; }

}  // namespace

colour_facts described_colours() {
    colour_facts facts;
    facts.colors = ti::get_number("colors");
    // Every negative result becomes -1, the one mark for "no number".
    if (facts.colors < 0) facts.colors = -1;
    // RGB is a boolean in most descriptions, a number or a string in some.
    const char *rgb_string = ti::get_string("RGB");
    // A number counts from 0 up, so even RGB#0 means direct colour.
    facts.rgb = ti::get_flag("RGB") == 1 || ti::get_number("RGB") >= 0 ||
                (!ti::no_such_string(rgb_string) && !ti::is_absent_string(rgb_string));
    facts.tc = ti::get_flag("Tc") == 1;
    facts.setrgbf = present_string("setrgbf");
    facts.setrgbb = present_string("setrgbb");
    // This points into the environment, so the facts must be used before COLORTERM is changed.
    facts.colorterm = getenv("COLORTERM");
    return facts;
}

namespace {

terminal_says said(const qe::capability_answer &answer) {
    switch (answer.state) {
        case qe::capability_state::known: return terminal_says::known;
        case qe::capability_state::unknown: return terminal_says::unknown;
        case qe::capability_state::silent: break;
    }
    return terminal_says::silent;
}

}  // namespace

void ask_colour_answers(colour_facts *facts) {
    // The answers are read by position, so the indexes below follow the order of this list.
    const terminal_batch batch = ask_capabilities({"RGB", "colors"});
    facts->rgb_answer = said(batch.answers[0]);
    facts->colors_answer = said(batch.answers[1]);
    // Copied whatever the state; judge_colours reads it only when the state is known.
    facts->colors_value = batch.answers[1].value;
}

colour_verdict judge_colours(const colour_facts &facts) {
    const long answered =
        facts.colors_answer == terminal_says::known ? decimal_value(facts.colors_value) : -1;
    if (facts.rgb_answer == terminal_says::known) return direct("the terminal's answer for RGB");
    if (answered >= DIRECT_COLOURS)
        return direct("the terminal's answer for colors (" + std::to_string(answered) + ")");
    if (names_direct_colour(facts.colorterm))
        return direct(std::string("COLORTERM=") + facts.colorterm);
    if (facts.rgb) return direct("RGB in the description");
    if (facts.tc) return direct("Tc in the description");
    if (facts.setrgbf && facts.setrgbb) return direct("setrgbf and setrgbb in the description");
    const std::string colors = std::to_string(facts.colors);
    if (facts.colors >= DIRECT_COLOURS) return direct("colors#" + colors + " in the description");
    // A smaller answer waits until here so that it cannot hide direct colour: 88 from the terminal
    // with RGB in the description is still 24-bit.
    if (answered >= 0) return {std::to_string(answered), "the terminal's answer for colors"};
    if (facts.colors >= 0) return {colors, "colors#" + colors + " in the description"};
    return {"0", "no colors in the description"};
}

void write_colour_verdict(FILE *out, const colour_verdict &verdict, bool verbose) {
    fprintf(out, "%s\n", verdict.colours.c_str());
    if (verbose) fprintf(out, "%s\n", verdict.source.c_str());
}

}  // namespace capquery

// The colour verdict (-C): how many colours the terminal shows, and whether
// 24-bit colour works, from what the description, the environment and,
// when asked, the terminal itself say. The first source in this order that
// speaks decides:
//
//   1. the terminal's XTGETTCAP answer for RGB: known gives 24-bit;
//   2. its answer for colors, when it is 16777216 (2^24) or more: 24-bit;
//   3. COLORTERM of truecolor or 24bit: 24-bit (emulators set it; it is
//      lost over ssh and sudo, so its absence says nothing);
//   4. the description's RGB (a boolean, number or string: direct colour);
//   5. its Tc (a boolean some descriptions carry for the same);
//   6. its setrgbf and setrgbb, both present;
//   7. its colors, when 16777216 or more: 24-bit;
//   8. the terminal's answer for colors: that number;
//   9. the description's colors: that number;
//  10. none of them: 0, no colours.
#pragma once

#include <cstdio>
#include <string>

namespace capquery {

// The least number of colours that is direct (24-bit) colour.
constexpr long DIRECT_COLOURS = 1L << 24;

// What the terminal said to XTGETTCAP for a name, when it was asked.
enum class terminal_says {
    not_asked,
    known,    // it knows the name (its value in the answer's text)
    unknown,  // it said it does not know the name
    silent,   // no answer
};

struct colour_facts {
    long colors = -1;      // the description's colors; negative when absent
    bool rgb = false;      // the description has RGB, of any kind
    bool tc = false;       // the description's Tc is set
    bool setrgbf = false;  // present, not cancelled
    bool setrgbb = false;
    const char *colorterm = nullptr;  // COLORTERM, or null when unset
    terminal_says rgb_answer = terminal_says::not_asked;
    terminal_says colors_answer = terminal_says::not_asked;
    std::string colors_value;  // the terminal's value for colors, when known
};

struct colour_verdict {
    std::string colours;  // "24-bit", or the number: "256", "8", "0"
    std::string source;   // what decided it, e.g. "COLORTERM=truecolor"
};

// The description's part of the facts (the loaded description, through
// the library) and COLORTERM; the terminal's part is left not asked.
colour_facts described_colours();

// The terminal's part: its XTGETTCAP answers for RGB and colors, asked in
// one batch (terminal_request.h).
void ask_colour_answers(colour_facts *facts);

// The verdict by the order above. A colors value of the terminal's that is
// no decimal number (or is too large) is passed over as if unanswered.
colour_verdict judge_colours(const colour_facts &facts);

// The verdict on standard output: its first line, then with `verbose` the
// source on a second.
void write_colour_verdict(FILE *out, const colour_verdict &verdict, bool verbose);

}  // namespace capquery

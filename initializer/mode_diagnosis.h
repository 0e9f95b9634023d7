// Reset's diagnosis: before resetting, the terminal is asked which of the
// modes a crashed program leaves on were on (DECRQM, ESC [ ? mode $ p, for
// each, and ESC [ ? u for the keyboard protocol's flags), and the answer is
// told in plain words, one line a mode. The questions and the reading are
// the terminal query module's; this one writes the questions and reads
// the replies.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace varn {

// One mode asked about and what it is called.
struct diagnosed_mode {
    int number;
    const char *words;
};

extern const diagnosed_mode DIAGNOSED_MODES[];
extern const size_t DIAGNOSED_MODE_COUNT;

// The questions, in one string: a mode report request for each mode, then
// the keyboard flags request.
std::string diagnosis_questions();

// The lines for the replies a terminal sent before its device attributes
// answer: "mouse reporting (1003) was on" for each mode it reports set (the
// cursor, whose usual state is shown, when it reports it hidden), and the
// keyboard protocol's flags when not 0. Nothing for modes reported off; "the
// terminal did not answer" when no reply to the questions is among them.
std::vector<std::string> diagnosis_lines(const std::string &replies);

// Asks the controlling terminal and returns the lines; "there is no terminal
// to ask" without one, and "the terminal did not answer" when its answers
// did not come within the wait.
std::vector<std::string> diagnose_terminal();

}  // namespace varn

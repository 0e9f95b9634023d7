/*
 * Pins the exact question string and the lines made from given replies. The replies are written by
 * hand and passed straight to diagnosis_lines, so no terminal takes part.
 */
#include "mode_diagnosis.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace varn;

TEST(ModeDiagnosis, AsksEveryModeThenTheKeyboardFlags) {
    // The expected string is spelled out, so adding, removing or reordering an entry of
    // DIAGNOSED_MODES fails here until this is updated too.
    EXPECT_EQ(diagnosis_questions(),
              "\033[?1$p\033[?25$p\033[?66$p\033[?1000$p\033[?1002$p\033[?1003$p\033[?1004$p"
              "\033[?1006$p\033[?1049$p\033[?2004$p\033[?2026$p\033[?u");
}

// An empty list and the no-answer line are different results. 2004;3 is an answer that yields no
// line, while 1000;1;1 and a lone 1000 have three parameters and one, fail the two-parameter check
// and count as no answer. The order case sends 2026 before 1 and expects 1 first, as in the table.
TEST(ModeDiagnosis, OneLineForEachModeThatWasOn) {
    struct diagnosis_case {
        const char *what;
        std::string replies;
        std::vector<std::string> lines;
    };
    // clang-format off
    const diagnosis_case cases[] = {
        {"no replies", "", {"the terminal did not answer"}},
        {"only other replies", "\033[>84;0;0c\033P>|tmux 3.3a\033\\", {"the terminal did not answer"}},
        {"everything off", "\033[?1;2$y\033[?25;1$y\033[?1003;2$y\033[?0u", {}},
        {"mouse and paste on", "\033[?1003;1$y\033[?2004;1$y\033[?1049;2$y",
         {"mouse reporting (1003) was on", "bracketed paste (2004) was on"}},
        {"in the table's order", "\033[?2026;1$y\033[?1;1$y",
         {"application cursor keys (1) was on", "synchronized output (2026) was on"}},
        {"the cursor hidden", "\033[?25;2$y", {"the cursor (25) was hidden"}},
        {"not recognized, permanently set", "\033[?1049;0$y\033[?2004;3$y", {}},
        {"keyboard flags", "\033[?1049;1$y\033[?5u",
         {"the alternate screen (1049) was on", "the keyboard protocol (flags 5) was on"}},
        {"keyboard flags alone", "\033[?0u", {}},
        {"a mode not asked about", "\033[?7;1$y", {}},
        {"the first report of a mode counts", "\033[?1000;1$y\033[?1000;2$y",
         {"mouse button reporting (1000) was on"}},
        {"garbage between", "x\033[?1000;1$\n\033[?1002;1$yz\377",
         {"mouse drag reporting (1002) was on"}},
        {"reports of the wrong shape", "\033[?1000;1;1$y\033[?1000$y", {"the terminal did not answer"}},
    };
    // clang-format on
    for (const diagnosis_case &c : cases) EXPECT_EQ(diagnosis_lines(c.replies), c.lines) << c.what;
}

}  // namespace

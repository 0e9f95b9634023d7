// End to end: reset -D on a scripted terminal that answers, answers late,
// answers garbage or never answers. The questions go to the controlling
// terminal, the lines of the diagnosis to standard error, and no answer is
// left behind for the shell to read.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "varn_fixture.h"

namespace {

using namespace testkit;

const char *const DIAGNOSIS_SOURCE =
    "qe-ecma|ECMA-48 test terminal,\n\tcols#80, lines#24, clear=\\E[H\\E[2J,\n";

const char *const QUESTIONS =
    "\033[?1$p\033[?25$p\033[?66$p\033[?1000$p\033[?1002$p\033[?1003$p\033[?1004$p"
    "\033[?1006$p\033[?1049$p\033[?2004$p\033[?2026$p\033[?u\033[c";

const char *const DEVICE_ATTRIBUTES = "\033[?62;22c";

// What the terminal showed after the block: the diagnosis, a line each.
std::string lines_after_block(const std::string &tty) {
    const size_t end = tty.rfind("\033[0 q");
    return end == std::string::npos ? tty : tty.substr(end + 5);
}

TEST(VarnDiagnosis, ScriptedTerminal) {
    varn_database db(DIAGNOSIS_SOURCE);
    const std::string flood(5000, 'x');
    struct diagnosis_case {
        const char *what;
        std::vector<terminal_reply> replies;
        std::string lines;   // after the block, on standard error
        std::string unread;  // left for the shell
    };
    // clang-format off
    const diagnosis_case cases[] = {
        {"answers", {{"\033[c", std::string("\033[?1003;1$y\033[?1049;1$y\033[?25;2$y\033[?1u") + DEVICE_ATTRIBUTES, 0}},
         "the cursor (25) was hidden\r\nmouse reporting (1003) was on\r\n"
         "the alternate screen (1049) was on\r\nthe keyboard protocol (flags 1) was on\r\n", ""},
        {"answers, everything off", {{"\033[c", std::string("\033[?1003;2$y\033[?0u") + DEVICE_ATTRIBUTES, 0}},
         "", ""},
        {"answers only the end marker", {{"\033[c", DEVICE_ATTRIBUTES, 0}},
         "the terminal did not answer\r\n", ""},
        {"answers late", {{"\033[c", std::string("\033[?1003;1$y") + DEVICE_ATTRIBUTES, 200}},
         "the terminal did not answer\r\n", ""},
        {"answers garbage", {{"\033[c", std::string("\033[?1003;1;\n$y\033[?2004;1$$y\033P>|x\033\\\377\033[?1000;1$y") + DEVICE_ATTRIBUTES, 0}},
         "mouse button reporting (1000) was on\r\n", ""},
        {"floods without an end", {{"\033[c", flood, 0}},
         "the terminal did not answer\r\n", ""},
        {"never answers", {}, "the terminal did not answer\r\n", ""},
        {"never answers, and the user types", {{"\033[c", "ls\r", 60}},
         "the terminal did not answer\r\n", ""},
    };
    // clang-format on
    for (const diagnosis_case &c : cases) {
        // reset -b -D: the block-only form touches no line settings, so the
        // line afterwards shows that the query put its own back.
        run_options options = varn_run_options("reset", db, {"-b", "-D"}, "qe-ecma");
        options.tty_replies = c.replies;
        run_result r = run_program(options);
        EXPECT_EQ(r.exit_status, 0) << c.what;
        EXPECT_EQ(r.tty.rfind(QUESTIONS, 0), 0u) << c.what << ": the questions come first";
        EXPECT_EQ(printable(lines_after_block(r.tty)), printable(c.lines)) << c.what;
        EXPECT_EQ(printable(r.tty_unread), printable(c.unread)) << c.what;
        expect_modes(r.final_modes, sane_modes(), c.what);
    }
}

// The reading ends at the end marker: what the user types afterwards is
// the shell's, even while reset still pauses.
TEST(VarnDiagnosis, TheReadingEndsAtTheEndMarker) {
    varn_database db(DIAGNOSIS_SOURCE);
    run_options options = varn_run_options("reset", db, {"-D", "-Q"}, "qe-ecma");
    options.tty_replies = {{"\033[c", DEVICE_ATTRIBUTES, 0}, {"\033[c", "ls\r", 60}};
    run_result r = run_program(options);
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_EQ(printable(r.tty_unread), printable("ls\n"));  // as the line reads it
    EXPECT_NE(r.tty.find("the terminal did not answer\r\n"), std::string::npos) << printable(r.tty);
}

// Without a controlling terminal there is nobody to ask, and nothing is.
TEST(VarnDiagnosis, NoTerminalToAsk) {
    varn_database db(DIAGNOSIS_SOURCE);
    run_result r = run_program(db.options("reset", {"-b", "-D"}, {"TERM=qe-ecma"}));
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_EQ(r.err.find("\033[c"), std::string::npos);
    EXPECT_EQ(lines_after_block(r.err), "there is no terminal to ask\n");
}

}  // namespace

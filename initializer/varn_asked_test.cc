// End to end: varn -t asks a scripted terminal what it is when TERM is
// unset, empty or dumb, and prints -q and -s with the best type that loads.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "hex_text.h"
#include "tmux_pane.h"
#include "varn_fixture.h"

namespace {

using namespace testkit;

const char *const ASKED_SOURCE =
    "qe-emu|an emulator that names itself,\n\tcols#80,\n"
    "xterm-256color|fixture xterm with 256 colours,\n\tcols#80,\n"
    "tmux-256color|fixture tmux,\n\tcols#80,\n";

const std::string TN_QUESTION = "\033P+q544E\033\\";
const std::string QUESTIONS = TN_QUESTION + "\033[>q\033[>c\033[c";
const std::string DA1 = "\033[c";
const std::string DA1_ANSWER = "\033[?62;22c";

std::string tn_answer(const std::string &name) {
    return "\033P1+r544E=" + hex_text(name, true) + "\033\\";
}
std::string version_answer(const std::string &text) { return "\033P>|" + text + "\033\\"; }

struct asked_case {
    std::string what;
    std::vector<std::string> args;
    std::vector<std::string> env;  // TERM and the like
    std::vector<terminal_reply> replies;
    std::string out;
    std::string said;  // the warning on the terminal, "" for none
    bool asked = true;
};

// The type the prompt-free run falls to when nothing is asked: TERM unset
// gives the system's terminal-type file or "unknown".
bool system_has_terminal_type_file() {
    struct stat info;
    return stat("/etc/ttytype", &info) == 0 || stat("/etc/ttys", &info) == 0;
}

TEST(VarnAsked, TheTerminalSaysWhatItIs) {
    if (system_has_terminal_type_file()) GTEST_SKIP() << "the system names terminal types";
    varn_database db(ASKED_SOURCE);
    const std::string kitty_rule = "family rule xterm-kitty -> kitty -> xterm-256color";
    // clang-format off
    const asked_case cases[] = {
        {"its own name", {"-t", "-q"}, {}, {{TN_QUESTION, tn_answer("qe-emu"), 0}, {DA1, DA1_ANSWER, 0}},
         "qe-emu\n", "varn: the terminal says what it is (TN qe-emu): using qe-emu\r\n"},
        {"a name of a family", {"-t", "-Q", "-s"}, {}, {{TN_QUESTION, tn_answer("xterm-kitty"), 0}, {DA1, DA1_ANSWER, 0}},
         "TERM=xterm-256color;\n",
         "varn: the terminal says what it is (TN xterm-kitty, " + kitty_rule + "): using xterm-256color\r\n"},
        {"its XTVERSION name", {"-t", "-q"}, {}, {{"\033[>q", version_answer("tmux 3.3a"), 0}, {DA1, DA1_ANSWER, 0}},
         "tmux-256color\n", "varn: the terminal says what it is (XTVERSION tmux 3.3a): using tmux-256color\r\n"},
        {"TN before XTVERSION", {"-t", "-q"}, {"TERM=dumb"},
         {{TN_QUESTION, tn_answer("qe-emu"), 0}, {"\033[>q", version_answer("tmux 3.3a"), 0}, {DA1, DA1_ANSWER, 0}},
         "qe-emu\n", "varn: the terminal says what it is (TN qe-emu): using qe-emu\r\n"},
        {"TERM empty", {"-t", "-q"}, {"TERM="}, {{TN_QUESTION, tn_answer("qe-emu"), 0}, {DA1, DA1_ANSWER, 0}},
         "qe-emu\n", "varn: the terminal says what it is (TN qe-emu): using qe-emu\r\n"},
        // When the answers give nothing, the type is found as without -t.
        {"nothing said", {"-t", "-q"}, {}, {{DA1, DA1_ANSWER, 0}}, "unknown\n",
         "varn: the terminal does not say what it is\r\n"},
        {"never answered", {"-t", "-q"}, {}, {}, "unknown\n", "varn: the terminal does not say what it is\r\n"},
        // After the 150 ms wait, within the 100 ms that drain what comes late.
        {"late", {"-t", "-q"}, {}, {{TN_QUESTION, tn_answer("qe-emu"), 175}, {DA1, DA1_ANSWER, 175}}, "unknown\n",
         "varn: the terminal does not say what it is\r\n"},
        {"garbage", {"-t", "-q"}, {}, {{TN_QUESTION, "\033P1+r544E=zz\033\\\033P>|\x01\033\\", 0}, {DA1, DA1_ANSWER, 0}},
         "unknown\n", "varn: the terminal does not say what it is\r\n"},
        {"over-long", {"-t", "-q"}, {}, {{TN_QUESTION, std::string(9000, 'x'), 0}, {DA1, DA1_ANSWER, 0}},
         "unknown\n", "varn: the terminal does not say what it is\r\n"},
        {"a name no type fits", {"-t", "-q"}, {"TERM=dumb"}, {{TN_QUESTION, tn_answer("qe-none"), 0}, {DA1, DA1_ANSWER, 0}},
         "dumb\n", "varn: no type that loads fits what the terminal says (TN qe-none)\r\n"},
        {"a name holding a C1 control is none", {"-t", "-q"}, {"TERM=dumb"},
         {{TN_QUESTION, tn_answer("qe-\xc2\x9b" "2J"), 0}, {DA1, DA1_ANSWER, 0}},
         "dumb\n", "varn: the terminal does not say what it is\r\n"},
        // Not asked: a TERM that says something, an operand, or no -t.
        {"TERM set", {"-t", "-q"}, {"TERM=qe-bs"}, {{TN_QUESTION, tn_answer("qe-emu"), 0}}, "qe-bs\n", "", false},
        {"an operand", {"-t", "-q", "qe-tabs"}, {}, {{TN_QUESTION, tn_answer("qe-emu"), 0}}, "qe-tabs\n", "", false},
        {"without -t", {"-q"}, {}, {{TN_QUESTION, tn_answer("qe-emu"), 0}}, "unknown\n", "", false},
    };
    // clang-format on
    for (const asked_case &c : cases) {
        run_options options = varn_run_options("varn", db, c.args, "");
        options.env.insert(options.env.end(), c.env.begin(), c.env.end());
        options.tty_replies = c.replies;
        const run_result r = run_program(options);
        EXPECT_TRUE(exited_with(r, 0)) << c.what;
        EXPECT_EQ(r.out, c.out) << c.what;
        const std::string asked = c.asked ? QUESTIONS : "";
        EXPECT_EQ(printable(r.tty), printable(asked + c.said)) << c.what;
        EXPECT_EQ(r.tty_unread, "") << c.what;
    }
}

// What a login script does with it: eval "$(varn -t -s -Q)" gives the
// shell a TERM that loads.
TEST(VarnAsked, EvalInTheShell) {
    varn_database db(ASKED_SOURCE);
    for (const char *shell : {"/bin/sh", "/bin/bash"}) {
        run_options options = varn_run_options("varn", db, {}, "");
        options.program = shell;
        options.args = {"-c", "eval \"$(\"$0\" -t -s -Q)\" && printf '[%s]' \"$TERM\"",
                        program_path("varn")};
        options.env.push_back(std::string("SHELL=") + shell);
        options.env.push_back("TERM=dumb");
        options.tty_replies = {{TN_QUESTION, tn_answer("xterm-kitty"), 0}, {DA1, DA1_ANSWER, 0}};
        const run_result r = run_program(options);
        EXPECT_TRUE(exited_with(r, 0)) << shell;
        EXPECT_EQ(r.out, "[xterm-256color]") << shell;
    }
}

// In a tmux pane with TERM unset: tmux answers XTVERSION for itself (and
// not XTGETTCAP), which gives tmux-256color.
TEST(VarnAsked, InsideTmuxTheAnswerIsTmux) {
    varn_database db(ASKED_SOURCE);
    pane_options options;
    options.env = {"VARN=" + program_path("varn"), "TERMINFO=" + db.path()};
    tmux_pane pane(options);
    REQUIRE_PANE(pane);
    ASSERT_TRUE(
        pane.run_script("unset TERM\neval \"$(\"$VARN\" -t -s -Q -I)\"\n"
                        "printf '[%s]\\n' \"$TERM\"\n"))
        << join_rows(pane.screen());
    const std::vector<std::string> rows = pane.screen();
    ASSERT_GE(rows.size(), 2u) << join_rows(rows);
    EXPECT_EQ(rows[0].rfind("varn: the terminal says what it is (XTVERSION tmux ", 0), 0u)
        << join_rows(rows);
    const std::string tail = "): using tmux-256color";
    EXPECT_EQ(rows[0].substr(rows[0].size() - tail.size()), tail) << join_rows(rows);
    EXPECT_EQ(rows[1], "[tmux-256color]") << join_rows(rows);
    pane.release();
}

}  // namespace

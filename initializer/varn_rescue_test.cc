// On a real terminal: reset in a tmux pane that a program left raw, on
// every path, success or failure. The pane's own `stty -a` shows the line
// afterwards, and the pane's shell must then take a command as usual.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <signal.h>

#include <cstdio>

#include "run_program.h"
#include "tmux_pane.h"
#include "varn_fixture.h"

namespace {

using namespace testkit;

// Single quotes for /bin/sh.
std::string shell_word(const std::string &word) {
    std::string out = "'";
    for (char c : word) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// What `stty -a` showed: the flags as words ("icanon", "-opost") and the
// control characters by name ("intr" to "^C").
struct line_report {
    std::set<std::string> flags;
    std::map<std::string, std::string> chars;
};

line_report read_stty(const std::vector<std::string> &rows) {
    std::vector<std::string> words;
    for (const std::string &row : rows) {
        std::string word;
        for (char c : row + " ") {
            if (c == ' ' || c == ';') {
                if (!word.empty()) words.push_back(word);
                word.clear();
            } else {
                word += c;
            }
        }
    }
    line_report report;
    for (size_t i = 0; i < words.size(); ++i) {
        if (i + 2 < words.size() && words[i + 1] == "=") {
            report.chars[words[i]] = words[i + 2];
            i += 2;
        } else {
            report.flags.insert(words[i]);
        }
    }
    return report;
}

// What a line that works has, whatever state it came in: canonical input
// with echo and signals, ^W, ^V and ^R (IEXTEN), CR to NL on input, output
// processing with NL to CR NL, flow control, no stray conversions.
const char *const WORKING_FLAGS[] = {
    "icanon",  "isig",    "echo",    "echoe",   "echok",  "echoctl", "echoke",  "iexten",
    "opost",   "onlcr",   "icrnl",   "ixon",    "brkint", "imaxbel", "-inlcr",  "-igncr",
    "-istrip", "-ixoff",  "-ixany",  "-parmrk", "-inpck", "-ocrnl",  "-onlret", "-olcuc",
    "-echonl", "-noflsh", "-tostop", "cs8",     "cread",  "-cstopb",
};

void expect_working_line(const line_report &line, const std::string &context) {
    for (const char *flag : WORKING_FLAGS) {
        EXPECT_EQ(line.flags.count(flag), 1u) << context << ": " << flag;
    }
}

// The entries the cases run reset with besides the usual ones; only
// qe-emulator, of a terminal emulator, sends strings that clear the pane.
const char *const PANE_SOURCE =
    "qe-emulator|ECMA-48 terminal emulator with a full reset,\n"
    "\tcols#120, lines#40, clear=\\E[H\\E[2J, cup=\\E[%i%p1%d;%p2%dH, rs1=\\Ec,\n"
    "qe-norf|reset file missing,\n\tcols#80, lines#24, rf=/nonexistent/qe-reset-file,\n"
    // Its reset string shows that the pause has begun.
    "qe-mark|reset string of plain text,\n\tcols#80, lines#24, rs2=<pausing>,\n";

// The script of a case: `spoil` leaves the line raw, then reset runs for
// `term` with `args`, its status is shown, and stty -a shows the line.
std::string reset_after(const std::string &spoil, const std::string &term,
                        const std::string &args = "-Q") {
    return spoil + "\nTERM=" + term + " \"$RESET\" " + args +
           "; printf 'status %s\\n' \"$?\"\nstty -a\n";
}

pane_options pane_for(const varn_database &db) {
    pane_options options;
    options.columns = 120;
    options.rows = 40;
    options.env = {db.terminfo()};
    return options;
}

// A fresh pane of 120 by 40 whose TERMINFO is the fixture database; its
// scripts find the build tree's reset in $RESET.
class VarnInPane : public ::testing::Test {
protected:
    VarnInPane() : pane_(pane_for(db_)) {}

    void SetUp() override { REQUIRE_PANE(pane_); }

    // Runs `body` from the pane's shell on a cleared screen; `during`, when
    // given, acts on the pane meanwhile (keys at a prompt or in the pause).
    // The screen once the body has finished and the shell has its prompt back.
    std::vector<std::string> run(const std::string &body,
                                 const std::function<void(const tmux_pane &)> &during = {}) {
        const std::string script =
            "printf '\\033[H\\033[2J'\nRESET=" + shell_word(program_path("reset")) + "\n" + body;
        const std::string path = pane_.dir().write_file("case.sh", script);
        pane_.type("sh " + shell_word(path) + "; " + pane_.done_command());
        pane_.send_keys("Enter");
        if (during) during(pane_);
        EXPECT_TRUE(pane_.wait_done()) << join_rows(pane_.screen());
        return pane_.screen();
    }

    // The pane's shell takes a typed line: the tty's echo shows it, the
    // command runs, and word erase (^W, which needs IEXTEN) works.
    void expect_working_shell(const std::string &context) const {
        pane_.type("bad");
        pane_.send_keys("C-w");
        pane_.type("echo good$((6*7))");
        pane_.send_keys("Enter");
        EXPECT_TRUE(pane_.wait_for_text("good42")) << context << "\n" << join_rows(pane_.screen());
        EXPECT_EQ(join_rows(pane_.screen()).find("bad"), std::string::npos)
            << context << "\n"
            << join_rows(pane_.screen());
    }

    // The screen holds `text`, and stty -a in it shows a working line; then
    // the shell works.
    void expect_repaired(const std::vector<std::string> &rows, const std::string &text,
                         const std::string &context) const {
        EXPECT_NE(join_rows(rows).find(text), std::string::npos) << context << "\n"
                                                                 << join_rows(rows);
        expect_working_line(read_stty(rows), context);
        expect_working_shell(context);
    }

    // reset asks for a type that does not load; `key` answers; the screen
    // then shows `shown` after the message.
    void expect_prompt_answered_by(const char *key, const std::string &shown) {
        const std::vector<std::string> rows =
            run(reset_after("trap : INT\nstty raw -echo", "qe-nosuch"), [&](const tmux_pane &pane) {
                EXPECT_TRUE(pane.wait_for_text("Terminal type?")) << join_rows(pane.screen());
                pane.send_keys(key);
            });
        expect_repaired(rows, "reset: unknown terminal type qe-nosuch\n" + shown, key);
    }

    // Types `line` at the pane's shell, ended with control-J as one types
    // blind on a raw line, then a marker command; waits for its output.
    void type_blind(const std::string &line) const {
        pane_.type(line);
        pane_.send_keys("C-j");
        pane_.type("echo DONE''MARK");
        pane_.send_keys("C-j");
        EXPECT_TRUE(pane_.wait_for_text("DONEMARK")) << line << "\n" << join_rows(pane_.screen());
    }

    // stty -a at the pane's shell; the screen once it has run.
    std::vector<std::string> stty_at_prompt() const {
        pane_.type("stty -a; echo END''MARK");
        pane_.send_keys("C-j");
        EXPECT_TRUE(pane_.wait_for_text("ENDMARK")) << join_rows(pane_.screen());
        return pane_.screen();
    }

    varn_database db_{PANE_SOURCE};
    tmux_pane pane_;
};

// stty raw -echo with odd control characters, then reset, then stty -a: the
// line is sane, the characters the line had stay, the undefined ones get
// their usual values, CLOCAL stays as it was.
TEST_F(VarnInPane, ResetAfterRawModeWithOddCharacters) {
    const std::vector<std::string> rows = run(reset_after(
        "stty raw -echo -iexten clocal intr ^X erase '#' kill @ eof undef susp undef werase undef",
        "qe-tabs", ""));
    // The report, and the status, each on a line of its own.
    expect_repaired(rows, "Erase is #.\nKill is @.\nInterrupt is control-X (^X).\nstatus 0\n",
                    "reset");
    const line_report line = read_stty(rows);
    EXPECT_EQ(line.flags.count("clocal"), 1u) << join_rows(rows);
    // clang-format off
    const std::map<std::string, std::string> chars = {
        {"intr", "^X"}, {"erase", "#"}, {"kill", "@"}, {"eof", "^D"}, {"susp", "^Z"}, {"werase", "^W"},
        {"quit", "^\\"}, {"lnext", "^V"}, {"rprnt", "^R"}, {"start", "^Q"}, {"stop", "^S"},
    };
    // clang-format on
    for (const auto &[name, value] : chars) {
        EXPECT_EQ(line.chars.count(name) ? line.chars.at(name) : "(none)", value) << name;
    }
}

// Ctrl-C during the pause: the line keeps its signals there, so the
// interrupt ends the run, status 1, and leaves the sane reset state. The
// script outlives the interrupt (its trap runs a no-op).
TEST_F(VarnInPane, InterruptDuringThePause) {
    const std::vector<std::string> rows =
        run(reset_after("trap : INT\nstty raw -echo", "qe-mark"), [](const tmux_pane &pane) {
            EXPECT_TRUE(pane.wait_for_text("<pausing>")) << join_rows(pane.screen());
            pane.send_keys("C-c");
        });
    // The line echoes the interrupt over the start of the reset string, the
    // cursor having gone back to the margin before the pause.
    expect_repaired(rows, "^Causing>\nstatus 1\n", "interrupted reset");
}

// A reset file that is missing: the message on a line of its own, status 1,
// and the line still the sane reset state.
TEST_F(VarnInPane, MissingResetFile) {
    const std::vector<std::string> rows = run(reset_after("stty raw -echo", "qe-norf"));
    expect_repaired(rows,
                    "reset: /nonexistent/qe-reset-file: No such file or directory\n\nstatus 1\n",
                    "missing reset file");
}

// End of input (control-D) or an interrupt (control-C) at the prompt for a
// type that does not load: status 1, the sane reset state. Each in a pane
// of its own, whose screen has never shown the prompt before.
TEST_F(VarnInPane, EndOfInputAtThePrompt) {
    expect_prompt_answered_by(
        "C-d", "Terminal type?\nreset: no terminal type given: end of input\nstatus 1\n");
}

TEST_F(VarnInPane, InterruptAtThePrompt) {
    expect_prompt_answered_by("C-c", "Terminal type? ^C\nstatus 1\n");
}

// A full-screen program of ours turns on what editors turn on, makes the
// line raw and is killed with SIGKILL; reset is typed blind and ended with
// control-J. The pane's modes are all off again, the full reset has cleared
// the screen it left, and the line works.
TEST_F(VarnInPane, AfterAFullScreenProgramIsKilled) {
    const std::string pid_file = pane_.dir().path() + "/crash.pid";
    pane_.type("seq -f 'main-screen line %g' 1 3; " + shell_word(tool_path("crash_screen")) + " " +
               shell_word(pid_file));
    pane_.send_keys("Enter");
    ASSERT_TRUE(pane_.wait_for_text("ALT")) << join_rows(pane_.screen());
    ASSERT_EQ(pane_.format("#{alternate_on} #{mouse_any_flag} #{cursor_flag}"), "1 1 0");
    FILE *file = fopen(pid_file.c_str(), "r");
    ASSERT_NE(file, nullptr);
    int pid = 0;
    ASSERT_EQ(fscanf(file, "%d", &pid), 1);
    fclose(file);
    ASSERT_GT(pid, 0);
    ASSERT_EQ(kill(pid, SIGKILL), 0);
    type_blind("TERM=qe-emulator " + shell_word(program_path("reset")) + " -z -Q");
    EXPECT_EQ(pane_.format("#{alternate_on} #{mouse_any_flag} #{mouse_button_flag} "
                           "#{mouse_sgr_flag} #{keypad_cursor_flag} #{keypad_flag} "
                           "#{cursor_flag} #{insert_flag} #{scroll_region_upper} "
                           "#{scroll_region_lower}"),
              "0 0 0 0 0 0 1 0 0 39");
    const std::string screen = join_rows(pane_.screen());
    EXPECT_EQ(screen.find("main-screen line"), std::string::npos) << screen;
    EXPECT_EQ(screen.find("ALT"), std::string::npos) << screen;
    expect_working_line(read_stty(stty_at_prompt()), "after the kill");
    expect_working_shell("after the kill");
}

// Control-Z during the pause, in bash: reset is not stopped half done, so
// bash does not put back the raw line it saved for itself, and the line
// ends sane.
TEST_F(VarnInPane, SuspendDuringThePauseInBash) {
    pane_.type("exec bash --norc --noprofile");
    pane_.send_keys("Enter");
    ASSERT_TRUE(pane_.wait_for_text("bash-")) << join_rows(pane_.screen());
    pane_.type("stty raw -echo");
    pane_.send_keys("Enter");
    pane_.type("TERM=qe-mark " + shell_word(program_path("reset")) + " -Q");
    pane_.send_keys("C-j");
    ASSERT_TRUE(pane_.wait_for_text("<pausing>")) << join_rows(pane_.screen());
    pane_.send_keys("C-z");
    type_blind("fg 2>/dev/null");
    const std::vector<std::string> rows = stty_at_prompt();
    EXPECT_EQ(join_rows(rows).find("Stopped"), std::string::npos) << join_rows(rows);
    expect_working_line(read_stty(rows), "suspended in bash");
    expect_working_shell("suspended in bash");
}

}  // namespace

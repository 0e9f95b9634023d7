// On a real terminal: varn and reset in a pane of a private tmux server,
// the pane's modes and screen read back as a user would meet them.
#include <gtest/gtest.h>

#include "run_program.h"
#include "tmux_pane.h"
#include "varn_fixture.h"

namespace {

using namespace testkit;

const char *const PANE_SOURCE =
    "qe-ecma|ECMA-48 test terminal with tab stops,\n"
    "\tcols#80, lines#24, clear=\\E[H\\E[2J, cup=\\E[%i%p1%d;%p2%dH, hts=\\EH, tbc=\\E[3g,\n"
    "qe-osc|terminal emulator with xterm-form OSC and a cursor shape reset,\n"
    "\tcols#80, lines#24, clear=\\E[H\\E[2J, oc=\\E]104\\007, Cr=\\E]112\\007, Se=\\E[2 q,\n"
    "qe-ecma-rs|ECMA-48 test terminal with a full reset,\n"
    "\tcols#80, lines#24, clear=\\E[H\\E[2J, cup=\\E[%i%p1%d;%p2%dH, rs1=\\Ec,\n"
    "qe-tabs2|qe-tabs-alias|tab-stop test terminal known by an alias,\n"
    "\tcols#80, lines#24, hts=\\EH, tbc=\\E[3g,\n";

// Single quotes for the pane's /bin/sh.
std::string quoted(const std::string &word) {
    std::string text = "'";
    for (char c : word) text += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return text + "'";
}

// A line of 15 tabbed fields, and where a terminal with a stop every eight
// columns across 120 puts them.
const char *const TABBED_LINE =
    "printf '0\\t1\\t2\\t3\\t4\\t5\\t6\\t7\\t8\\t9\\tA\\tB\\tC\\tD\\tE\\n'";

std::string tabbed_screen_row() {
    std::string row;
    const char fields[] = "0123456789ABCDE";
    for (int i = 0; i < 15; ++i) {
        row += std::string(i == 0 ? 0 : 7, ' ');
        row += fields[i];
    }
    return row;
}

TEST(VarnPane, ResetTurnsOffWhatACrashedProgramLeftOn) {
    varn_database db(PANE_SOURCE);
    struct pane_case {
        const char *program;
        const char *args;
        bool modes_off;
    };
    // clang-format off
    const pane_case cases[] = {
        {"reset", "", true},
        {"reset", "-z", true},
        {"reset", "-l", true},
        {"varn", "-l", true},
        {"reset", "-x", false},
        {"varn", "", false},
    };
    // clang-format on
    for (const pane_case &c : cases) {
        const std::string name = std::string(c.program) + " " + c.args;
        tmux_pane pane(pane_options{});
        REQUIRE_PANE(pane);
        // What a crashed editor leaves: mouse reports (button, drag, SGR),
        // focus events, bracketed paste, the alternate screen, application
        // cursor keys and keypad, a hidden cursor. Then the paste of the
        // word "pasted" shows whether bracketed paste is still on.
        const std::string script =
            "printf '\\033[?1000h\\033[?1002h\\033[?1006h\\033[?1004h\\033[?2004h\\033[?1049h"
            "\\033[?1h\\033=\\033[?25l'\n"
            "TERMINFO=" +
            quoted(db.path()) + " TERM=qe-ecma " + quoted(program_path(c.program)) + " -Q " +
            c.args +
            "\n"
            "tmux set-buffer -- pasted && tmux paste-buffer -p && tmux send-keys Enter\n"
            "IFS= read -r line\n"
            "case $line in *'[200~'*) echo PASTE-BRACKETED ;; pasted) echo PASTE-PLAIN ;; *) echo "
            "PASTE-ODD ;; esac";
        ASSERT_TRUE(pane.run_script(script)) << name << "\n" << join_rows(pane.screen());
        EXPECT_EQ(
            pane.format("#{mouse_any_flag} #{mouse_button_flag} #{mouse_sgr_flag} #{alternate_on} "
                        "#{keypad_cursor_flag} #{keypad_flag} #{cursor_flag}"),
            c.modes_off ? "0 0 0 0 0 0 1" : "1 1 1 1 1 1 0")
            << name;
        const std::string screen = join_rows(pane.screen());
        EXPECT_NE(screen.find(c.modes_off ? "PASTE-PLAIN" : "PASTE-BRACKETED"), std::string::npos)
            << name << "\n"
            << screen;
        pane.release();
    }
}

// A soft reset and the block-only form run at a prompt: the screen and the
// cursor stay as they were, and nothing of the block shows, its operating
// system commands and keyboard sequences included.
TEST(VarnPane, SoftResetLeavesTheScreenAndTheCursor) {
    varn_database db(PANE_SOURCE);
    struct soft_case {
        const char *type;
        const char *args;
    };
    // clang-format off
    const soft_case cases[] = {
        {"qe-ecma", "-l -Q"},
        {"qe-osc", "-l -Q"},
        {"qe-osc", "-b"},
    };
    // clang-format on
    for (const soft_case &c : cases) {
        const std::string name = std::string(c.type) + " " + c.args;
        tmux_pane pane(pane_options{});
        REQUIRE_PANE(pane);
        ASSERT_TRUE(pane.run_script(
            "printf 'line one\\nline two\\n$ '\nTERMINFO=" + quoted(db.path()) + " TERM=" + c.type +
            " " + quoted(program_path("reset")) + " " + c.args + "\nprintf 'typed'"))
            << name << "\n"
            << join_rows(pane.screen());
        std::vector<std::string> rows = pane.screen();
        ASSERT_GE(rows.size(), 4u);
        EXPECT_EQ(rows[0], "line one") << name << "\n" << join_rows(rows);
        EXPECT_EQ(rows[1], "line two") << name << "\n" << join_rows(rows);
        EXPECT_EQ(rows[2], "$ typed") << name << "\n" << join_rows(rows);
        EXPECT_EQ(rows[3], "") << name << "\n" << join_rows(rows);
        EXPECT_EQ(pane.cursor_x(), 7) << name;
        EXPECT_EQ(pane.cursor_y(), 2) << name;
        pane.release();
    }
}

// After a full-screen program died on its alternate screen. A full reset
// leaves that screen before its ESC c, so it ends on a clean main screen
// with the cursor at the top; a soft reset puts the cursor back where the
// program started, with insert mode, origin mode, the scroll margins and
// autowrap as a shell expects them.
TEST(VarnPane, ResetAfterAProgramDiedOnTheAlternateScreen) {
    varn_database db(PANE_SOURCE);
    struct crash_case {
        const char *what;
        const char *args;
        std::vector<std::string> rows;  // the screen's first rows
        int cursor_y;
    };
    // clang-format off
    const crash_case cases[] = {
        {"full reset", "", {"AFTER", "", "", ""}, 0},
        {"soft reset", "-l", {"main-screen line 1", "main-screen line 2", "AFTER", ""}, 2},
    };
    // clang-format on
    for (const crash_case &c : cases) {
        tmux_pane pane(pane_options{});
        REQUIRE_PANE(pane);
        const std::string script =
            "seq -f 'main-screen line %g' 1 2\n"
            "printf '\\033[?1049h\\033[20;40HALT\\033[4h\\033[?7l\\033[3;10r\\033[?6h'\n"
            "TERMINFO=" +
            quoted(db.path()) + " TERM=qe-ecma-rs " + quoted(program_path("reset")) + " -z -Q " +
            c.args + "\nprintf 'AFTER'";
        ASSERT_TRUE(pane.run_script(script)) << c.what << "\n" << join_rows(pane.screen());
        std::vector<std::string> rows = pane.screen();
        ASSERT_GE(rows.size(), c.rows.size()) << c.what;
        for (size_t i = 0; i < c.rows.size(); ++i) {
            EXPECT_EQ(rows[i], c.rows[i]) << c.what << " row " << i << "\n" << join_rows(rows);
        }
        EXPECT_EQ(pane.cursor_y(), c.cursor_y) << c.what;
        EXPECT_EQ(pane.cursor_x(), 5) << c.what;
        EXPECT_EQ(pane.format("#{alternate_on} #{insert_flag} #{origin_flag} #{wrap_flag} "
                              "#{scroll_region_upper} #{scroll_region_lower}"),
                  "0 0 0 1 0 23")
            << c.what;
        pane.release();
    }
}

// tmux 3.3a answers the device attributes request but no mode report
// request: the query ends at that answer at once, and the diagnosis says
// that the terminal did not answer. The same questions asked through the
// query module alone show how the answers ended.
TEST(VarnPane, DiagnosisEndsAtTheDeviceAttributesAnswer) {
    varn_database db(PANE_SOURCE);
    tmux_pane pane(pane_options{});
    REQUIRE_PANE(pane);
    const std::string questions =
        "\033[?1$p\033[?25$p\033[?66$p\033[?1000$p\033[?1002$p\033[?1003$p\033[?1004$p"
        "\033[?1006$p\033[?1049$p\033[?2004$p\033[?2026$p\033[?u";
    const std::string script = quoted(tool_path("ask_terminal")) + " " + quoted(questions) +
                               "\nTERMINFO=" + quoted(db.path()) + " TERM=qe-ecma " +
                               quoted(program_path("reset")) + " -b -D";
    ASSERT_TRUE(pane.run_script(script)) << join_rows(pane.screen());
    const std::vector<std::string> rows = pane.screen();
    ASSERT_GE(rows.size(), 2u);
    EXPECT_EQ(rows[0], "ended []") << join_rows(rows);
    EXPECT_EQ(rows[1], "the terminal did not answer") << join_rows(rows);
    pane.release();
}

// The stops cover a 120-column window: varn run as a command, and in
// eval "$(varn -s -Q)", where standard output is the pipe of the command
// substitution and the window is the one on standard error. Every stop is
// cleared first, so only those that varn sets count.
TEST(VarnPane, TabStopsCoverA120ColumnWindow) {
    varn_database db(PANE_SOURCE);
    const std::string setup = "printf '\\033[3g'\nTERMINFO=" + quoted(db.path()) +
                              "; export TERMINFO\nTERM=qe-tabs-alias; export TERM\n";
    const std::string varn = quoted(program_path("varn"));
    struct stops_case {
        const char *what;
        std::string script;
        std::vector<std::string> rows;
    };
    const stops_case cases[] = {
        {"varn -Q", setup + varn + " -Q\n" + TABBED_LINE, {tabbed_screen_row()}},
        // TERM becomes the type's first name.
        {"eval of varn -s -Q",
         setup + "eval \"$(" + varn + " -s -Q)\"\nprintf '[%s]\\n' \"$TERM\"\n" + TABBED_LINE,
         {"[qe-tabs2]", tabbed_screen_row()}},
    };
    for (const stops_case &c : cases) {
        pane_options options;
        options.columns = 120;
        tmux_pane pane(options);
        REQUIRE_PANE(pane);
        ASSERT_TRUE(pane.run_script(c.script)) << c.what << "\n" << join_rows(pane.screen());
        std::vector<std::string> rows = pane.screen();
        ASSERT_GE(rows.size(), c.rows.size()) << c.what;
        for (size_t i = 0; i < c.rows.size(); ++i) {
            EXPECT_EQ(rows[i], c.rows[i]) << c.what << "\n" << join_rows(rows);
        }
    }
}

}  // namespace

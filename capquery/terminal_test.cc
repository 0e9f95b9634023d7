// capquery on a real terminal: tmux, a pane of a fixed size, read back as
// the user sees it, with the cursor where the terminal put it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixture_db.h"
#include "run_program.h"
#include "tmux_pane.h"

namespace {

// What tmux understands of a terminal of the usual kind, with a delay in
// the init string that must never reach the screen as text.
const char *const SOURCE =
    "qe-pane|qe test terminal for a tmux pane,\n"
    "\tam, cols#80, lines#24,\n"
    "\tcr=\\r, cuf=\\E[%p1%dC, cup=\\E[%i%p1%d;%p2%dH, hts=\\EH, tbc=\\E[3g,\n"
    "\tis2=\\E[m$<5>, rs2=\\E[m$<5/>,\n";

// "1", tab, "2", tab, ... "n", then "|": each number at a stop.
std::string tabbed_line(int fields) {
    std::string line = "1";
    for (int i = 2; i <= fields; ++i) line += "\\t" + std::to_string(i);
    return line + "|";
}

// The same line as the screen shows it with a stop every 8 columns.
std::string at_every_eighth_column(int fields) {
    std::string row;
    for (int i = 1; i <= fields; ++i) {
        row.resize(static_cast<size_t>(8 * (i - 1)), ' ');
        row += std::to_string(i);
    }
    return row + "|";
}

struct pane_case {
    const char *what;
    std::string body;               // the script; CQ stands for the built capquery
    std::vector<std::string> rows;  // the first rows of the screen
    int cursor_x = -1;              // checked when not negative
    int cursor_y = -1;
};

std::string with_capquery(std::string body) {
    const std::string path = "'" + testkit::program_path("capquery") + "'";
    for (size_t at = body.find("CQ"); at != std::string::npos;
         at = body.find("CQ", at + path.size())) {
        body.replace(at, 2, path);
    }
    return body;
}

TEST(CapqueryOnATerminal, WhatTheUserSees) {
    testkit::fixture_db db(SOURCE);
    const std::string setup = "TERMINFO='" + db.path() + "'; TERM=qe-pane; export TERMINFO TERM\n";
    // clang-format off
    const pane_case cases[] = {
        // The stops count from the line's start, wherever the cursor stood,
        // and reach the window's right edge, not the description's 80: the
        // fifteenth field stands at column 113.
        {"init after a prompt, then a tabbed line",
         "printf 'Init: '; CQ -T qe-pane init; printf '\\n" + tabbed_line(15) + "'",
         {"Init:", at_every_eighth_column(15)}},
        {"reset the same way", "printf 'Reset: '; CQ -T qe-pane reset; printf '\\n" + tabbed_line(15) + "'",
         {"Reset:", at_every_eighth_column(15)}},
        // Row 6, column 11, counted from 1.
        {"cup 5 10", "CQ cup 5 10", {}, 10, 5},
        {"cup 0 0 after text", "printf 'text'; CQ cup 0 0", {"text"}, 0, 0},
        // Standard error sent away too: the size is the window's all the same;
        // -T keeps the description's.
        {"sizes through $(...) with standard error redirected",
         "c=$(CQ cols 2>/dev/null); l=$(CQ lines 2>/dev/null); t=$(CQ -T qe-pane cols 2>/dev/null)\n"
         "echo \"cols=$c lines=$l -T=$t\"",
         {"cols=120 lines=30 -T=80"}},
    };
    // clang-format on
    for (const pane_case &c : cases) {
        testkit::pane_options options;
        options.columns = 120;
        options.rows = 30;
        testkit::tmux_pane pane(options);
        REQUIRE_PANE(pane);
        ASSERT_TRUE(pane.run_script(setup + with_capquery(c.body)))
            << c.what << "\n"
            << testkit::join_rows(pane.screen());
        const std::vector<std::string> screen = pane.screen();
        ASSERT_GE(screen.size(), c.rows.size()) << c.what;
        for (size_t i = 0; i < c.rows.size(); ++i) {
            EXPECT_EQ(screen[i], c.rows[i]) << c.what << ", row " << i << "\n"
                                            << testkit::join_rows(screen);
        }
        if (c.cursor_x >= 0) {
            EXPECT_EQ(pane.cursor_x(), c.cursor_x) << c.what;
            EXPECT_EQ(pane.cursor_y(), c.cursor_y) << c.what;
        }
        pane.release();
    }
}

}  // namespace

// On a real terminal: the built tabs in a pane of a private tmux server,
// then tabbed text printed with printf, and the screen and the cursor read
// back. The byte comparisons of tabs_test.cc cannot show where the terminal
// really puts the text; this does.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixture_db.h"
#include "run_program.h"
#include "temp_dir.h"
#include "tmux_pane.h"

namespace {

// The description says 40 columns; the pane has 100. tabs takes the
// library's width, the window's, so stops past column 40 are set too.
const char PANE_FIXTURE[] =
    "qe-pane|tab test terminal for a tmux pane,\n"
    "\tcols#40, tbc=\\E[3g, hts=\\EH,\n";
const int PANE_COLUMNS = 100;

// Single quotes for /bin/sh.
std::string quoted(const std::string &word) {
    std::string result = "'";
    for (char c : word) result += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return result + "'";
}

// Where the terminal's tab takes the cursor from `column` (0-based): the
// next stop to the right, or the last column when there is none.
int next_stop(const std::vector<int> &stops, int column) {
    for (int stop : stops) {
        if (stop - 1 > column) return stop - 1;
    }
    return PANE_COLUMNS - 1;
}

// printf's text, "a", a tab, "b", a tab ... one letter per stop after the
// first column and one on the last column, and the row it must show.
struct tabbed_line {
    std::string printf_format;
    std::string row;
};

tabbed_line tabbed_text(const std::vector<int> &stops) {
    tabbed_line line;
    line.row = "a";
    line.printf_format = "a";
    int column = 0;
    for (char letter = 'b'; column < PANE_COLUMNS - 1 && letter <= 'z'; ++letter) {
        column = next_stop(stops, column);
        line.row.resize(static_cast<size_t>(column), ' ');
        line.row += letter;
        line.printf_format += std::string("\\t") + letter;
    }
    return line;
}

std::vector<int> every_eight() {
    std::vector<int> stops;
    for (int column = 1; column <= PANE_COLUMNS; column += 8) stops.push_back(column);
    return stops;
}

TEST(TabsPane, TabbedTextLandsOnTheStops) {
    const struct {
        std::string what;
        std::vector<std::vector<std::string>> runs;  // tabs command lines, in order
        std::vector<int> statuses;                   // the status of each
        std::vector<int> stops;                      // the terminal's stops afterwards
    } cases[] = {
        // The standard interval, where the terminal's power-on stops are,
        // after a list that moved them; up to the window's width.
        {"-8", {{"1,5"}, {"-8"}}, {0, 0}, every_eight()},
        {"a list", {{"1,10,20"}}, {0}, {1, 10, 20}},
        {"operands", {{"5", "30"}}, {0}, {5, 30}},
        {"-a", {{"-a"}}, {0}, {1, 10, 16, 36, 72}},
        {"-c2", {{"-c2"}}, {0}, {1, 6, 10, 14, 49}},
        // -0 clears: a tab goes to the last column.
        {"-0", {{"-0"}}, {0}, {}},
        // A list that does not increase leaves the stops as they were.
        {"1,10,5 after 1,10,20", {{"1,10,20"}, {"1,10,5"}}, {0, 1}, {1, 10, 20}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        testkit::fixture_db db(PANE_FIXTURE);
        testkit::pane_options options;
        options.columns = PANE_COLUMNS;
        options.rows = 8;
        options.env = {db.terminfo()};
        testkit::tmux_pane pane(options);
        REQUIRE_PANE(pane);

        const std::string status_file = pane.dir().path() + "/status";
        std::string script;
        for (const auto &args : c.runs) {
            script += quoted(testkit::program_path("tabs")) + " -T qe-pane";
            for (const std::string &arg : args) script += " " + quoted(arg);
            script += " 2>/dev/null; echo $? >>" + quoted(status_file) + "\n";
        }
        // The stops stay when the screen is cleared.
        const tabbed_line line = tabbed_text(c.stops);
        script += "printf '\\033[H\\033[2J'\nprintf '" + line.printf_format + "\\n\\t'\n";
        ASSERT_TRUE(pane.run_script(script)) << testkit::join_rows(pane.screen());

        std::string statuses;
        for (int status : c.statuses) statuses += std::to_string(status) + "\n";
        EXPECT_EQ(testkit::read_file(status_file), statuses);
        const std::vector<std::string> rows = pane.screen();
        ASSERT_GE(rows.size(), 2u) << testkit::join_rows(rows);
        EXPECT_EQ(rows[0], line.row) << testkit::join_rows(rows);
        EXPECT_EQ(rows[1], "") << testkit::join_rows(rows);
        // One tab from the start of the line: the first stop after column 1.
        EXPECT_EQ(pane.cursor_y(), 1);
        EXPECT_EQ(pane.cursor_x(), next_stop(c.stops, 0));
    }
}

}  // namespace

/*
 * Runs a script and then typed keys in real tmux panes, checking the size, environment, screen
 * text and cursor that come back.
 */
#include "tmux_pane.h"

#include <gtest/gtest.h>

namespace testkit {
namespace {

TEST(TmuxPane, RunsAScriptAtAFixedSizeAndReadsTheScreenBack) {
    pane_options options;
    options.columns = 120;
    options.rows = 10;
    options.env = {"GREETING=hello"};
    tmux_pane pane(options);
    REQUIRE_PANE(pane);
    ASSERT_TRUE(pane.run_script("printf '%s\\t|\\n' \"$GREETING\"; stty size; printf 'ab'"))
        << join_rows(pane.screen());
    std::vector<std::string> rows = pane.screen();
    ASSERT_GE(rows.size(), 3u) << join_rows(rows);
    // The tab after the five letters moves to column 8, hence three spaces.
    EXPECT_EQ(rows[0], "hello   |");
    EXPECT_EQ(rows[1], "10 120");
    EXPECT_EQ(rows[2], "ab");
    EXPECT_EQ(pane.format("#{pane_width}x#{pane_height}"), "120x10");
    EXPECT_EQ(pane.cursor_x(), 2);
    EXPECT_EQ(pane.cursor_y(), 2);
}

TEST(TmuxPane, KeysReachTheShell) {
    tmux_pane pane(pane_options{});
    REQUIRE_PANE(pane);
    // The echoed command line shows the sum unexpanded, so "one2" can only come from the shell's
    // output.
    pane.type("echo one$((1+1))");
    pane.send_keys("Enter");
    EXPECT_TRUE(pane.wait_for_text("one2")) << join_rows(pane.screen());
}

}  // namespace
}  // namespace testkit

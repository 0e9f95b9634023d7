// capquery asking a real terminal: in a tmux pane, tmux answers XTVERSION
// with its own name and version, and answers the device attributes request
// but not XTGETTCAP, so a request for a capability ends at that answer
// with "does not answer", not at the end of the wait.
#include <stdio.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run_program.h"
#include "tmux_pane.h"

namespace {

using testkit::join_rows;

// What `tmux -V` says of itself: the text its XTVERSION answer holds.
std::string tmux_version() {
    FILE *pipe = popen("tmux -V", "r");
    if (pipe == nullptr) return "";
    char line[256] = "";
    if (fgets(line, sizeof line, pipe) == nullptr) line[0] = '\0';
    pclose(pipe);
    std::string text = line;
    if (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

TEST(CapqueryPane, TmuxAnswersForItself) {
    testkit::pane_options options;
    options.env = {"CAPQUERY=" + testkit::program_path("capquery")};
    testkit::tmux_pane pane(options);
    REQUIRE_PANE(pane);
    const std::string script =
        "\"$CAPQUERY\" -n; echo \"n=$?\"\n"
        "\"$CAPQUERY\" -t TN; echo \"t=$?\"\n"
        "printf '%s\\n' '-t TN' '-t colors' | \"$CAPQUERY\" -S; echo \"s=$?\"\n";
    ASSERT_TRUE(pane.run_script(script)) << join_rows(pane.screen());
    const std::vector<std::string> rows = pane.screen();
    ASSERT_GE(rows.size(), 7u) << join_rows(rows);
    const std::string version = tmux_version();
    ASSERT_EQ(version.rfind("tmux ", 0), 0u) << version;
    EXPECT_EQ(rows[0], version) << join_rows(rows);
    EXPECT_EQ(rows[1], "n=0") << join_rows(rows);
    EXPECT_EQ(rows[2], "capquery: no answer for 'TN': the terminal does not answer XTGETTCAP")
        << join_rows(rows);
    EXPECT_EQ(rows[3], "t=6") << join_rows(rows);
    EXPECT_EQ(rows[4], "capquery: no answer for 'TN': the terminal does not answer XTGETTCAP")
        << join_rows(rows);
    EXPECT_EQ(rows[5], "capquery: no answer for 'colors': the terminal does not answer XTGETTCAP")
        << join_rows(rows);
    EXPECT_EQ(rows[6], "s=6") << join_rows(rows);
    pane.release();
}

}  // namespace

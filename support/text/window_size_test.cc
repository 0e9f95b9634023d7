/*
 * Checks the size query against a pseudo-terminal whose size the test sets itself, and the offer
 * and withdrawal against the process's own environment. The second test fixes both variables
 * first, so its result does not depend on where the output goes.
 */
#include "text/window_size.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// A pseudo-terminal pair, both ends closed at the end of the scope.
struct pty_pair {
    int master = -1;
    int slave = -1;
    pty_pair() {
        master = posix_openpt(O_RDWR | O_NOCTTY);
        // An early return leaves `slave` at -1, which the test's ASSERT_GE catches; the destructor
        // still closes a master that was opened.
        if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return;
        const char *name = ptsname(master);
        if (name != nullptr) slave = open(name, O_RDWR | O_NOCTTY);
    }
    ~pty_pair() {
        if (slave >= 0) close(slave);
        if (master >= 0) close(master);
    }
};

TEST(TerminalWindowSize, WhatTheTerminalReportsAndNothingForAPipe) {
    pty_pair pty;
    ASSERT_GE(pty.slave, 0);
    const struct {
        unsigned short rows, columns;
    } cases[] = {{50, 132}, {24, 80}, {0, 120}, {30, 0}, {1, 1}};
    // A zero in one dimension must come back as 0 without disturbing the other, as in 0x120 and
    // 30x0.
    for (const auto &c : cases) {
        const winsize set = {c.rows, c.columns, 0, 0};
        ASSERT_EQ(ioctl(pty.slave, TIOCSWINSZ, &set), 0);
        const qe::window_size size = qe::terminal_window_size(pty.slave);
        EXPECT_EQ(size.columns, c.columns) << c.rows << "x" << c.columns;
        EXPECT_EQ(size.rows, c.rows) << c.rows << "x" << c.columns;
    }

    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    const qe::window_size none = qe::terminal_window_size(ends[0]);
    EXPECT_EQ(none.columns, 0);
    EXPECT_EQ(none.rows, 0);
    close(ends[0]);
    close(ends[1]);
    // A bad descriptor makes the ioctl fail just as the pipe does.
    EXPECT_EQ(qe::terminal_window_size(-1).columns, 0);
}

TEST(OfferedSize, OnlyWhatItSetIsWithdrawn) {
    // Whatever the test's own streams are, an offer never touches a variable
    // the environment holds, and withdrawing takes out only what it set.
    setenv("COLUMNS", "77", 1);
    setenv("LINES", "11", 1);
    const qe::offered_size offered = qe::offer_redirected_size();
    EXPECT_FALSE(offered.columns);
    EXPECT_FALSE(offered.lines);
    qe::withdraw_offered_size(offered);
    EXPECT_STREQ(getenv("COLUMNS"), "77");
    EXPECT_STREQ(getenv("LINES"), "11");

    // A hand-made record shows that withdrawal goes by the flags alone: LINES is removed although
    // the test set it, and COLUMNS stays.
    qe::offered_size only_lines;
    only_lines.lines = true;
    qe::withdraw_offered_size(only_lines);
    EXPECT_STREQ(getenv("COLUMNS"), "77");
    EXPECT_EQ(getenv("LINES"), nullptr);
    // LINES is already gone; this keeps COLUMNS from reaching later tests in the process.
    unsetenv("COLUMNS");
}

}  // namespace

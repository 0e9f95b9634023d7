/*
 * Checks the exact text on standard error and the exit status of each way to report or fail.
 * EXPECT_EXIT runs its statement in a child process, so a hook set or a name changed in one case
 * does not reach the next. The patterns are anchored with ^ and $, so that extra output fails the
 * test as well.
 */
#include "text/diagnostics.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "text/program_name.h"

// Outside any namespace, because this is the variable the message code reads its prefix from; each
// program that links it supplies its own.
const char *program_name = "diagnostics_test";

namespace {

using testing::ExitedWithCode;

// What a failure hook leaves behind: it runs after the message, before the exit.
void hook_ending_the_line() { fputs("[hook]\n", stderr); }

// Each case writes on standard error and ends the process; the death test
// compares the whole of standard error and the status.
TEST(DiagnosticsDeathTest, MessagesCarryTheProgramName) {
    EXPECT_EXIT(
        {
            qe::warn("can't open %s", "terminfo.src");
            exit(0);
        },
        ExitedWithCode(0), "^diagnostics_test: can't open terminfo.src\n$");
    EXPECT_EXIT(
        {
            qe::write_message("no newline %d", 7);
            exit(0);
        },
        ExitedWithCode(0), "^diagnostics_test: no newline 7$");
    // The new name is set after start-up and must still appear.
    EXPECT_EXIT(
        {
            program_name = "reset";
            qe::warn("%s", "renamed");
            exit(0);
        },
        ExitedWithCode(0), "^reset: renamed\n$");
}

TEST(DiagnosticsDeathTest, ErrorLinesHaveTheSystemsForm) {
    // Copied into a string, since a later strerror call may overwrite the text it returned before.
    const std::string text = qe::error_text(ENOENT);
    EXPECT_EQ(text, strerror(ENOENT));
    EXPECT_NE(text, qe::error_text(EACCES));
    EXPECT_EXIT(
        {
            qe::write_error_line("realloc cwd_buf", ENOMEM);
            exit(0);
        },
        ExitedWithCode(0), "^realloc cwd_buf: " + std::string(strerror(ENOMEM)) + "\n$");
    // The caller writes the subject in pieces of its own, here with a control character in caret
    // form, and end_error_line adds just the rest.
    EXPECT_EXIT(
        {
            fputs("^[dir/", stderr);
            qe::end_error_line(EACCES);
            exit(0);
        },
        ExitedWithCode(0), "^\\^\\[dir/: " + std::string(strerror(EACCES)) + "\n$");
}

TEST(DiagnosticsDeathTest, FatalExitsWithTheStatusGiven) {
    EXPECT_EXIT(qe::fatal(2, "No value for $TERM"), ExitedWithCode(2),
                "^diagnostics_test: No value for \\$TERM\n$");
    // The status may be computed: 4 + ENOENT is 6 where ENOENT is 2.
    EXPECT_EXIT(qe::fatal(4 + ENOENT, "Can't open %s: '%s'", "init_file", "/x"),
                ExitedWithCode(4 + ENOENT), "^diagnostics_test: Can't open init_file: '/x'\n$");
    // On its own, with no hook set, it writes nothing.
    EXPECT_EXIT(qe::exit_failure(1), ExitedWithCode(1), "^$");
}

TEST(DiagnosticsDeathTest, TheHookRunsAfterTheMessageAndBeforeTheExit) {
    // write_message leaves the line open, so the hook's text follows on the same line.
    EXPECT_EXIT(
        {
            qe::set_failure_hook(hook_ending_the_line);
            qe::write_message("The -S option");
            qe::exit_failure(1);
        },
        ExitedWithCode(1), "^diagnostics_test: The -S option\\[hook\\]\n$");
    // fatal ends its line before it runs the hook, so here the hook's text stands on a line of its
    // own.
    EXPECT_EXIT(
        {
            qe::set_failure_hook(hook_ending_the_line);
            qe::fatal(3, "unknown terminal");
        },
        ExitedWithCode(3), "^diagnostics_test: unknown terminal\n\\[hook\\]\n$");
    // A warning is no exit: the hook stays out of it.
    EXPECT_EXIT(
        {
            qe::set_failure_hook(hook_ending_the_line);
            qe::warn("only a warning");
            exit(0);
        },
        ExitedWithCode(0), "^diagnostics_test: only a warning\n$");
    // Taken away again, it no longer runs.
    EXPECT_EXIT(
        {
            qe::set_failure_hook(hook_ending_the_line);
            qe::set_failure_hook(nullptr);
            qe::fatal(1, "plain");
        },
        ExitedWithCode(1), "^diagnostics_test: plain\n$");
}

}  // namespace

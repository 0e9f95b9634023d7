/*
 * Turns rows of expectations into runs and checks. expect_cases builds the options for a row, lets
 * the hooks change them, runs the program and hands the result to expect_case, which checks status
 * and streams through expect_result and then the terminal.
 */
#include "run_case.h"

namespace testkit {

::testing::AssertionResult exited_with(const run_result &result, int status) {
    if (!result.started) return ::testing::AssertionFailure() << "the program did not start";
    // Tested before the signal, because run_program ends a late program with SIGKILL and the
    // failure would otherwise name only that signal.
    if (result.timed_out) return ::testing::AssertionFailure() << "the program timed out";
    if (result.term_signal != 0) {
        return ::testing::AssertionFailure()
               << "ended by signal " << result.term_signal << "; stderr: " << result.err;
    }
    if (result.exit_status != status) {
        return ::testing::AssertionFailure() << "exit status " << result.exit_status << ", wanted "
                                             << status << "; stderr: " << result.err;
    }
    return ::testing::AssertionSuccess();
}

void expect_result(const run_result &result, const std::string &what, int status,
                   const std::string &out, const std::string &err) {
    // EXPECT rather than ASSERT, so a wrong status does not hide what the streams held.
    EXPECT_TRUE(exited_with(result, status)) << what;
    EXPECT_EQ(result.out, out) << what;
    EXPECT_EQ(result.err, err) << what;
}

void expect_case(const run_result &result, const run_case &row) {
    expect_result(result, row.what, row.status, row.out, row.err);
    if (row.tty) {
        EXPECT_EQ(result.tty, *row.tty) << row.what;
    }
    if (row.line_check) row.line_check(result, row.what);
}

void expect_cases(const fixture_db &db, const std::string &program,
                  const std::vector<run_case> &rows,
                  const std::function<void(run_options &)> &adjust) {
    for (const run_case &row : rows) {
        // Options are built afresh for each row, so changes made by the hooks do not carry over to
        // the next.
        run_options options = db.options(program, row.args, row.env, row.input);
        if (adjust) adjust(options);
        if (row.line) row.line(options);
        expect_case(run_program(options), row);
    }
}

}  // namespace testkit

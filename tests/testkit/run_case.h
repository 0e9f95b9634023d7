// The shape of an end-to-end case and the one way to check it: a row of
// what it shows, the arguments, the environment, standard input, and the
// status and bytes on standard output and standard error expected back;
// where the run has a terminal, the bytes it received and the hooks that
// set up and check its line.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "fixture_db.h"
#include "run_program.h"

namespace testkit {

struct run_case {
    std::string what;               // named in every failure
    std::vector<std::string> args;  // argv[1] ...
    std::vector<std::string> env;   // besides TERMINFO, e.g. "TERM=qe-plain"
    std::string input;              // standard input
    int status = 0;                 // the exit status
    std::string out;                // standard output, whole
    std::string err;                // standard error, whole
    // Where the run has a pseudo-terminal: what the terminal received,
    // whole, when given.
    std::optional<std::string> tty = std::nullopt;
    // The line: `line` sets its settings and size before the run, and
    // `line_check` checks what the run left on it (final settings and
    // size, the settings in mid-run, the pauses), naming `what`.
    std::function<void(run_options &)> line = nullptr;
    std::function<void(const run_result &, const std::string &what)> line_check = nullptr;
};

// A run that ended by exit with `status`, not by a signal or the timeout;
// the failure says which, with what the program wrote on standard error.
::testing::AssertionResult exited_with(const run_result &result, int status);

// EXPECT failures, each naming `what`, unless the run exited with `status`
// and wrote exactly `out` and `err`.
void expect_result(const run_result &result, const std::string &what, int status,
                   const std::string &out, const std::string &err);

// The run's result against the row: status, the two streams, and the
// terminal and its line where the row gives them.
void expect_case(const run_result &result, const run_case &row);

// Runs `program` against `db` for every row and checks each; `adjust`, when
// given, changes the options of each run first (a terminal, a full device),
// then the row's own `line` hook.
void expect_cases(const fixture_db &db, const std::string &program,
                  const std::vector<run_case> &rows,
                  const std::function<void(run_options &)> &adjust = {});

}  // namespace testkit

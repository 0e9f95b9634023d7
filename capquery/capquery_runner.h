// What the capquery end-to-end tests share: a terminfo database compiled from
// source text in a temporary directory, and capquery run against it with a
// clean environment.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run_program.h"
#include "temp_dir.h"

namespace capquery_test {

class capquery_run : public ::testing::Test {
protected:
    // Compiles `source` into this test's database; a failure fails the test.
    void compile(const std::string &source);

    // capquery with TERMINFO at the database and `env` besides (TERM=... etc).
    testkit::run_result run(const std::vector<std::string> &args, const std::vector<std::string> &env,
                            const std::string &input = "");
    // The same, started through `program` (a link) with argv[0] = `program`.
    testkit::run_result run_as(const std::string &program, const std::vector<std::string> &args,
                               const std::vector<std::string> &env, const std::string &input = "");

    // A symbolic link named `name` in the temporary directory to the built
    // capquery; returns its path.
    std::string link_named(const std::string &name);

    // Writes an executable shell script; returns its path.
    std::string write_script(const std::string &name, const std::string &body);

    const std::string &dir() const { return temp_.path(); }
    std::string database() const { return temp_.path() + "/terminfo"; }

private:
    testkit::temp_dir temp_;
};

// A run that ended by exit with `status` (not by a signal or the timeout).
::testing::AssertionResult exited_with(const testkit::run_result &result, int status);

}  // namespace capquery_test

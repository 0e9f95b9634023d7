/*
 * Builds a terminfo database for one test and runs programs against it. compile() fills the
 * database that run_as() names in TERMINFO, so entries have to be compiled before the run that
 * needs them. run() is run_as() on the built capquery, and exited_with() turns the result into an
 * assertion.
 */
#include "capquery_runner.h"

#include <sys/stat.h>
#include <unistd.h>

#include "fixture_db.h"

namespace capquery_test {

void capquery_run::compile(const std::string &source) {
    std::string error;
    // A failed ASSERT returns from this function only, so the calling test goes on unless it
    // checks for the failure.
    ASSERT_TRUE(testkit::compile_terminfo(database(), source, &error)) << error;
}

testkit::run_result capquery_run::run(const std::vector<std::string> &args,
                                      const std::vector<std::string> &env, const std::string &input) {
    return run_as(testkit::program_path("capquery"), args, env, input);
}

testkit::run_result capquery_run::run_as(const std::string &program, const std::vector<std::string> &args,
                                         const std::vector<std::string> &env, const std::string &input) {
    testkit::run_options options;
    options.program = program;
    options.args = args;
    options.env = env;
    options.env.push_back("TERMINFO=" + database());
    options.stdin_bytes = input;
    return testkit::run_program(options);
}

std::string capquery_run::link_named(const std::string &name) {
    const std::string link = temp_.path() + "/bin/" + name;
    // The result is ignored because the directory already exists from the second link on; a real
    // failure shows up in the symlink check.
    mkdir((temp_.path() + "/bin").c_str(), 0755);
    // symlink() fails on an existing path, so an earlier link of this name goes first.
    unlink(link.c_str());
    EXPECT_EQ(symlink(testkit::program_path("capquery").c_str(), link.c_str()), 0) << link;
    return link;
}

std::string capquery_run::write_script(const std::string &name, const std::string &body) {
    const std::string path = temp_.write_file(name, "#!/bin/sh\n" + body);
    EXPECT_EQ(chmod(path.c_str(), 0755), 0) << path;
    return path;
}

::testing::AssertionResult exited_with(const testkit::run_result &result, int status) {
    // exit_status is compared last, once a failed start, a timeout and a signal are ruled out.
    if (!result.started) return ::testing::AssertionFailure() << "the program did not start";
    if (result.timed_out) return ::testing::AssertionFailure() << "the program timed out";
    if (result.term_signal != 0) {
        return ::testing::AssertionFailure() << "ended by signal " << result.term_signal
                                             << "; stderr: " << result.err;
    }
    if (result.exit_status != status) {
        return ::testing::AssertionFailure() << "exit status " << result.exit_status << ", wanted "
                                             << status << "; stderr: " << result.err;
    }
    return ::testing::AssertionSuccess();
}

}  // namespace capquery_test

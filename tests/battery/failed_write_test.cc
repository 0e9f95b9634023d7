// Failed writes on standard output, end to end. Where text on standard
// output is the whole job (capquery's numbers, termlist's listing and
// reports, varn -q and -s), a full disk or a closed stream gives a message
// and a failure status; tabs, whose output goes to the terminal, keeps its
// status. The programs run from a shell line that points their standard
// output at /dev/full or closes it.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "battery_samples.h"
#include "fixture_db.h"
#include "run_program.h"
#include "temp_dir.h"

namespace battery {
namespace {

const std::string FULL = ">/dev/full";
const std::string CLOSED = ">&-";
const std::string NO_SPACE = strerror(ENOSPC);
const std::string BAD_DESCRIPTOR = strerror(EBADF);

class FailedWrite : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(testkit::compile_terminfo(db.path(), fixture_entries()[0].source, &error)) << error;
        ASSERT_EQ(fixture_entries()[0].name, std::string("qe-basic"));
        source = db.write_file("uses.ti", "a|first,\n\tuse=b,\nb|second,\n\tam,\n");
    }

    // Runs `program` with its standard output redirected by `redirect`.
    testkit::run_result run(const std::string &program, std::vector<std::string> args, const std::string &redirect,
                            std::string input = "", bool tty_stderr = false) {
        testkit::run_options options;
        options.program = "/bin/sh";
        options.args = {"-c", "exec \"$0\" \"$@\" " + redirect, testkit::program_path(program)};
        options.args.insert(options.args.end(), args.begin(), args.end());
        options.env = {"TERMINFO=" + db.path(), "TERM=qe-basic"};
        options.stdin_bytes = std::move(input);
        options.tty_stderr = tty_stderr;
        last_modes = options.tty_modes;
        return testkit::run_program(options);
    }

    testkit::temp_dir db;
    std::string source;
    termios last_modes{};
};

TEST_F(FailedWrite, CapqueryNumbersAndScripts) {
    struct {
        std::vector<std::string> args;
        std::string input;
        std::string redirect;
        int status;
        std::string text;
    } cases[] = {
        {{"cols"}, "", FULL, 4 + ENOSPC, NO_SPACE},
        {{"-S"}, "cols\nlines\nam\n", FULL, 4 + ENOSPC, NO_SPACE},
        {{"cols"}, "", CLOSED, 4 + EBADF, BAD_DESCRIPTOR},
        {{"longname"}, "", FULL, 4 + ENOSPC, NO_SPACE},
    };
    for (const auto &c : cases) {
        testkit::run_result r = run("capquery", c.args, c.redirect, c.input);
        EXPECT_EQ(r.term_signal, 0) << c.args[0];
        EXPECT_EQ(r.exit_status, c.status) << c.args[0] << c.redirect;
        EXPECT_EQ(r.err, "capquery: standard output: " + c.text + "\n") << c.args[0];
    }
    // A request that writes nothing has nothing to lose.
    testkit::run_result r = run("capquery", {"am"}, FULL);
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_EQ(r.err, "");
}

TEST_F(FailedWrite, TermlistListingAndReports) {
    const std::vector<std::vector<std::string>> runs = {{db.path()}, {"-h", db.path()}, {"-u", source}, {"-U", source}};
    for (const std::vector<std::string> &args : runs) {
        for (const std::string &redirect : {FULL, CLOSED}) {
            testkit::run_result r = run("termlist", args, redirect);
            EXPECT_EQ(r.term_signal, 0) << args[0];
            EXPECT_EQ(r.exit_status, 1) << args[0] << redirect;
            EXPECT_EQ(r.err, "termlist: standard output: " + (redirect == FULL ? NO_SPACE : BAD_DESCRIPTOR) + "\n")
                << args[0] << redirect;
        }
    }
}

TEST_F(FailedWrite, VarnTypeNameAndTermCommand) {
    for (const std::vector<std::string> &args : {std::vector<std::string>{"-q", "qe-basic"},
                                                  std::vector<std::string>{"-I", "-Q", "-s", "qe-basic"}}) {
        testkit::run_result r = run("varn", args, FULL, "", true);
        EXPECT_EQ(r.term_signal, 0) << args[0];
        EXPECT_EQ(r.exit_status, 1) << args[0];
        EXPECT_NE(r.tty.find("varn: standard output: " + NO_SPACE + "\r\n\r\n"), std::string::npos) << r.tty;
        // The failure exit writes back the settings found at start.
        EXPECT_EQ(r.final_modes.c_lflag, last_modes.c_lflag);
        EXPECT_EQ(r.final_modes.c_oflag, last_modes.c_oflag);
        EXPECT_EQ(memcmp(r.final_modes.c_cc, last_modes.c_cc, sizeof last_modes.c_cc), 0);
    }
}

TEST_F(FailedWrite, TabsKeepsItsStatus) {
    for (const std::string &redirect : {FULL, CLOSED}) {
        testkit::run_result r = run("tabs", {"1,10,20"}, redirect);
        EXPECT_EQ(r.term_signal, 0);
        EXPECT_EQ(r.exit_status, 0) << redirect;
        EXPECT_EQ(r.err, "");
    }
}

}  // namespace
}  // namespace battery

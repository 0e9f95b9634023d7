// Standard output that takes nothing, end to end: a full device, where
// every write fails with ENOSPC, a closed stream (EBADF), and a pipe whose
// reader has gone. Where text on standard output is the whole job
// (capquery's answers, termlist's listing and reports, the version lines,
// varn -q and -s), the loss gives a message and a failure status, and varn
// puts back the line settings it changed; tabs, whose output goes to the
// terminal, keeps its status.
#include <signal.h>
#include <termios.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "battery_samples.h"
#include "fixture_db.h"
#include "run_case.h"
#include "run_program.h"

namespace {

using testkit::run_case;
using testkit::run_options;
using testkit::run_result;

// qe-out has a bit of every sequence step, for capquery and tabs; qe-is1
// sends its one string in the sequence's first step and nothing after it,
// so the last flush at the exit has nothing left to fail on. The battery's
// qe-basic joins them.
const char *const SOURCE =
    "qe-out|qe output test terminal,\n"
    "\tcols#20, lines#5, it#4,\n"
    "\tbold=<bold>, cr=\\r, cup=\\E[%i%p1%d;%p2%dH, hts=<hts>, is1=<is1>, is2=<is2>,\n"
    "\tis3=<is3>, rs1=<rs1>, tbc=<tbc>,\n"
    "qe-is1|qe test terminal with one init string,\n"
    "\tcols#20, is1=<is1>,\n";

const std::string NO_SPACE = strerror(ENOSPC);
const std::string BAD_DESCRIPTOR = strerror(EBADF);
const std::vector<std::string> OUT = {"TERM=qe-out"};
const std::vector<std::string> BASIC = {"TERM=qe-basic"};

// The ways standard output is spoiled.
void onto_full_device(run_options &options) { options.stdout_path = "/dev/full"; }

void onto_closed_stream(run_options &options) {
    std::vector<std::string> args = {"-c", "exec \"$0\" \"$@\" >&-", options.program};
    args.insert(args.end(), options.args.begin(), options.args.end());
    options.args = args;
    options.program = "/bin/sh";
}

class WriteErrors : public ::testing::Test {
protected:
    WriteErrors() : db_(SOURCE) {
        const battery::fixture_entry &basic = battery::fixture_entries()[0];
        EXPECT_EQ(basic.name, std::string("qe-basic"));
        db_.add(basic.source);
    }

    run_options on_full_device(const std::string &program, const std::vector<std::string> &args,
                               const std::vector<std::string> &env) const {
        run_options options = db_.options(program, args, env);
        onto_full_device(options);
        return options;
    }

    testkit::fixture_db db_;
};

// capquery: every answer written to standard output, however it got there,
// ends with the message and 4 plus the error number, like a file that
// cannot be opened; a false boolean or a failed script line does not hide it.
TEST_F(WriteErrors, CapqueryLostAnswers) {
    const std::string full = "capquery: standard output: " + NO_SPACE + "\n";
    const int lost = 4 + ENOSPC;
    testkit::expect_cases(
        db_, "capquery",
        // clang-format off
        {
            {"a string as stored, through the library", {"bold"}, OUT, "", lost, "", full},
            {"a string expanded with parameters", {"cup", "1", "2"}, OUT, "", lost, "", full},
            {"the init sequence", {"init"}, OUT, "", lost, "", full},
            {"the reset sequence", {"reset"}, OUT, "", lost, "", full},
            {"an init string lost at a flush before the exit", {"-T", "qe-is1", "init"}, OUT, "", lost, "",
             full},
            {"the version", {"-V"}, OUT, "", lost, "", full},
            {"a script with a failed request", {"-S"}, OUT, "hs\ncols\nbold\n", lost, "", full},
            {"a script that writes nothing keeps its count", {"-S"}, OUT, "hs\nam\n", 6, "", ""},
            {"a false boolean writes nothing", {"hs"}, OUT, "", 1, "", ""},
            {"an absent string writes nothing", {"smso"}, OUT, "", 1, "", ""},
            {"a number", {"cols"}, BASIC, "", lost, "", full},
            {"a script of numbers", {"-S"}, BASIC, "cols\nlines\nam\n", lost, "", full},
            {"the long name", {"longname"}, BASIC, "", lost, "", full},
            {"a request that writes nothing has nothing to lose", {"am"}, BASIC, "", 0, "", ""},
            // A script that ends at a failure of its own still tells of the lost answers.
            {"a script ended by an unknown capability", {"-S"}, OUT, "cols\nnosuch\n", lost, "",
             "capquery: unknown terminfo capability 'nosuch'\n" + full},
            {"an unknown capability alone lost nothing", {"nosuch"}, OUT, "", 4, "",
             "capquery: unknown terminfo capability 'nosuch'\n"},
        },
        // clang-format on
        onto_full_device);
    testkit::expect_cases(db_, "capquery",
                          {{"a number on a closed stream",
                            {"cols"},
                            BASIC,
                            "",
                            4 + EBADF,
                            "",
                            "capquery: standard output: " + BAD_DESCRIPTOR + "\n"}},
                          onto_closed_stream);
}

TEST_F(WriteErrors, TermlistVersionAndAListingCutByABadEntry) {
    const std::string full = "termlist: standard output: " + NO_SPACE + "\n";
    // The lines of the first directory are lost at the flush before the
    // message for the bad entry; both failures are told, in that order.
    const std::string bad = db_.write_file("bad/c/corrupt", "not an entry");
    const std::string bad_dir = bad.substr(0, bad.size() - std::string("/c/corrupt").size());
    testkit::expect_cases(db_, "termlist",
                          // clang-format off
                          {
                              {"the version", {"-V"}, OUT, "", 1, "", full},
                              {"a listing cut by a bad entry", {db_.path(), bad_dir}, OUT, "", 1, "",
                               "termlist: malformed terminfo file " + bad + ".\n" + full},
                          },
                          // clang-format on
                          onto_full_device);
}

TEST_F(WriteErrors, TermlistListingAndReports) {
    const std::string source = db_.write_file("uses.ti", "a|first,\n\tuse=b,\nb|second,\n\tam,\n");
    const std::vector<std::vector<std::string>> runs = {
        {db_.path()}, {"-h", db_.path()}, {"-u", source}, {"-U", source}};
    for (const bool full : {true, false}) {
        const std::string err =
            "termlist: standard output: " + (full ? NO_SPACE : BAD_DESCRIPTOR) + "\n";
        std::vector<run_case> rows;
        for (const std::vector<std::string> &args : runs)
            rows.push_back({args[0] + (full ? " on a full device" : " on a closed stream"), args,
                            BASIC, "", 1, "", err});
        testkit::expect_cases(db_, "termlist", rows, full ? onto_full_device : onto_closed_stream);
    }
}

// Line settings varn changes from these: the erase character by -e, and
// everything a reset puts right.
termios odd_modes() {
    termios modes = testkit::sane_modes();
    modes.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON);
    modes.c_cc[VERASE] = 0;
    modes.c_cc[VKILL] = 0;
    return modes;
}

::testing::AssertionResult same_modes(const termios &actual, const termios &expected) {
    if (actual.c_iflag != expected.c_iflag || actual.c_oflag != expected.c_oflag ||
        actual.c_cflag != expected.c_cflag || actual.c_lflag != expected.c_lflag ||
        memcmp(actual.c_cc, expected.c_cc, sizeof actual.c_cc) != 0) {
        return ::testing::AssertionFailure() << "the line settings differ from those at the start";
    }
    return ::testing::AssertionSuccess();
}

// What varn sets is undone when what it printed for the shell is lost,
// as at every failure; first check that each run does change the line. In
// reset mode a failure keeps the sane reset state, which with -q is where
// a run that succeeds leaves the line too.
TEST_F(WriteErrors, VarnPutsTheLineBackWhenItsOutputIsLost) {
    const struct {
        const char *what;
        std::vector<std::string> args;
        bool as_reset;
    } cases[] = {
        {"init mode, -s", {"-I", "-Q", "-e", "x", "-s", "qe-out"}, false},
        {"reset mode, -q", {"-q", "qe-out"}, true},
        {"reset mode, -q and -s", {"-q", "-s", "qe-out"}, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        run_options options = db_.options(c.as_reset ? "reset" : "varn", c.args);
        options.tty_stderr = true;
        options.tty_modes = odd_modes();
        const run_result fine = testkit::run_program(options);
        ASSERT_EQ(fine.exit_status, 0) << fine.tty;
        EXPECT_FALSE(same_modes(fine.final_modes, options.tty_modes));
        const termios after_failure = c.as_reset ? fine.final_modes : options.tty_modes;

        options.stdout_path = "/dev/full";
        const run_result full = testkit::run_program(options);
        EXPECT_EQ(full.term_signal, 0);
        EXPECT_EQ(full.exit_status, 1);
        EXPECT_TRUE(same_modes(full.final_modes, after_failure));
        // The errno message and the failure exit's empty line, through the
        // terminal's newline conversion.
        const std::string message = std::string(c.as_reset ? "reset" : "varn") +
                                    ": standard output: " + NO_SPACE + "\r\n\r\n";
        ASSERT_GE(full.tty.size(), message.size()) << full.tty;
        EXPECT_EQ(full.tty.substr(full.tty.size() - message.size()), message);

        // A reader that has gone: SIGPIPE ends the run as the other
        // failure signals do, the line put back, status 1.
        options.stdout_path.clear();
        options.stdout_reader_closed = true;
        const run_result closed = testkit::run_program(options);
        EXPECT_EQ(closed.term_signal, 0);
        EXPECT_EQ(closed.exit_status, 1);
        EXPECT_TRUE(same_modes(closed.final_modes, after_failure));
    }
}

// The type name of -q and the command of -s, lost on a full device: the
// failure exit writes back the settings found at the start.
TEST_F(WriteErrors, VarnTypeNameAndTermCommand) {
    for (const std::vector<std::string> &args :
         {std::vector<std::string>{"-q", "qe-basic"},
          std::vector<std::string>{"-I", "-Q", "-s", "qe-basic"}}) {
        run_options options = on_full_device("varn", args, BASIC);
        options.tty_stderr = true;
        const run_result r = testkit::run_program(options);
        EXPECT_EQ(r.term_signal, 0) << args[0];
        EXPECT_EQ(r.exit_status, 1) << args[0];
        EXPECT_NE(r.tty.find("varn: standard output: " + NO_SPACE + "\r\n\r\n"), std::string::npos)
            << r.tty;
        EXPECT_EQ(r.final_modes.c_lflag, options.tty_modes.c_lflag);
        EXPECT_EQ(r.final_modes.c_oflag, options.tty_modes.c_oflag);
        EXPECT_EQ(memcmp(r.final_modes.c_cc, options.tty_modes.c_cc, sizeof options.tty_modes.c_cc),
                  0);
    }
}

TEST_F(WriteErrors, VarnVersion) {
    testkit::expect_cases(
        db_, "varn",
        {{"the version", {"-V"}, {}, "", 1, "", "varn: standard output: " + NO_SPACE + "\n\n"}},
        onto_full_device);
}

// tabs sends to the terminal and keeps its status whatever became of it,
// the ruler of -d included.
TEST_F(WriteErrors, TabsKeepsItsStatus) {
    const std::vector<run_case> rows = {
        {"a list", {"1,10,20"}, BASIC, "", 0, "", ""},
        {"the ruler of -d", {"-d", "1,10,20"}, OUT, "", 0, "", ""},
        {"the ruler of -d with -n", {"-dn", "-8"}, OUT, "", 0, "", ""},
    };
    testkit::expect_cases(db_, "tabs", rows, onto_full_device);
    testkit::expect_cases(db_, "tabs", {rows[0]}, onto_closed_stream);
}

// A pipe without a reader: capquery, termlist and tabs end by SIGPIPE, as
// any program writing to such a pipe does; no run reports success.
TEST_F(WriteErrors, ClosedPipeEndsTheWritersBySigpipe) {
    const struct {
        const char *program;
        std::vector<std::string> args;
        std::string script;
    } cases[] = {
        {"capquery", {"cols"}, ""},
        {"capquery", {"init"}, ""},
        {"capquery", {"-S"}, "cols\nbold\n"},
        {"termlist", {"-h", db_.path()}, ""},
        {"termlist", {"-V"}, ""},
        {"tabs", {"-d", "1,10,20"}, ""},
    };
    for (const auto &c : cases) {
        run_options options = db_.options(c.program, c.args, OUT, c.script);
        options.stdout_reader_closed = true;
        const run_result r = testkit::run_program(options);
        EXPECT_EQ(r.term_signal, SIGPIPE)
            << c.program << " " << c.args[0] << ": status " << r.exit_status;
        EXPECT_EQ(r.err, "") << c.program << " " << c.args[0];
    }
}

}  // namespace

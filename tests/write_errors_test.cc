// Standard output that takes nothing, end to end: a full device, where
// every write fails with ENOSPC, and a pipe whose reader has gone. The
// cases here are those where the output reaches standard output by more
// than one flush or through the terminfo library, the version lines, the
// line settings varn must put back, and the closed pipe; the battery's
// failed-write tests hold the plain listing, report and number cases.
#include <signal.h>
#include <termios.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "fixture_db.h"
#include "run_program.h"
#include "temp_dir.h"

namespace {

// qe-out has a bit of every sequence step, for capquery and tabs; qe-is1
// sends its one string in the sequence's first step and nothing after it,
// so the last flush at the exit has nothing left to fail on.
const char *const SOURCE =
    "qe-out|qe output test terminal,\n"
    "\tcols#20, lines#5, it#4,\n"
    "\tbold=<bold>, cr=\\r, cup=\\E[%i%p1%d;%p2%dH, hts=<hts>, is1=<is1>, is2=<is2>,\n"
    "\tis3=<is3>, rs1=<rs1>, tbc=<tbc>,\n"
    "qe-is1|qe test terminal with one init string,\n"
    "\tcols#20, is1=<is1>,\n";

const std::string NO_SPACE = strerror(ENOSPC);

class WriteErrors : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(testkit::compile_terminfo(db_dir(), SOURCE, &error)) << error;
    }

    std::string db_dir() const { return temp_.path() + "/terminfo"; }

    // `program` with standard output on /dev/full, TERMINFO at the fixtures.
    testkit::run_options on_full_device(
        const std::string &program, const std::vector<std::string> &args,
        const std::vector<std::string> &env = {"TERM=qe-out"}) const {
        testkit::run_options options;
        options.program = testkit::program_path(program);
        options.args = args;
        options.env = env;
        options.env.push_back("TERMINFO=" + db_dir());
        options.stdout_path = "/dev/full";
        return options;
    }

    testkit::temp_dir temp_;
};

// capquery: every answer written to standard output, however it got there,
// ends with the message and 4 plus the error number, like a file that
// cannot be opened; a false boolean or a failed script line does not hide it.
TEST_F(WriteErrors, CapqueryLostAnswers) {
    const std::string message = "capquery: standard output: " + NO_SPACE + "\n";
    const int lost = 4 + ENOSPC;
    const struct {
        const char *what;
        std::vector<std::string> args;
        std::string script;
        int status;
        std::string err;
    } cases[] = {
        {"a string as stored, through the library", {"bold"}, "", lost, message},
        {"a string expanded with parameters", {"cup", "1", "2"}, "", lost, message},
        {"the init sequence", {"init"}, "", lost, message},
        {"the reset sequence", {"reset"}, "", lost, message},
        {"an init string lost at a flush before the exit", {"-T", "qe-is1", "init"}, "", lost,
         message},
        {"the version", {"-V"}, "", lost, message},
        {"a script with a failed request", {"-S"}, "hs\ncols\nbold\n", lost, message},
        {"a script that writes nothing keeps its count", {"-S"}, "hs\nam\n", 6, ""},
        {"a false boolean writes nothing", {"hs"}, "", 1, ""},
        {"an absent string writes nothing", {"smso"}, "", 1, ""},
    };
    for (const auto &c : cases) {
        testkit::run_options options = on_full_device("capquery", c.args);
        options.stdin_bytes = c.script;
        const testkit::run_result r = testkit::run_program(options);
        EXPECT_EQ(r.term_signal, 0) << c.what;
        EXPECT_EQ(r.exit_status, c.status) << c.what;
        EXPECT_EQ(r.err, c.err) << c.what;
    }
}

TEST_F(WriteErrors, TermlistVersionAndAListingCutByABadEntry) {
    const std::string message = "termlist: standard output: " + NO_SPACE + "\n";
    testkit::run_result version = testkit::run_program(on_full_device("termlist", {"-V"}));
    EXPECT_EQ(version.exit_status, 1);
    EXPECT_EQ(version.err, message);

    // The lines of the first directory are lost at the flush before the
    // message for the bad entry; both failures are told, in that order.
    temp_.write_file("bad/c/corrupt", "not an entry");
    testkit::run_result cut =
        testkit::run_program(on_full_device("termlist", {db_dir(), temp_.path() + "/bad"}));
    EXPECT_EQ(cut.term_signal, 0);
    EXPECT_EQ(cut.exit_status, 1);
    EXPECT_EQ(cut.err, "termlist: couldn't open terminfo file corrupt.\n" + message);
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

// varn with standard error on a terminal in odd modes.
testkit::run_options varn_on_terminal(const testkit::run_options &base, bool as_reset) {
    testkit::run_options options = base;
    if (as_reset) options.program = testkit::program_path("reset");
    options.tty_stderr = true;
    options.tty_modes = odd_modes();
    return options;
}

// What varn sets is undone when what it printed for the shell is lost,
// as at every failure; first check that each run does change the line.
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
        testkit::run_options options =
            varn_on_terminal(on_full_device("varn", c.args, {}), c.as_reset);
        options.stdout_path.clear();
        const testkit::run_result fine = testkit::run_program(options);
        ASSERT_EQ(fine.exit_status, 0) << fine.tty;
        EXPECT_FALSE(same_modes(fine.final_modes, options.tty_modes));

        options.stdout_path = "/dev/full";
        const testkit::run_result full = testkit::run_program(options);
        EXPECT_EQ(full.term_signal, 0);
        EXPECT_EQ(full.exit_status, 1);
        EXPECT_TRUE(same_modes(full.final_modes, options.tty_modes));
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
        const testkit::run_result closed = testkit::run_program(options);
        EXPECT_EQ(closed.term_signal, 0);
        EXPECT_EQ(closed.exit_status, 1);
        EXPECT_TRUE(same_modes(closed.final_modes, options.tty_modes));
    }
}

TEST_F(WriteErrors, VarnVersion) {
    const testkit::run_result r = testkit::run_program(on_full_device("varn", {"-V"}, {}));
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_EQ(r.err, "varn: standard output: " + NO_SPACE + "\n\n");
}

// tabs sends to the terminal and keeps its status whatever became of it,
// the ruler of -d included.
TEST_F(WriteErrors, TabsKeepsItsStatusWithTheRuler) {
    for (const std::vector<std::string> &args : {std::vector<std::string>{"-d", "1,10,20"},
                                                  std::vector<std::string>{"-dn", "-8"}}) {
        const testkit::run_result r = testkit::run_program(on_full_device("tabs", args));
        EXPECT_EQ(r.term_signal, 0) << args[0];
        EXPECT_EQ(r.exit_status, 0) << args[0];
        EXPECT_EQ(r.err, "") << args[0];
    }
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
        {"termlist", {"-h", ""}, ""},
        {"termlist", {"-V"}, ""},
        {"tabs", {"-d", "1,10,20"}, ""},
    };
    for (const auto &c : cases) {
        testkit::run_options options = on_full_device(c.program, c.args);
        for (std::string &arg : options.args) {
            if (arg.empty()) arg = db_dir();
        }
        options.stdout_path.clear();
        options.stdout_reader_closed = true;
        options.stdin_bytes = c.script;
        const testkit::run_result r = testkit::run_program(options);
        EXPECT_EQ(r.term_signal, SIGPIPE)
            << c.program << " " << c.args[0] << ": status " << r.exit_status;
        EXPECT_EQ(r.err, "") << c.program << " " << c.args[0];
    }
}

}  // namespace

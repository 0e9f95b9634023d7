// End to end: the command line, the run sequence and every failure exit of
// varn and reset.
#include <signal.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "run_case.h"
#include "library/terminfo.h"
#include "varn_fixture.h"

namespace {

using namespace testkit;

const std::vector<std::string> PLAIN = {"TERM=qe-plain"};

// A run with standard error a pipe, as the early exits see it.
run_result run_piped(const std::string &program, const std::vector<std::string> &args,
                     const std::string &argv0 = "") {
    varn_database db;
    run_options options = db.options(program, args, PLAIN);
    options.argv0 = argv0;
    return run_program(options);
}

// The rows run as `program` started under the name `argv0` (its path when empty).
void expect_piped(const std::string &program, const std::vector<run_case> &rows,
                  const std::string &argv0 = "") {
    varn_database db;
    expect_cases(db, program, rows, [&](run_options &options) { options.argv0 = argv0; });
}

TEST(VarnCommandLine, VersionStopsTheParse) {
    const std::string version = std::string(ti::library_version()) + "\n";
    // clang-format off
    expect_piped("varn", {
                             {"-V", {"-V"}, PLAIN, "", 0, version, ""},
                             {"-V before a bad option", {"-V", "-Z"}, PLAIN, "", 0, version, ""},
                             {"-V before two operands", {"-V", "a", "b"}, PLAIN, "", 0, version, ""},
                             {"-V before a bad mapping", {"-QV", "-m", "x>"}, PLAIN, "", 0, version, ""},
                         });
    // clang-format on
}

TEST(VarnCommandLine, ErrorsBeforeTheModesAreSaved) {
    const std::string bad_rule = "varn: illegal -m option format: ";
    const std::string bad_speed = "varn: unknown baud rate ";
    const std::string no_tty = ": standard error is not a terminal\n";
    const struct {
        const char *program;
        run_case row;
        // clang-format off
    } cases[] = {
        // Options are parsed under the built-in name.
        {"reset", {"a bad rule before -V", {"-m", "dialup>9600", "-V"}, PLAIN, "", 1, "", bad_rule + "dialup>9600\n"}},
        {"varn", {"<>", {"-m", "dialup<>300:x"}, PLAIN, "", 1, "", bad_rule + "dialup<>300:x\n"}},
        {"varn", {"no speed", {"-m", "dialup>:vt100"}, PLAIN, "", 1, "", bad_rule + "dialup>:vt100\n"}},
        {"reset", {"-d with a port type", {"-d", "network:vt100"}, PLAIN, "", 1, "", bad_rule + "network:vt100\n"}},
        {"varn", {"-a with a port type", {"-a", "net>300:x"}, PLAIN, "", 1, "", bad_rule + "net>300:x\n"}},
        {"varn", {"-p with a port type", {"-p", "a:b"}, PLAIN, "", 1, "", bad_rule + "a:b\n"}},
        {"varn", {"a speed in lower case", {"-m", "dialup=b9600:vt100"}, PLAIN, "", 1, "", bad_speed + "b9600\n"}},
        {"varn", {"no such speed", {"-d", "=9601:vt100"}, PLAIN, "", 1, "", bad_speed + "9601\n"}},
        {"varn", {"an empty speed", {"-m", "ok:x", "-m", "x=B:y"}, PLAIN, "", 1, "", bad_speed + "\n"}},
        // No terminal at all: nothing to save, nothing restored, one line
        // that says so; the type's name and the TERM command need none.
        {"varn", {"varn", {}, PLAIN, "", 1, "", "varn" + no_tty}},
        {"reset", {"reset -Q", {"-Q"}, PLAIN, "", 1, "", "reset" + no_tty}},
        {"reset", {"reset -q", {"-q"}, PLAIN, "", 0, "qe-plain\n", ""}},
        {"varn", {"varn -s", {"-s"}, PLAIN, "", 0, "TERM=qe-plain;\n", ""}},
        {"varn", {"varn -s -q", {"-s", "-q"}, PLAIN, "", 0, "qe-plain\nTERM=qe-plain;\n", ""}},
    };
    // clang-format on
    for (const auto &c : cases) expect_piped(c.program, {c.row});
}

TEST(VarnCommandLine, UsageText) {
    // getopt's own diagnostic first, then the usage under the built-in name.
    run_result r = run_piped("reset", {"-Z"});
    EXPECT_EQ(r.exit_status, 1);
    ASSERT_GT(r.err.size(), varn_usage("varn").size());
    EXPECT_EQ(r.err.substr(r.err.size() - varn_usage("varn").size()), varn_usage("varn"));
    EXPECT_NE(r.err.find("-- 'Z'\n"), std::string::npos) << r.err;

    r = run_piped("varn", {"-m"});
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_NE(r.err.find("requires an argument -- 'm'\nUsage: varn "), std::string::npos) << r.err;

    // An option letter from outside is shown in visible form.
    r = run_piped("varn", {"-\x9b"});
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_NE(r.err.find(": invalid option -- 'M-^['\nUsage: varn "), std::string::npos) << r.err;

    // Two operands: the usage under the invocation name.
    expect_piped(
        "varn", {{"two operands", {"qe-plain", "qe-tabs"}, PLAIN, "", 1, "", varn_usage("myterm")}},
        "/some/where/myterm");
}

TEST(VarnRun, SaneLineInInitModeNeedsNothing) {
    varn_database db;
    run_result r = run_program(varn_run_options("varn", db, {}));
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_EQ(r.term_signal, 0);
    EXPECT_EQ(r.tty, "");
    EXPECT_EQ(r.out, "");
    expect_modes(r.final_modes, sane_modes(), "sane line");
    expect_no_pause(r, "sane line");
}

TEST(VarnRun, ResetRepairsABrokenLine) {
    varn_database db;
    run_options options = varn_run_options("reset", db, {});
    options.tty_modes = broken_modes();
    run_result r = run_program(options);
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_EQ(printable(r.tty),
              "Erase is #.\\x0d\\x0aKill is @.\\x0d\\x0aInterrupt is control-X (^X).\\x0d\\x0a");
    EXPECT_EQ(r.out, "");
    expect_modes(r.final_modes, reset_of_broken_modes(), "reset");
    expect_no_pause(r, "reset");
}

TEST(VarnRun, ResetModeByInvocationName) {
    varn_database db;
    struct name_case {
        std::string argv0;
        bool reset;
    };
    // clang-format off
    const name_case cases[] = {
        {"reset", true},      {"/usr/bin/reset", true}, {"reset.exe", true}, {"RESET.EXE", false},
        {"reset.EXE", true},  {"Reset", false},         {"varn", false},     {"reset.exe.exe", false},
        {"resetexe", false},
    };
    // clang-format on
    for (const name_case &c : cases) {
        run_options options = varn_run_options("varn", db, {"-Q"});
        options.argv0 = c.argv0;
        options.tty_modes = broken_modes();
        run_result r = run_program(options);
        EXPECT_EQ(r.exit_status, 0) << c.argv0;
        EXPECT_EQ(r.final_modes.c_oflag & OPOST, c.reset ? static_cast<tcflag_t>(OPOST) : 0u)
            << c.argv0;
        EXPECT_EQ(r.final_modes.c_cc[VEOF], c.reset ? 4 : 0) << c.argv0;
    }
}

TEST(VarnRun, TypeNameOnly) {
    varn_database db;
    // A lone "-" is -q: the type name and nothing else, not even in reset mode's report.
    for (const char *flag : {"-q", "-"}) {
        run_result r = run_program(varn_run_options("varn", db, {flag}, "qe-tabs"));
        EXPECT_EQ(r.exit_status, 0) << flag;
        EXPECT_EQ(r.out, "qe-tabs\n") << flag;
        EXPECT_EQ(r.tty, "") << flag;
        expect_modes(r.final_modes, sane_modes(), flag);
        expect_no_pause(r, flag);
    }

    // As reset, -q still applies the reset settings first.
    run_options options = varn_run_options("reset", db, {"-q"}, "qe-tabs");
    options.tty_modes = broken_modes();
    run_result r = run_program(options);
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_EQ(r.out, "qe-tabs\n");
    EXPECT_EQ(r.tty, "");
    expect_modes(r.final_modes, reset_of_broken_modes(), "reset -q");
}

// Every way a run fails after the settings were saved ends with status 1 and
// a line that works: in reset mode the sane reset state, with output
// processing on, never the broken settings found at start; in init mode the
// settings found at start.
TEST(VarnRun, EveryFailureAfterSavingLeavesAWorkingLine) {
    varn_database db(
        "qe-norf|reset file missing,\n\tcols#80, rs1=\\Ec, rf=/nonexistent/qe-reset-file,\n"
        "qe-dirrf|reset file a directory,\n\tcols#80, rf=/,\n");
    const std::string reset_file = db.write_file("reset-file", std::string(4096, 'r'));
    db.add("qe-rf|reset file,\n\tcols#80, rf=" + reset_file + ",\n");
    const std::string fifo = db.path() + "/reset-fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string large = db.write_file("large", std::string(65537, 'r'));
    db.add(
        "qe-zerorf|reset file of zeros,\n\tcols#80, rf=/dev/zero,\n"
        "qe-fiforf|reset file a FIFO,\n\tcols#80, rf=" +
        fifo +
        ",\n"
        "qe-ttyrf|reset file the terminal,\n\tcols#80, rf=/dev/tty,\n"
        "qe-largerf|reset file too large,\n\tcols#80, rf=" +
        large +
        ",\n"
        "qe-memrf|reset file that opens but cannot be read,\n\tcols#80, rf=/proc/self/mem,\n");
    // What qe-tabs is sent before the pause: the tab stops and a carriage return.
    std::string tabs_sent = "\r\x1b[3g";
    for (int stop = 0; stop < 9; ++stop) tabs_sent += "        \x1bH";
    tabs_sent += "\r\r";
    const std::string unknown = ": unknown terminal type qe-nosuch";

    struct failure_case {
        std::string program;
        std::string name;
        std::vector<std::string> args;
        std::string term;
        int signal;
        std::string tty;  // everything on the terminal; the last newline comes after the restore
        bool pause = false;
        bool stalled = false;
        bool tty_stdin = false;
    };
    // Reset mode's line ends as CR LF; init mode's, raw as found, as LF.
    // clang-format off
    const failure_case cases[] = {
        {"reset", "missing reset file", {}, "qe-norf", 0,
         "\x1b" "creset: /nonexistent/qe-reset-file: No such file or directory\r\n\r\n"},
        {"reset", "reset file a directory", {}, "qe-dirrf", 0, "reset: /: not a regular file\r\n"},
        {"reset", "reset file endless", {}, "qe-zerorf", 0, "reset: /dev/zero: not a regular file\r\n"},
        {"reset", "reset file a FIFO", {}, "qe-fiforf", 0, "reset: " + fifo + ": not a regular file\r\n"},
        {"reset", "reset file the terminal", {}, "qe-ttyrf", 0, "reset: /dev/tty: not a regular file\r\n"},
        {"reset", "reset file too large", {}, "qe-largerf", 0,
         "reset: " + large + ": larger than 65536 bytes\r\n"},
        {"reset", "reset file unreadable", {}, "qe-memrf", 0,
         "reset: /proc/self/mem: Input/output error\r\n\r\n"},
        {"reset", "end of input at the prompt", {}, "qe-nosuch", 0,
         "reset" + unknown + "\r\nTerminal type? \r\nreset: no terminal type given: end of input\r\n"},
        {"reset", "SIGINT", {}, "qe-tabs", SIGINT, tabs_sent + "\r\n"},
        {"reset", "SIGQUIT", {}, "qe-tabs", SIGQUIT, tabs_sent + "\r\n"},
        {"reset", "SIGTERM", {}, "qe-tabs", SIGTERM, tabs_sent + "\r\n"},
        {"reset", "SIGHUP", {}, "qe-tabs", SIGHUP, tabs_sent + "\r\n"},
        {"reset", "SIGALRM", {}, "qe-tabs", SIGALRM, tabs_sent + "\r\n"},
        {"reset", "SIGUSR1", {}, "qe-tabs", SIGUSR1, tabs_sent + "\r\n"},
        {"reset", "SIGUSR2", {}, "qe-tabs", SIGUSR2, tabs_sent + "\r\n"},
        {"reset", "SIGVTALRM", {}, "qe-tabs", SIGVTALRM, tabs_sent + "\r\n"},
        {"reset", "SIGXCPU", {}, "qe-tabs", SIGXCPU, tabs_sent + "\r\n"},
        {"reset", "a real-time signal", {}, "qe-tabs", SIGRTMIN + 3, tabs_sent + "\r\n"},
        {"reset", "SIGINT at the prompt", {}, "qe-nosuch", SIGINT,
         "reset" + unknown + "\r\nTerminal type? \r\n", false, false, true},
        // Output suspended and non-blocking: the copy of the reset file fails.
        {"reset", "write failure", {}, "qe-rf", 0, "", false, true},
        {"varn", "end of input at the prompt", {}, "qe-nosuch", 0,
         "varn" + unknown + "\nTerminal type? \nvarn: no terminal type given: end of input\n"},
        {"varn", "SIGINT", {}, "qe-tabs", SIGINT, tabs_sent + "\n"},
        {"varn", "SIGTERM", {}, "qe-tabs", SIGTERM, tabs_sent + "\n"},
        {"varn", "SIGALRM", {}, "qe-tabs", SIGALRM, tabs_sent + "\n"},
        {"varn", "SIGUSR1", {}, "qe-tabs", SIGUSR1, tabs_sent + "\n"},
        {"varn", "SIGPROF", {}, "qe-tabs", SIGPROF, tabs_sent + "\n"},
        {"varn", "SIGRTMAX", {}, "qe-tabs", SIGRTMAX, tabs_sent + "\n"},
        {"varn", "SIGINT at the prompt", {}, "qe-nosuch", SIGINT,
         "varn" + unknown + "\nTerminal type? \n", false, false, true},
    };
    // clang-format on
    for (const failure_case &c : cases) {
        const std::string name = c.program + " " + c.name;
        run_options options = varn_run_options(c.program, db, c.args, c.term);
        options.tty_modes = broken_modes();
        if (c.signal != 0) {
            options.signal = c.signal;
            options.signal_delay_ms = 300;
        }
        options.tty_stdin = c.tty_stdin;
        if (c.stalled) {
            options.program = tool_path("stall_output");
            options.args.insert(options.args.begin(), program_path(c.program));
        }
        run_result r = run_program(options);
        EXPECT_EQ(r.exit_status, 1) << name;
        EXPECT_EQ(r.term_signal, 0) << name;
        EXPECT_FALSE(r.timed_out) << name;
        EXPECT_EQ(r.out, "") << name;
        ASSERT_TRUE(r.has_tty) << name;
        expect_modes(r.final_modes, c.program == "reset" ? reset_of_broken_modes() : broken_modes(),
                     name);
        EXPECT_EQ(printable(r.tty), printable(c.tty)) << name;
        if (c.pause) {
            expect_pause(r, name);
        } else {
            // A signal comes during the settle pause and cuts it short.
            EXPECT_LT(r.elapsed_seconds, 0.9) << name;
        }
    }
}

// The reset state a failure leaves is the one reset mode wrote, options and
// all the line had: only the settings chosen later are not in it.
TEST(VarnRun, FailureInResetModeKeepsTheResetStateNotTheOptions) {
    varn_database db("qe-norf|reset file missing,\n\tcols#80, rf=/nonexistent/qe-reset-file,\n");
    run_options options = varn_run_options("reset", db, {"-i", "^Y", "-e", "^H"}, "qe-norf");
    termios start = broken_modes();
    start.c_cc[VINTR] = 0;
    options.tty_modes = start;
    run_result r = run_program(options);
    EXPECT_EQ(r.exit_status, 1);
    termios expected = reset_of_broken_modes();
    expected.c_cc[VINTR] = 3;  // undefined, so control-C
    expect_modes(r.final_modes, expected, "reset -i -e, missing file");
}

TEST(VarnRun, SignalIgnoredAtStartStaysIgnored) {
    // As under nohup: the hangup does not end the run.
    varn_database db;
    run_options options = varn_run_options("reset", db, {"-Q"}, "qe-tabs");
    options.program = "/bin/sh";
    options.args = {"-c", "trap '' HUP; exec \"$0\" -Q", program_path("reset")};
    options.tty_modes = broken_modes();
    options.signal = SIGHUP;
    options.signal_delay_ms = 300;
    run_result r = run_program(options);
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_EQ(r.term_signal, 0);
    expect_modes(r.final_modes, reset_of_broken_modes(), "ignored hangup");
    expect_pause(r, "ignored hangup");
}

// The message of a write to standard output that failed, with no terminal
// to restore: the name, the subject cut to fit, the system's text.
TEST(VarnRun, LongInvocationNameGivesWayInErrnoMessages) {
    const std::string name(1500, 'n');
    const struct {
        const char *what;
        std::string argv0;
        std::string err;
    } cases[] = {
        {"a name too long", "/bin/" + name, "varn: standard output: No space left on device\n\n"},
        // The longest name kept leaves room for 11 bytes of the text; the rest is cut.
        {"the longest name kept", "/bin/" + name.substr(0, 1009),
         name.substr(0, 1009) + ": standard ou: No space left on device\n\n"},
    };
    for (const auto &c : cases) {
        varn_database db;
        run_options options = db.options("varn", {"-q"}, PLAIN);
        options.argv0 = c.argv0;
        options.stdout_path = "/dev/full";
        run_result r = run_program(options);
        EXPECT_EQ(r.exit_status, 1) << c.what;
        EXPECT_EQ(r.err, c.err) << c.what;
    }
}

}  // namespace

namespace {

using namespace testkit;

// TERM=$(reset -q 2>/dev/null): standard error is no terminal, and the
// line of the controlling terminal is the one reset works on. The
// terminal here is standard input's, and only that.
TEST(VarnRun, TypeNameAndCommandUseTheControllingTerminal) {
    varn_database db;
    // varn's own changes to a line: the conversions and echoes.
    termios initialized = broken_modes();
    initialized.c_oflag |= ONLCR;
    initialized.c_iflag |= ICRNL;
    initialized.c_lflag |= ECHO | ECHOE | ECHOK;
    const struct {
        const char *program;
        std::vector<std::string> args;
        std::string out;
        termios modes;  // the line afterwards
    } cases[] = {
        {"reset", {"-q"}, "qe-plain\n", reset_of_broken_modes()},
        {"varn", {"-q"}, "qe-plain\n", broken_modes()},
        {"varn", {"-s", "-Q", "-I"}, "TERM=qe-plain;\n", initialized},
    };
    for (const auto &c : cases) {
        run_options options = db.options(c.program, c.args, PLAIN);
        options.tty_stdin = true;
        options.tty_modes = broken_modes();
        run_result r = run_program(options);
        const std::string name = std::string(c.program) + " " + c.args[0];
        EXPECT_EQ(r.exit_status, 0) << name << ": " << r.err;
        EXPECT_EQ(r.out, c.out) << name;
        EXPECT_EQ(r.err, "") << name;
        expect_modes(r.final_modes, c.modes, name);
    }
}

}  // namespace

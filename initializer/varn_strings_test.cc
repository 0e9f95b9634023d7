// End to end: what reset sends after the description's own strings (the
// modes-off block), the options that shape it (-l, -x, -z), the one buffer
// the terminal's bytes go out through, the -e/-i/-k arguments that are
// refused, -S refused before anything happens, --help and --version, and
// names from outside shown in visible form.
#include <unistd.h>

#include <gtest/gtest.h>

#include "counted_run.h"
#include "entry/termtype.h"
#include "entry_writer.h"
#include "library/help_request.h"
#include "run_case.h"
#include "varn_fixture.h"

namespace {

using namespace testkit;

// Descriptions of terminals that speak ECMA-48 (cup or clear begins with
// ESC [) and of one that does not.
const char *const ECMA_SOURCE =
    "qe-ecma|ECMA-48 test terminal with tab stops,\n"
    "\tcols#80, lines#24, clear=\\E[H\\E[2J, cup=\\E[%i%p1%d;%p2%dH, hts=\\EH, tbc=\\E[3g,\n"
    "qe-ecma-clear|ECMA-48 test terminal known by its clear,\n"
    "\tcols#80, lines#24, clear=\\E[H\\E[J,\n"
    "qe-ecma-cup|ECMA-48 test terminal known by its cup,\n"
    "\tcols#80, lines#24, clear=^L, cup=\\E[%i%p1%d;%p2%dH,\n"
    "qe-ecma-rs|ECMA-48 test terminal with reset strings,\n"
    "\tcols#80, lines#24, cup=\\E[%i%p1%d;%p2%dH, hts=\\EH, tbc=\\E[3g, rs1=\\Ec,\n"
    "\trs2=\\E[!p\\E[?3;4l\\E[4l\\E>,\n"
    "qe-vt52|test terminal of other control sequences,\n"
    "\tcols#80, lines#24, clear=\\EH\\EJ, cup=\\EY%p1%' '%+%c%p2%' '%+%c,\n";

// The block, byte for byte, as the man page lists it: the screen part
// (before the reset strings) and the modes part, and the two as a soft
// reset sends them.
const std::string SCREEN_PART = "\x1b[?2026l\x1b[<99u\x1b[?1049h\x1b[?1049l\x1b[<99u\x1b[=0;1u";
const std::string SOFT_SCREEN_PART =
    "\x1b[?2026l\x1b[<99u\x1b[?1049h"
    "\x1b[!p\x1b[4l\x1b[?6l\x1b[r\x1b[?7h"
    "\x1b[?1049l\x1b[<99u\x1b[=0;1u";
const std::string MODES_PART =
    "\x1b[?9l\x1b[?1000l\x1b[?1001l\x1b[?1002l\x1b[?1003l\x1b[?1005l\x1b[?1006l\x1b[?1015l"
    "\x1b[?1016l"
    "\x1b[?1004l\x1b[?2004l\x1b[?2048l\x1b[?2031l"
    "\x1b[?25h"
    "\x1b[?1l\x1b>"
    "\x1b[>4;0m"
    "\x1b(B\x0f";
const std::string MODES_OFF = SCREEN_PART + MODES_PART;
const std::string SOFT_MODES_OFF = SOFT_SCREEN_PART + MODES_PART + "\x1b[m\x1b[0 q";

std::string tab_stops(int stops) {
    std::string bytes = "\r\x1b[3g";
    for (int i = 0; i < stops; ++i) bytes += "        \x1bH";
    return bytes + "\r";
}

const std::string RESET_STRINGS =
    "\x1b"
    "c\x1b[!p\x1b[?3;4l\x1b[4l\x1b>";

TEST(VarnModesOff, AfterTheResetStringsWhenTheTerminalSpeaksEcma48) {
    varn_database db(ECMA_SOURCE);
    struct block_case {
        const char *program;
        std::vector<std::string> args;
        const char *term;
        std::string tty;
        bool pause;
        bool reset_modes;  // the line ends in the reset state (else as for varn)
    };
    // clang-format off
    const block_case cases[] = {
        {"reset", {}, "qe-ecma", tab_stops(9) + MODES_OFF + "\r", true, true},
        {"reset", {}, "qe-ecma-clear", MODES_OFF + "\r", true, true},
        {"reset", {}, "qe-ecma-cup", MODES_OFF + "\r", true, true},
        {"reset", {}, "qe-ecma-rs", tab_stops(9) + SCREEN_PART + RESET_STRINGS + MODES_PART + "\r", true, true},
        {"reset", {}, "qe-vt52", "", false, true},
        {"reset", {}, "qe-tabs", tab_stops(9) + "\r", true, true},
        // Init mode sends no block.
        {"varn", {}, "qe-ecma-rs", tab_stops(9) + "\r", true, false},
        // -x leaves the block out.
        {"reset", {"-x"}, "qe-ecma-rs", tab_stops(9) + RESET_STRINGS + "\r", true, true},
        {"reset", {"-x"}, "qe-ecma-clear", "", false, true},
        // -z: everything, without the second's pause.
        {"reset", {"-z"}, "qe-ecma-rs", tab_stops(9) + SCREEN_PART + RESET_STRINGS + MODES_PART + "\r", false, true},
        {"varn", {"-z"}, "qe-ecma", tab_stops(9) + "\r", false, false},
        // -l, a soft reset: the reset line settings and the block, nothing else.
        {"reset", {"-l"}, "qe-ecma-rs", SOFT_MODES_OFF, false, true},
        {"varn", {"-l"}, "qe-ecma-rs", SOFT_MODES_OFF, false, true},
        {"varn", {"-l"}, "qe-vt52", "", false, true},
        {"varn", {"-l", "-x"}, "qe-ecma-rs", "", false, true},
        {"varn", {"-l", "-I"}, "qe-ecma-rs", "", false, true},
        // -I sends nothing at all, the block included.
        {"reset", {"-I"}, "qe-ecma-rs", "", false, true},
    };
    // clang-format on
    for (const block_case &c : cases) {
        std::vector<std::string> args = c.args;
        args.push_back("-Q");
        run_options options = varn_run_options(c.program, db, args, c.term);
        options.tty_modes = broken_modes();
        run_result r = run_program(options);
        std::string name = std::string(c.program) + " " + c.term;
        for (const std::string &arg : c.args) name += " " + arg;
        EXPECT_EQ(r.exit_status, 0) << name;
        EXPECT_EQ(printable(r.tty), printable(c.tty)) << name;
        expect_pause_if(r, c.pause, name);
        if (c.reset_modes) {
            expect_modes(r.final_modes, reset_of_broken_modes(), name);
        } else {
            // Init mode keeps the line's flags and characters and turns on
            // only the conversions and echoes.
            termios expected = broken_modes();
            expected.c_oflag |= ONLCR;
            expected.c_iflag |= ICRNL;
            expected.c_lflag |= ECHO | ECHOE | ECHOK;
            expect_modes(r.final_modes, expected, name);
        }
    }
}

// The -l option word combines as any other: -lQ is a soft reset without report.
TEST(VarnModesOff, SoftResetReportsAsAnyRun) {
    varn_database db(ECMA_SOURCE);
    run_options options = varn_run_options("varn", db, {"-l"}, "qe-ecma");
    options.tty_modes = broken_modes();
    run_result r = run_program(options);
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_EQ(printable(r.tty),
              printable(SOFT_MODES_OFF +
                        "Erase is #.\r\nKill is @.\r\nInterrupt is control-X (^X).\r\n"));
    expect_modes(r.final_modes, reset_of_broken_modes(), "varn -l");
    expect_no_pause(r, "varn -l");
}

// The block-only form, for a prompt hook: the soft block and nothing else,
// and the user's own line settings as they were, whatever they are.
TEST(VarnModesOff, BlockOnlyFormWritesNoLineSettings) {
    varn_database db(ECMA_SOURCE);
    termios own = sane_modes();  // stty -ixon -echoctl ixany tostop
    own.c_iflag = (own.c_iflag & ~static_cast<tcflag_t>(IXON)) | IXANY;
    own.c_lflag = (own.c_lflag & ~static_cast<tcflag_t>(ECHOCTL)) | TOSTOP;
    struct block_only_case {
        const char *program;
        std::vector<std::string> args;
        const char *term;
        termios modes;
        std::string tty;
    };
    // clang-format off
    const block_only_case cases[] = {
        {"reset", {"-b"}, "qe-ecma-rs", own, SOFT_MODES_OFF},
        {"varn", {"-b"}, "qe-ecma", own, SOFT_MODES_OFF},
        {"reset", {"-b"}, "qe-ecma", broken_modes(), SOFT_MODES_OFF},
        {"reset", {"-b", "-l"}, "qe-ecma", own, SOFT_MODES_OFF},
        {"reset", {"-b", "-x"}, "qe-ecma", own, ""},
        {"reset", {"-b"}, "qe-vt52", own, ""},
    };
    // clang-format on
    for (const block_only_case &c : cases) {
        run_options options = varn_run_options(c.program, db, c.args, c.term);
        options.tty_modes = c.modes;
        run_result r = run_program(options);
        std::string name = std::string(c.program) + " " + c.term;
        for (const std::string &arg : c.args) name += " " + arg;
        EXPECT_EQ(r.exit_status, 0) << name;
        EXPECT_EQ(printable(r.tty), printable(c.tty)) << name;
        expect_modes(r.final_modes, c.modes, name);
        expect_no_pause(r, name);
    }
    // Standard error need not be a terminal: the block goes where it points.
    run_result piped = run_program(db.options("reset", {"-b"}, {"TERM=qe-ecma"}));
    EXPECT_EQ(piped.exit_status, 0);
    EXPECT_EQ(printable(piped.err), printable(SOFT_MODES_OFF));
}

// The kernel console ends an OSC it does not know after one character and
// shows the rest: the system's own linux description gets the block's CSI
// part and no OSC but its oc, ESC ] R.
TEST(VarnModesOff, TheConsoleGetsNoOscButItsOwnOc) {
    run_options options;
    options.program = program_path("reset");
    options.env = {"TERM=linux"};
    options.tty_stderr = true;
    for (const char *args : {"-l", "-b"}) {
        options.args = {args, "-Q"};
        run_result r = run_program(options);
        if (r.exit_status != 0 && r.tty.find("unknown terminal type") != std::string::npos)
            GTEST_SKIP() << "no linux description installed here";
        EXPECT_EQ(r.exit_status, 0) << args << ": " << printable(r.tty);
        EXPECT_NE(r.tty.find(SOFT_SCREEN_PART + MODES_PART), std::string::npos)
            << args << ": " << printable(r.tty);
        size_t osc_count = 0;
        for (size_t at = r.tty.find("\033]"); at != std::string::npos;
             at = r.tty.find("\033]", at + 1)) {
            ++osc_count;
            EXPECT_EQ(r.tty.substr(at, 3), "\033]R") << args << ": " << printable(r.tty);
        }
        EXPECT_EQ(osc_count, 1u) << args << ": " << printable(r.tty);
    }
}

TEST(VarnBufferedOutput, AWholeResetInAFewWrites) {
    // A description like the one of a 256-colour terminal emulator: tab
    // stops, two reset strings, ECMA-48 cursor addressing.
    varn_database db(ECMA_SOURCE);
    const std::string big_file = db.write_file("big-reset-file", std::string(20000, 'r'));
    db.add("qe-bigrf|reset file of 20000 bytes,\n\tcols#80, cup=\\E[%i%p1%d;%p2%dH, rf=" +
           big_file + ",\n");
    struct count_case {
        const char *what;
        const char *program;
        std::vector<std::string> args;
        const char *term;
        termios modes;
        std::string tty;
        long most_writes;
    };
    const std::string report = "Erase is #.\r\nKill is @.\r\nInterrupt is control-X (^X).\r\n";
    // clang-format off
    const count_case cases[] = {
        {"reset on a sane line", "reset", {}, "qe-ecma-rs", sane_modes(),
         tab_stops(9) + SCREEN_PART + RESET_STRINGS + MODES_PART + "\r", 1},
        {"reset on a broken line, with its report", "reset", {}, "qe-ecma-rs", broken_modes(),
         tab_stops(9) + SCREEN_PART + RESET_STRINGS + MODES_PART + "\r" + report, 2},
        {"varn", "varn", {}, "qe-ecma-rs", sane_modes(), tab_stops(9) + "\r", 1},
        {"a reset file larger than the buffer", "reset", {"-Q"}, "qe-bigrf", sane_modes(),
         SCREEN_PART + std::string(20000, 'r') + MODES_PART + "\r", 4},
    };
    // clang-format on
    for (const count_case &c : cases) {
        run_options options = varn_run_options(c.program, db, c.args, c.term);
        options.tty_modes = c.modes;
        counted_run counted = run_counted(options, STDERR_FILENO);
        if (counted.result.exit_status == 125) GTEST_SKIP() << "no ptrace here";
        EXPECT_EQ(counted.result.exit_status, 0) << c.what;
        EXPECT_EQ(printable(counted.result.tty), printable(c.tty)) << c.what;
        EXPECT_GE(counted.writes, 1) << c.what;
        EXPECT_LE(counted.writes, c.most_writes) << c.what;
    }
}

TEST(VarnBufferedOutput, EveryDelayWaitsForTheBytesBeforeIt) {
    // No pad character: the library waits out each delay instead of
    // padding. The bytes before a delay must be on the line by then, so each
    // delay costs a write of its own; the bytes stay the library's.
    varn_database db(
        "qe-delay|tab stops with delays the library waits out,\n"
        "\tnpc, cols#40, hts=\\EH$<5>, tbc=\\E[3g$<2/>,\n");
    run_options options = varn_run_options("varn", db, {"-Q"}, "qe-delay");
    options.tty_size = {0, 0, 0, 0};
    counted_run counted = run_counted(options, STDERR_FILENO);
    if (counted.result.exit_status == 125) GTEST_SKIP() << "no ptrace here";
    EXPECT_EQ(counted.result.exit_status, 0);
    EXPECT_EQ(printable(counted.result.tty),
              printable("\r\x1b[3g        \x1bH        \x1bH        \x1bH        \x1bH\r\r"));
    // One write before each of the five delays and one for the rest.
    EXPECT_EQ(counted.writes, 6);
}

// Standard output on the same terminal: what is buffered for standard error
// goes out first, so the lines come in the order they were written.
TEST(VarnBufferedOutput, OrderKeptWithStandardOutputOnTheTerminal) {
    varn_database db;
    struct order_case {
        std::vector<std::string> args;
        std::string tty;
    };
    // clang-format off
    const order_case cases[] = {
        {{"-r", "-I", "-s"}, "Terminal type is qe-tabs.\r\nTERM=qe-tabs;\r\n"},
        {{"-e", "^H", "-s"},
         "\r\x1b[3g        \x1bH        \x1bH\r\rErase set to control-H (^H).\r\nTERM=qe-tabs;\r\n"},
    };
    // clang-format on
    for (const order_case &c : cases) {
        run_options options = varn_run_options("varn", db, c.args, "qe-tabs");
        options.tty_stdout = true;
        options.tty_size = {24, 24, 0, 0};
        run_result r = run_program(options);
        EXPECT_EQ(r.exit_status, 0) << c.args[0];
        EXPECT_EQ(printable(r.tty), printable(c.tty)) << c.args[0];
    }
}

TEST(VarnCharOptions, OnlyOneAsciiCharacterOrItsCaretForm) {
    varn_database db;
    const std::string usage = varn_usage("varn");
    auto refused = [&](const std::string &what, const std::vector<std::string> &args, char option,
                       const std::string &shown) {
        return run_case{what,
                        args,
                        {"TERM=qe-plain"},
                        "",
                        1,
                        "",
                        std::string("varn: -") + option +
                            " takes one ASCII character or its caret form, not '" + shown + "'\n" +
                            usage};
    };
    const std::vector<run_case> rows = {
        refused("a word after -i", {"-i", "vt100"}, 'i', "vt100"),
        refused("a key name", {"-e", "backspace"}, 'e', "backspace"),
        refused("UTF-8", {"-e", "\xc3\xa9"}, 'e', "\xc3\xa9"),
        refused("Latin-1", {"-k", "\xe9"}, 'k', "\xe9"),
        refused("an 8-bit control, shown",
                {"-i",
                 "\x9b"
                 "2J"},
                'i', "M-^[2J"),
        refused("an escape, shown", {"-e", "\x1b]2;X\a"}, 'e', "^[]2;X^G"),
        refused("a caret and two characters", {"-k", "^12"}, 'k', "^12"),
        refused("a caret form and more", {"-e", "^Hx"}, 'e', "^Hx"),
        refused("joined to the option", {"-exy"}, 'e', "xy"),
        refused("after good ones", {"-e", "^H", "-i", "^C", "-k", "ab"}, 'k', "ab"),
    };
    expect_cases(db, "varn", rows);

    // On a terminal: nothing sent, the line as it was.
    run_options options = varn_run_options("reset", db, {"-i", "vt100"});
    options.tty_modes = broken_modes();
    run_result r = run_program(options);
    EXPECT_EQ(r.exit_status, 1);
    expect_modes(r.final_modes, broken_modes(), "reset -i vt100");
    EXPECT_EQ(r.tty.find("Interrupt"), std::string::npos) << printable(r.tty);
}

// A caret and any ASCII character is a caret form: its low five bits.
TEST(VarnCharOptions, EveryCaretFormOfAnAsciiCharacterIsTaken) {
    varn_database db;
    const struct {
        const char *text;
        cc_t value;
    } cases[] = {{"^~", 30}, {"^1", 17}, {"^!", 1}, {"^{", 27}, {"^h", 8}};
    for (const auto &c : cases) {
        run_options options = varn_run_options("varn", db, {"-Q", "-e", c.text});
        run_result r = run_program(options);
        EXPECT_EQ(r.exit_status, 0) << c.text << ": " << r.err;
        EXPECT_EQ(r.final_modes.c_cc[VERASE], c.value) << c.text;
    }
}

TEST(VarnCharOptions, TheReportShowsHighBytesVisibly) {
    varn_database db;
    struct high_case {
        int erase, interrupt, kill;
        std::string tty;
    };
    const high_case cases[] = {
        {127, 0x9b, 21, "Interrupt is M-^[.\r\n"},
        {0xe9, 3, 21, "Erase is M-i.\r\n"},
        {127, 3, 0xff, "Kill is M-^?.\r\n"},
        {0x80, 3, 0x85, "Erase is M-^@.\r\nKill is M-^E.\r\n"},
    };
    for (const high_case &c : cases) {
        run_options options = varn_run_options("varn", db, {});
        options.tty_modes.c_cc[VERASE] = static_cast<cc_t>(c.erase);
        options.tty_modes.c_cc[VINTR] = static_cast<cc_t>(c.interrupt);
        options.tty_modes.c_cc[VKILL] = static_cast<cc_t>(c.kill);
        run_result r = run_program(options);
        EXPECT_EQ(r.exit_status, 0) << printable(c.tty);
        EXPECT_EQ(printable(r.tty), printable(c.tty));
    }
}

TEST(VarnUnsupportedS, RefusedBeforeAnythingIsReadOrSent) {
    varn_database db;
    const std::string refused = "varn: The -S option is not supported under terminfo.\n";
    // Standard error is a pipe: the line is never read, and still -S is what fails.
    // clang-format off
    expect_cases(db, "varn", {
        {"-S, standard error a pipe", {"-S"}, {"TERM=qe-plain"}, "", 1, "", refused},
        {"-S after -e", {"-e", "^H", "-S"}, {"TERM=qe-plain"}, "", 1, "", refused},
        {"-S with an unknown type", {"-S", "qe-nosuch"}, {}, "", 1, "", refused},
        {"-S as reset", {"-S", "-s"}, {"TERM=qe-plain"}, "", 1, "",
         "reset: The -S option is not supported under terminfo.\n"},
    }, [](run_options &options) {
                     // clang-format on
                     if (options.args.size() == 2 && options.args[1] == "-s")
                         options.argv0 = "reset";
                 });

    // On a terminal: no report, nothing sent, the erase character untouched.
    run_options options = varn_run_options("varn", db, {"-e", "^H", "-S"}, "qe-tabs");
    run_result r = run_program(options);
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_EQ(printable(r.tty),
              printable("varn: The -S option is not supported under terminfo.\r\n"));
    expect_modes(r.final_modes, sane_modes(), "-e ^H -S");
    expect_no_pause(r, "-e ^H -S");
}

TEST(VarnHelp, HelpAndVersionAlone) {
    varn_database db;
    run_result r = db.run("varn", {"--help"});
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out.rfind("Usage: varn [options] [terminal]\n", 0), 0u) << r.out;
    // Every option the command line takes, each on a line of its own.
    for (const char *option :
         {"-a rule",    "-c ", "-d rule", "-e ch", "-I ",    "-i ch",    "-k ch", "-l ",
          "-m mapping", "-n ", "-p rule", "-Q ",   "-q ",    "-r ",      "-S ",   "-s ",
          "-V ",        "-w ", "-x ",     "-z ",   "--help", "--version"}) {
        EXPECT_NE(r.out.find(std::string("\n  ") + option), std::string::npos) << option << "\n"
                                                                               << r.out;
    }
    EXPECT_NE(r.out.find("\n  terminal "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("modes-off block"), std::string::npos) << r.out;

    run_options options = db.options("varn", {"--help"});
    options.argv0 = "/usr/bin/reset";
    r = run_program(options);
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_EQ(r.out.rfind("Usage: reset [options] [terminal]\n", 0), 0u) << r.out;

    r = db.run("varn", {"--version"});
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out.rfind("qeterm ", 0), 0u) << r.out;
    EXPECT_NE(r.out.find(std::string("\nterminfo library ") + qe::library_version_number() + "\n"),
              std::string::npos)
        << r.out;

    // Neither is an option: beside anything else they are usage errors.
    for (const std::vector<std::string> &args :
         {std::vector<std::string>{"--help", "-Q"}, std::vector<std::string>{"-Q", "--version"}}) {
        r = db.run("varn", args, {"TERM=qe-plain"});
        EXPECT_EQ(r.exit_status, 1) << args[0];
        EXPECT_EQ(r.out, "") << args[0];
        EXPECT_NE(r.err.find("Usage: varn [options] [terminal]\n"), std::string::npos) << r.err;
    }

    // A help text that does not reach standard output is a failure.
    options = db.options("varn", {"--help"});
    options.stdout_path = "/dev/full";
    r = run_program(options);
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_EQ(r.err, "varn: standard output: No space left on device\n\n");
}

TEST(VarnVisibleNames, NamesFromOutsideNeverReachTheTerminalRaw) {
    varn_database db(
        "qe-badrf|reset file named with controls,\n\tcols#80, rf=/nonexistent/\\E]2;X^G,\n");
    struct visible_case {
        const char *what;
        const char *program;
        std::vector<std::string> args;
        std::string term;
        std::string shown;  // somewhere in what the terminal got
    };
    // clang-format off
    const visible_case cases[] = {
        {"TERM that sets a title", "varn", {}, "\x1b]2;X\a", "unknown terminal type ^[]2;X^G"},
        {"an 8-bit control in TERM", "varn", {}, "\x9b" "2J", "unknown terminal type M-^[2J"},
        {"the operand", "varn", {"\x1b[2J"}, "qe-plain", "unknown terminal type ^[[2J"},
        {"the default at the prompt", "varn", {"?\x1b]2;X\a"}, "qe-plain", "Terminal type? [^[]2;X^G] "},
        {"the reset file's name", "reset", {}, "qe-badrf", "reset: /nonexistent/^[]2;X^G: No such file"},
        {"a mapping rule", "varn", {"-m", "\x1b]2;X\a<>3:x"}, "qe-plain", "illegal -m option format: ^[]2;X^G<>3:x"},
        {"a mapping speed", "varn", {"-m", "dialup>\x1b[2J:vt100"}, "qe-plain", "unknown baud rate ^[[2J"},
    };
    // clang-format on
    for (const visible_case &c : cases) {
        run_options options = varn_run_options(c.program, db, c.args, c.term);
        run_result r = run_program(options);
        EXPECT_EQ(r.exit_status, 1) << c.what;
        EXPECT_NE(r.tty.find(c.shown), std::string::npos) << c.what << ": " << printable(r.tty);
        for (unsigned char control : {0x1b, 0x07, 0x9b}) {
            EXPECT_EQ(r.tty.find(static_cast<char>(control)), std::string::npos)
                << c.what << ": " << printable(r.tty);
        }
    }
}

// A description's own name may hold controls (an entry named to set the
// window's title and clear the screen). -q and -s show it in visible form
// when standard output is the terminal; captured, the bytes are kept, -s
// quoting them as ever.
TEST(VarnVisibleNames, ATypeNameWithControlsOnStandardOutput) {
    varn_database db;
    const std::string name = "x\x1b]0;pwned\a\x1b[2J";
    qe::termtype record = qe::empty_termtype();
    record.names = name + "|hostile name";
    record.numbers[0] = 80;
    std::string bytes, error;
    ASSERT_TRUE(qe::encode_entry(record, bytes, &error)) << error;
    db.write_file("terminfo/x/" + name, bytes);
    const std::string shown = "x^[]0;pwned^G^[[2J";
    const struct {
        const char *what;
        const char *option;
        bool on_terminal;
        std::string written;
    } cases[] = {
        {"-q on the terminal", "-q", true, shown + "\r\n"},
        {"-s on the terminal", "-s", true, "TERM='" + shown + "';\r\n"},
        {"-q captured", "-q", false, name + "\n"},
        {"-s captured", "-s", false, "TERM='" + name + "';\n"},
    };
    for (const auto &c : cases) {
        run_options options = varn_run_options("varn", db, {c.option, "-Q", "-I"}, name);
        options.tty_stdout = c.on_terminal;
        options.env.push_back("SHELL=/bin/sh");
        run_result r = run_program(options);
        EXPECT_EQ(r.exit_status, 0) << c.what << ": " << printable(r.tty);
        EXPECT_EQ(printable(c.on_terminal ? r.tty : r.out), printable(c.written)) << c.what;
    }
}

}  // namespace

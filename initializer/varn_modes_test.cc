// End to end: what varn and reset do to the line — control characters,
// conversions, window size, tab stops, reset strings and files with the
// settle pause — and what they report and print.
#include <gtest/gtest.h>

#include "varn_fixture.h"

namespace {

using namespace testkit;

// The fields go erase, interrupt, kill, but the report goes Erase, Kill, Interrupt. Keep the two
// orders apart when adding a row.
struct char_case {
    std::vector<std::string> args;
    int erase, interrupt, kill;  // on the line at start
    int new_erase, new_interrupt, new_kill;
    std::string tty;
};

// An option without a value sets the default: -e gives 8, -i gives 3, -k gives 21. A caret form
// keeps the low five bits of its letter, so ^X is 24 and ^] is 29, and ^h equals ^H; a lone "^" is
// the caret itself. An empty value makes the character undefined. In "-e -Q" the second word is an
// option, not the erase character.
TEST(VarnControlChars, OptionsLineAndDefaults) {
    varn_database db;
    // clang-format off
    const char_case cases[] = {
        {{}, 127, 3, 21, 127, 3, 21, ""},
        {{"-e"}, 127, 3, 21, 8, 3, 21, "Erase set to control-H (^H).\r\n"},
        {{"-e", "-Q"}, 127, 3, 21, 8, 3, 21, ""},
        {{"-e", "^H"}, 127, 3, 21, 8, 3, 21, "Erase set to control-H (^H).\r\n"},
        {{"-e", "^h"}, 127, 3, 21, 8, 3, 21, "Erase set to control-H (^H).\r\n"},
        {{"-e", "x"}, 127, 3, 21, 'x', 3, 21, "Erase set to x.\r\n"},
        {{"-ex"}, 127, 3, 21, 'x', 3, 21, "Erase set to x.\r\n"},
        {{"-e", "^?"}, 8, 3, 21, 127, 3, 21, "Erase set to delete.\r\n"},
        {{"-e", "^"}, 127, 3, 21, '^', 3, 21, "Erase set to ^.\r\n"},
        {{"-e", ""}, 127, 3, 21, 0, 3, 21, "Erase set to undef.\r\n"},
        {{"-i"}, 127, 24, 21, 127, 3, 21, "Interrupt set to control-C (^C).\r\n"},
        {{"-k"}, 127, 3, 24, 127, 3, 21, "Kill set to control-U (^U).\r\n"},
        {{"-k", "^X", "-i", "^]"}, 127, 3, 21, 127, 29, 24,
         "Kill set to control-X (^X).\r\nInterrupt set to control-] (^]).\r\n"},
        // Characters already set stay; undefined ones get the defaults.
        {{}, '#', 24, '@', '#', 24, '@',
         "Erase is #.\r\nKill is @.\r\nInterrupt is control-X (^X).\r\n"},
        {{}, 0, 0, 0, 127, 3, 21,
         "Erase set to delete.\r\nKill set to control-U (^U).\r\nInterrupt set to control-C (^C).\r\n"},
        {{"-i", ""}, 127, 0, 21, 127, 0, 21, "Interrupt is undef.\r\n"},
        {{"-e", "-Q", "-k", "^Z"}, 0, 3, 21, 8, 3, 26, ""},
    };
    // clang-format on
    for (const char_case &c : cases) {
        run_options options = varn_run_options("varn", db, c.args);
        options.tty_modes.c_cc[VERASE] = static_cast<cc_t>(c.erase);
        options.tty_modes.c_cc[VINTR] = static_cast<cc_t>(c.interrupt);
        options.tty_modes.c_cc[VKILL] = static_cast<cc_t>(c.kill);
        run_result r = run_program(options);
        const std::string name =
            c.args.empty() ? "(no options)" : c.args[0] + " " + printable(c.tty);
        EXPECT_EQ(r.exit_status, 0) << name;
        // Both sides go through printable, so a mismatch shows control bytes in readable form.
        EXPECT_EQ(printable(r.tty), printable(c.tty)) << name;
        // The whole line state is compared, not just the three characters, so a change to any
        // other setting would be noticed as well.
        termios expected = sane_modes();
        expected.c_cc[VERASE] = static_cast<cc_t>(c.new_erase);
        expected.c_cc[VINTR] = static_cast<cc_t>(c.new_interrupt);
        expected.c_cc[VKILL] = static_cast<cc_t>(c.new_kill);
        expect_modes(r.final_modes, expected, name);
        expect_no_pause(r, name);
    }
}

// With no erase character on the line, the default depends on the description: qe-bs gives 8, the
// others give 127.
TEST(VarnControlChars, EraseDefaultFromTheDescription) {
    varn_database db;
    struct erase_case {
        const char *term;
        int erase;
        const char *tty;
    };
    const erase_case cases[] = {
        {"qe-bs", 8, "Erase set to backspace.\r\n"},
        {"qe-bs2", 127, "Erase set to delete.\r\n"},
        {"qe-nobs", 127, "Erase set to delete.\r\n"},
        {"qe-plain", 127, "Erase set to delete.\r\n"},
    };
    for (const erase_case &c : cases) {
        run_options options = varn_run_options("varn", db, {}, c.term);
        // Zero means undefined. With a character already set the default would not be used, as the
        // second half of this test shows.
        options.tty_modes.c_cc[VERASE] = 0;
        run_result r = run_program(options);
        EXPECT_EQ(r.exit_status, 0) << c.term;
        EXPECT_EQ(printable(r.tty), printable(c.tty)) << c.term;
        EXPECT_EQ(r.final_modes.c_cc[VERASE], c.erase) << c.term;
    }
    // An erase character equal to the backspace key is reported by its name.
    run_options options = varn_run_options("varn", db, {}, "qe-bs");
    // The character stays 8, and the line is reported only because 8 is not the usual erase
    // character.
    options.tty_modes.c_cc[VERASE] = 8;
    run_result r = run_program(options);
    EXPECT_EQ(printable(r.tty), "Erase is backspace.\\x0d\\x0a");
    options = varn_run_options("varn", db, {}, "qe-plain");
    // The same character under a description whose backspace key does not match it is named by its
    // control form.
    options.tty_modes.c_cc[VERASE] = 8;
    r = run_program(options);
    EXPECT_EQ(printable(r.tty), "Erase is control-H (^H).\\x0d\\x0a");
}

TEST(VarnControlChars, ResetComparesWithTheLineBeforeTheReset) {
    varn_database db;
    run_options options = varn_run_options("reset", db, {});
    // The report must say "set to", which holds only if the old value is the undefined one found
    // at the start, not the one the reset state puts in.
    options.tty_modes.c_cc[VERASE] = 0;
    options.tty_modes.c_cc[VEOF] = 0;
    options.tty_modes.c_cc[VEOL] = 0;
    run_result r = run_program(options);
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_EQ(printable(r.tty), "Erase set to delete.\\x0d\\x0a");
    // The end-of-file character is filled in with 4 (^D) without a report line, while the
    // undefined end-of-line character stays undefined.
    EXPECT_EQ(r.final_modes.c_cc[VEOF], 4);
    EXPECT_EQ(r.final_modes.c_cc[VEOL], 0);

    // Only the options change characters the line had.
    options = varn_run_options("reset", db, {"-i", "^Y"});
    options.tty_modes = broken_modes();
    r = run_program(options);
    termios expected = reset_of_broken_modes();
    // ^Y is 0x59, and its low five bits are 0x19, or 25. This is the one difference from the plain
    // reset state, so only Interrupt says "set to".
    expected.c_cc[VINTR] = 25;
    expect_modes(r.final_modes, expected, "reset -i");
    EXPECT_EQ(
        printable(r.tty),
        "Erase is #.\\x0d\\x0aKill is @.\\x0d\\x0aInterrupt set to control-Y (^Y).\\x0d\\x0a");
}

TEST(VarnConversions, NewlineOfTheDescription) {
    varn_database db;
    struct conversion_case {
        const char *term;
        bool conversions;
    };
    const conversion_case cases[] = {{"qe-nl", false}, {"qe-crnl", true}, {"qe-plain", true}};
    for (const conversion_case &c : cases) {
        // Each description is tried with the conversions on and off at the start, to show that the
        // result follows the description and not what the line had.
        for (bool start_on : {true, false}) {
            run_options options = varn_run_options("varn", db, {}, c.term);
            termios start = sane_modes();
            if (!start_on) {
                start.c_oflag &= ~static_cast<tcflag_t>(ONLCR);
                start.c_iflag &= ~static_cast<tcflag_t>(ICRNL);
                // The echo flags are cleared too. They are expected back in every case, even for
                // qe-nl, where the newline conversions stay off.
                start.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHOE | ECHOK);
            }
            options.tty_modes = start;
            run_result r = run_program(options);
            EXPECT_EQ(r.exit_status, 0) << c.term;
            termios expected = sane_modes();
            if (!c.conversions) {
                expected.c_oflag &= ~static_cast<tcflag_t>(ONLCR);
                expected.c_iflag &= ~static_cast<tcflag_t>(ICRNL);
            }
            expect_modes(r.final_modes, expected,
                         std::string(c.term) + (start_on ? " on" : " off"));
        }
    }
}

// The four numbers of `start` are rows, columns and two pixel sizes. Without options the size is
// set along with the rest; -c alone leaves it out, and -c with -w does both. A line that already
// has a size, such as 30 by 100, keeps it.
TEST(VarnWindowSize, SetOnlyWhenTheLineHasNone) {
    varn_database db;
    struct size_case {
        std::vector<std::string> args;
        const char *term;
        winsize start;
        unsigned short rows, cols;
    };
    const size_case cases[] = {
        {{}, "qe-plain", {0, 0, 0, 0}, 24, 80},
        {{"-w"}, "qe-plain", {0, 0, 0, 0}, 24, 80},
        {{"-w"}, "qe-plain", {30, 100, 0, 0}, 30, 100},
        {{"-w"}, "qe-plain", {24, 80, 0, 0}, 24, 80},
        // No size anywhere: the library's own, 24 by 80.
        {{"-w"}, "qe-nosize", {0, 0, 0, 0}, 24, 80},
        {{"-c"}, "qe-plain", {0, 0, 0, 0}, 0, 0},
        {{"-q"}, "qe-plain", {0, 0, 0, 0}, 0, 0},
        {{"-c", "-w"}, "qe-plain", {0, 0, 0, 0}, 24, 80},
    };
    for (const size_case &c : cases) {
        run_options options = varn_run_options("varn", db, c.args, c.term);
        // This is the only part of the starting state that varies, so a changed final size comes
        // from the program.
        options.tty_size = c.start;
        run_result r = run_program(options);
        const std::string name =
            (c.args.empty() ? "" : c.args[0]) + " " + c.term + " " + std::to_string(c.start.ws_row);
        EXPECT_EQ(r.exit_status, 0) << name;
        EXPECT_EQ(r.final_size.ws_row, c.rows) << name;
        EXPECT_EQ(r.final_size.ws_col, c.cols) << name;
    }
}

TEST(VarnSteps, WindowSizeAloneTouchesNoLineSettings) {
    varn_database db;
    // -w alone: no characters, no conversions, no strings, no final write;
    // the report still runs. As reset, only the reset state is written.
    run_options options = varn_run_options("varn", db, {"-w", "-r"}, "qe-tabs");
    // An undefined erase character would normally get the default. Here it must stay undefined and
    // be reported as "is undef".
    options.tty_modes.c_cc[VERASE] = 0;
    // With the newline conversion off, the expected report lines end in a bare \x0a, without the
    // \x0d seen in the other tests.
    options.tty_modes.c_oflag &= ~static_cast<tcflag_t>(ONLCR);
    options.tty_size = {0, 0, 0, 0};
    run_result r = run_program(options);
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_EQ(printable(r.tty), "Terminal type is qe-tabs.\\x0aErase is undef.\\x0a");
    // The settings at the end must equal those at the start, missing erase character and
    // conversion included.
    expect_modes(r.final_modes, options.tty_modes, "-w");
    EXPECT_EQ(r.final_size.ws_row, 24);
    expect_no_pause(r, "-w");

    options = varn_run_options("reset", db, {"-w", "-Q"}, "qe-tabs");
    options.tty_modes = broken_modes();
    r = run_program(options);
    EXPECT_EQ(r.exit_status, 0);
    // Although qe-tabs has tab stops to send, -w keeps them back, and -Q silences the report, so
    // the terminal receives nothing.
    EXPECT_EQ(r.tty, "");
    expect_modes(r.final_modes, reset_of_broken_modes(), "reset -w");
    expect_no_pause(r, "reset -w");
}

// Builds the expected bytes: a return to column 0, the clearing sequence, then eight blanks and
// the setting sequence for each stop, and a return. The counts used in these tests fit (columns -
// 1) / 8: 80 gives 9, 17 gives 2, and 8 gives 0.
std::string tab_stops(const std::string &clear, const std::string &set, int stops) {
    std::string bytes = "\r" + clear;
    for (int i = 0; i < stops; ++i) bytes += "        " + set;
    return bytes + "\r";
}

TEST(VarnInitStrings, TabStopsAndThePause) {
    // The backslashes are doubled so that the terminfo source receives \E, which stands for the
    // escape character.
    varn_database db(
        "qe-narrow|narrow tab terminal,\n\tcols#8, hts=\\EH, tbc=\\E[3g,\n"
        "qe-wide|wide tab terminal,\n\tcols#17, hts=\\EH, tbc=\\E[3g,\n"
        "qe-hts|only hts,\n\tcols#80, hts=\\EH,\n"
        "qe-pad|tab terminal with padding,\n\tcols#24, hts=\\EH$<5>, tbc=\\E[3g, pb#0,\n");
    struct strings_case {
        std::vector<std::string> args;
        const char *term;
        std::string tty;
        bool pause;
    };
    // The extra "\r" after the tab stops is the one sent before the pause. With 8 columns there is
    // no stop to set, yet clearing alone still causes the pause. A description with hts but no tbc
    // sends nothing at all.
    const strings_case cases[] = {
        {{}, "qe-tabs", tab_stops("\x1b[3g", "\x1bH", 9) + "\r", true},
        {{"-c"}, "qe-tabs", tab_stops("\x1b[3g", "\x1bH", 9) + "\r", true},
        {{}, "qe-narrow", tab_stops("\x1b[3g", "\x1bH", 0) + "\r", true},
        {{}, "qe-wide", tab_stops("\x1b[3g", "\x1bH", 2) + "\r", true},
        {{}, "qe-hts", "", false},
        {{"-I"}, "qe-tabs", "", false},
        {{"-w"}, "qe-tabs", "", false},
        {{"-q"}, "qe-tabs", "", false},
    };
    for (const strings_case &c : cases) {
        run_options options = varn_run_options("varn", db, c.args, c.term);
        // A line that reports no size: the width is the description's.
        options.tty_size = {0, 0, 0, 0};
        run_result r = run_program(options);
        const std::string name = std::string(c.term) + (c.args.empty() ? "" : " " + c.args[0]);
        EXPECT_EQ(r.exit_status, 0) << name;
        // Only -q prints on standard output; it gives the name and sends no strings.
        EXPECT_EQ(r.out, c.args == std::vector<std::string>{"-q"} ? "qe-tabs\n" : "") << name;
        EXPECT_EQ(printable(r.tty), printable(c.tty)) << name;
        // Output processing is back on afterwards.
        expect_modes(r.final_modes, sane_modes(), name);
        // The pause is tied to having sent something: rows that expect no bytes expect no pause
        // either.
        expect_pause_if(r, c.pause, name);
    }
}

// The tab stops cover the window of the terminal on standard error, by the
// library's rule: LINES and COLUMNS when set, else the window's size when the
// line reports one, else the description's. Only a line that reports no size
// gets one.
TEST(VarnInitStrings, WidthIsTheWindows) {
    varn_database db;
    struct width_case {
        const char *what;
        winsize start;
        std::vector<std::string> env;
        // The number of stops is how the test sees the width in use: 120 columns give 14, 132 give
        // 16, 200 give 24.
        int stops;
        // These can differ from the width used for the stops: with COLUMNS=132 on a 200-column
        // window, the stops follow 132 and the window stays at 200.
        unsigned short rows, cols;  // the window afterwards
    };
    // clang-format off
    const width_case cases[] = {
        {"a 120-column window", {30, 120, 0, 0}, {}, 14, 30, 120},
        {"a 200-column window", {50, 200, 0, 0}, {}, 24, 50, 200},
        {"a 40-column window", {24, 40, 0, 0}, {}, 4, 24, 40},
        {"COLUMNS before the window", {50, 200, 0, 0}, {"COLUMNS=132", "LINES=40"}, 16, 50, 200},
        {"no window size: the description's", {0, 0, 0, 0}, {}, 9, 24, 80},
        {"no window size: LINES and COLUMNS", {0, 0, 0, 0}, {"COLUMNS=132", "LINES=40"}, 16, 40, 132},
    };
    // clang-format on
    for (const width_case &c : cases) {
        run_options options = varn_run_options("varn", db, {"-Q"}, "qe-tabs");
        options.tty_size = c.start;
        // The variables are added after the options are built, so each row starts from the same
        // base environment.
        for (const std::string &variable : c.env) options.env.push_back(variable);
        run_result r = run_program(options);
        EXPECT_EQ(r.exit_status, 0) << c.what;
        EXPECT_EQ(printable(r.tty), printable(tab_stops("\x1b[3g", "\x1bH", c.stops) + "\r"))
            << c.what;
        EXPECT_EQ(r.final_size.ws_row, c.rows) << c.what;
        EXPECT_EQ(r.final_size.ws_col, c.cols) << c.what;
    }

    // Standard output a pipe to a shell, as in eval "$(varn -s)": still the
    // window of the terminal on standard error.
    run_options options = varn_run_options("varn", db, {"-Q", "-s"}, "qe-tabs");
    options.tty_size = {30, 120, 0, 0};
    run_result r = run_program(options);
    EXPECT_EQ(r.exit_status, 0);
    // Standard output carries only the command, so a shell that evaluates it never sees the tab
    // stop bytes.
    EXPECT_EQ(r.out, "TERM=qe-tabs;\n");
    // A width of 120 gives (120 - 1) / 8 = 14 stops, taken from the terminal although standard
    // output is elsewhere.
    EXPECT_EQ(printable(r.tty), printable(tab_stops("\x1b[3g", "\x1bH", 14) + "\r"));
}

TEST(VarnInitStrings, OutputProcessingIsOffWhileSending) {
    varn_database db;
    // The reset file's newline goes out as it is, not as CR LF.
    const std::string file = db.write_file("reset-file", "line one\nline two\n");
    // The entry is added after the file is written because its rf capability needs the file's
    // path.
    db.add("qe-rfnl|reset file with newlines,\n\tcols#80, rf=" + file + ",\n");
    run_result r = run_program(varn_run_options("reset", db, {"-Q"}, "qe-rfnl"));
    EXPECT_EQ(r.exit_status, 0);
    // The newlines have no carriage return before them. The only "\r" is the one sent after the
    // file.
    EXPECT_EQ(printable(r.tty), printable("line one\nline two\n\r"));
    expect_modes(
        r.final_modes,
        [] {
            termios t = sane_modes();
            // Resetting a sane line adds this one input flag, so the plain sane state would not
            // match.
            t.c_iflag |= IGNPAR;
            return t;
        }(),
        "reset file with newlines");
}

// During the sequences and the pause only output processing is off: in
// reset mode the line keeps the reset state's signals, canonical input,
// echo and characters, so that an interrupt typed then works; the final
// write then brings the line to its final settings.
TEST(VarnInitStrings, TheLineDuringThePauseKeepsAllButOutputProcessing) {
    varn_database db("qe-rs|reset strings,\n\tcols#80, rs1=\\Ec, rs2=<rs2>,\n");
    const std::string tabs_sent = tab_stops("\x1b[3g", "\x1bH", 9) + "\r";
    // Assigning the flag, instead of clearing one bit, turns output processing off along with
    // every other output flag and leaves only ONLCR.
    const auto output_off = [](termios t) {
        t.c_oflag = ONLCR;
        return t;
    };
    const termios sane = sane_modes();
    struct pause_case {
        const char *program;
        std::vector<std::string> args;
        const char *term;
        termios start;
        // Used both as the expected output and as the mark after which the line is examined. Rows
        // with an escape followed by "c" split the literal, since "c" would be taken as part of
        // the hex number.
        std::string sent;  // the bytes before the pause
        // The full state expected while the program waits. The broken line in init mode is
        // expected unchanged here and gets its conversions only with the final write.
        termios during;    // the line during the pause
        termios final_modes;
    };
    termios reset_sane = sane;
    reset_sane.c_iflag |= IGNPAR;
    termios reset_y = reset_of_broken_modes();
    // Differs from the state during the pause in this character too: the interrupt chosen by -i
    // must not be on the line until the end.
    reset_y.c_cc[VINTR] = 25;
    // Raw as stty leaves it: ONLCR stays on with OPOST off, which once
    // made the pause put this raw line back.
    termios stty_raw = sane;
    // This start has no input flags, and the local flags leave out signals, canonical input and
    // plain echo. All of them must be back during the pause already, not just at the end.
    stty_raw.c_iflag = 0;
    stty_raw.c_oflag = ONLCR;
    stty_raw.c_lflag = ECHOE | ECHOK | ECHOCTL | ECHOKE;
    // The final state for init mode on a broken line: the newline conversions and the echo flags
    // are added, and the rest stays as it was found.
    termios init_conversions = broken_modes();
    init_conversions.c_iflag |= ICRNL;
    init_conversions.c_oflag |= ONLCR;
    init_conversions.c_lflag |= ECHO | ECHOE | ECHOK;
    // clang-format off
    const pause_case cases[] = {
        {"reset", {"-Q"}, "qe-tabs", broken_modes(), tabs_sent, output_off(reset_of_broken_modes()),
         reset_of_broken_modes()},
        {"reset", {"-Q"}, "qe-rs", broken_modes(), "\x1b" "c<rs2>\r", output_off(reset_of_broken_modes()),
         reset_of_broken_modes()},
        // The characters chosen by the options come with the final write.
        {"reset", {"-Q", "-i", "^Y"}, "qe-tabs", broken_modes(), tabs_sent,
         output_off(reset_of_broken_modes()), reset_y},
        {"reset", {"-Q"}, "qe-tabs", sane, tabs_sent, output_off(reset_sane), reset_sane},
        {"reset", {"-Q"}, "qe-rs", stty_raw, "\x1b" "c<rs2>\r", output_off(reset_sane), reset_sane},
        // Init mode changes nothing but the output flags of the line it found.
        {"varn", {"-Q"}, "qe-tabs", sane, tabs_sent, output_off(sane), sane},
        {"varn", {"-Q"}, "qe-tabs", broken_modes(), tabs_sent, broken_modes(), init_conversions},
    };
    // clang-format on
    for (const pause_case &c : cases) {
        // The last argument goes into the name, so each row needs at least one; it tells the -i
        // row apart from the plain -Q rows.
        const std::string name = std::string(c.program) + " " + c.term + " " + c.args.back();
        run_options options = varn_run_options(c.program, db, c.args, c.term);
        options.tty_modes = c.start;
        // Asks for a look at the line once these bytes have arrived, which falls within the pause.
        options.probe_after_tty = c.sent;
        run_result r = run_program(options);
        EXPECT_EQ(r.exit_status, 0) << name;
        EXPECT_EQ(printable(r.tty), printable(c.sent)) << name;
        // Stops the test if the look never took place, because the probed settings would then say
        // nothing.
        ASSERT_TRUE(r.probed) << name;
        expect_modes(r.probed_modes, c.during, name + ", during the pause");
        expect_modes(r.final_modes, c.final_modes, name + ", at the end");
        expect_pause(r, name);
    }
}

// The order for reset is tab stops, rs1, rs2 and then the file. For qe-all the rs3 and init
// strings are not expected, nor the init file, since there is a reset file. In qe-if, which has
// none, the init file is sent.
TEST(VarnInitStrings, ResetStringsAndFiles) {
    varn_database db;
    const std::string reset_file = db.write_file("reset-file", "<reset file>");
    const std::string init_file = db.write_file("init-file", "<init file>");
    // An empty file adds no bytes of its own, but the row for it still expects the closing "\r"
    // and the pause.
    const std::string empty_file = db.write_file("empty-file", "");
    db.add(
        "qe-all|every reset string,\n\tcols#16, hts=\\EH, tbc=\\E[3g, rs1=\\Ec, rs2=\\E[!p, "
        "rs3=<rs3>,"
        " is1=<is1>, is2=<is2>, is3=<is3>, rf=" +
        reset_file + ", if=" + init_file +
        ",\n"
        "qe-if|init file only,\n\tcols#80, rs2=\\E>, if=" +
        init_file +
        ",\n"
        "qe-empty|empty reset file,\n\tcols#80, rf=" +
        empty_file +
        ",\n"
        "qe-rs1|only rs1,\n\tcols#80, rs1=\\Ec,\n");
    struct reset_case {
        const char *program;
        const char *term;
        std::string tty;
        bool pause;
    };
    // clang-format off
    const reset_case cases[] = {
        {"reset", "qe-all", tab_stops("\x1b[3g", "\x1bH", 1) + "\x1b" "c\x1b[!p<reset file>\r", true},
        {"reset", "qe-if", "\x1b>" "<init file>\r", true},
        {"reset", "qe-empty", "\r", true},
        {"reset", "qe-rs1", "\x1b" "c\r", true},
        {"reset", "qe-plain", "", false},
        // In init mode only the tab stops are sent.
        {"varn", "qe-all", tab_stops("\x1b[3g", "\x1bH", 1) + "\r", true},
        {"varn", "qe-if", "", false},
        {"varn", "qe-empty", "", false},
    };
    // clang-format on
    for (const reset_case &c : cases) {
        // -Q keeps the report away, so the terminal output consists of the sent strings alone.
        run_options options = varn_run_options(c.program, db, {"-Q"}, c.term);
        options.tty_size = {0, 0, 0, 0};  // the description's width
        run_result r = run_program(options);
        const std::string name = std::string(c.program) + " " + c.term;
        EXPECT_EQ(r.exit_status, 0) << name;
        EXPECT_EQ(printable(r.tty), printable(c.tty)) << name;
        expect_pause_if(r, c.pause, name);
    }
}

TEST(VarnReport, TypeLineAndReportAfterTheChanges) {
    varn_database db;
    run_options options = varn_run_options("varn", db, {"-r"}, "qe-bs");
    // An undefined kill character gives the report one line, which shows that the type line comes
    // first.
    options.tty_modes.c_cc[VKILL] = 0;
    run_result r = run_program(options);
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_EQ(printable(r.tty),
              "Terminal type is qe-bs.\\x0d\\x0aKill set to control-U (^U).\\x0d\\x0a");
    // The -r line and the report go to the terminal. Standard output must stay empty, since a
    // shell may be evaluating it.
    EXPECT_EQ(r.out, "");

    // -r with -q shows nothing but the name; -Q keeps the -r line.
    r = run_program(varn_run_options("varn", db, {"-r", "-q"}, "qe-bs"));
    EXPECT_EQ(r.tty, "");
    EXPECT_EQ(r.out, "qe-bs\n");
    options = varn_run_options("varn", db, {"-rQ"}, "qe-bs");
    // The kill character is undefined again, so a report line would appear if -Q did not hold it
    // back.
    options.tty_modes.c_cc[VKILL] = 0;
    r = run_program(options);
    EXPECT_EQ(printable(r.tty), "Terminal type is qe-bs.\\x0d\\x0a");
}

// Checks the exact command printed by the whole program. An operand wins over TERM: with qe-bs
// given and TERM set to qe-plain, the command names qe-bs. With -q and -s together, the name comes
// first and the command after it.
TEST(VarnTermCommand, ShellForms) {
    varn_database db(
        "qe;x'y|name with shell characters,\n\tcols#80,\n"
        "qe$(id)|name with a command substitution,\n\tcols#80,\n");
    struct command_case {
        std::vector<std::string> args;
        std::string term;
        std::string shell;  // "" leaves SHELL unset
        std::string out;
    };
    // clang-format off
    const command_case cases[] = {
        {{"-s"}, "qe-plain", "", "TERM=qe-plain;\n"},
        {{"-s"}, "qe-plain", "SHELL=/bin/bash", "TERM=qe-plain;\n"},
        {{"-s"}, "qe-plain", "SHELL=sh", "TERM=qe-plain;\n"},
        {{"-s"}, "qe-plain", "SHELL=/usr/bin/CSH", "TERM=qe-plain;\n"},
        {{"-s"}, "qe-plain", "SHELL=/bin/tcsh", "set noglob;\nsetenv TERM qe-plain;\nunset noglob;\n"},
        {{"-s"}, "qe-plain", "SHELL=/bin/csh", "set noglob;\nsetenv TERM qe-plain;\nunset noglob;\n"},
        {{"-q", "-s"}, "qe-plain", "", "qe-plain\nTERM=qe-plain;\n"},
        {{"-s", "qe-bs"}, "qe-plain", "", "TERM=qe-bs;\n"},
        // The first name of the description, whichever alias was asked for.
        {{"-s"}, "qe;x'y", "SHELL=/bin/sh", "TERM='qe;x'\\''y';\n"},
        {{"-s"}, "qe;x'y", "SHELL=/bin/csh", "set noglob;\nsetenv TERM 'qe;x'\\''y';\nunset noglob;\n"},
        {{"-s"}, "qe$(id)", "", "TERM='qe$(id)';\n"},
    };
    // clang-format on
    for (const command_case &c : cases) {
        run_options options = varn_run_options("varn", db, c.args, c.term);
        // The string is a complete "SHELL=..." assignment. An empty one adds no entry, and the
        // rows without it expect the Bourne form.
        if (!c.shell.empty()) options.env.push_back(c.shell);
        options.stdin_bytes = "";
        run_result r = run_program(options);
        EXPECT_EQ(r.exit_status, 0) << c.term << " " << c.shell;
        EXPECT_EQ(r.out, c.out) << c.term << " " << c.shell;
        // Nothing may appear on the terminal, so with -s alone the report is left out even without
        // -Q.
        EXPECT_EQ(r.tty, "") << c.term;
    }
}

// The command is run through eval in real shells: TERM must come out as the
// type's first name, whatever characters it holds, and nothing else may run.
TEST(VarnTermCommand, EvalInShells) {
    varn_database db(
        "qe;x'y|name with shell characters,\n\tcols#80,\n"
        "qe$(id)|name with a command substitution,\n\tcols#80,\n"
        "qe-alias|qe-long-alias|aliased terminal,\n\tcols#80,\n");
    struct eval_case {
        const char *shell;
        // The name asked for, which may be an alias: qe-long-alias must come out as qe-alias, the
        // first name of its entry.
        const char *type;
        const char *term;
    };
    // clang-format off
    const eval_case cases[] = {
        {"/bin/sh", "qe-plain", "qe-plain"},   {"/bin/bash", "qe-plain", "qe-plain"},
        {"/bin/sh", "qe-long-alias", "qe-alias"}, {"/bin/bash", "qe;x'y", "qe;x'y"},
        {"/bin/sh", "qe;x'y", "qe;x'y"},       {"/bin/sh", "qe$(id)", "qe$(id)"},
        {"/bin/bash", "qe$(id)", "qe$(id)"},
    };
    // clang-format on
    for (const eval_case &c : cases) {
        run_options options = varn_run_options("varn", db, {}, "");
        options.program = c.shell;
        // After -c and the script, a shell takes the next argument as $0 and the one after as $1,
        // here the program's path and the type. Passing the type this way keeps its quotes and
        // $(id) out of the script text. printf runs only if eval succeeds.
        options.args = {"-c", "eval \"$(\"$0\" -Q -s \"$1\")\" && printf '[%s]' \"$TERM\"",
                        program_path("varn"), c.type};
        // SHELL must name the shell that runs eval, because the form of the command is chosen from
        // it.
        options.env.push_back(std::string("SHELL=") + c.shell);
        run_result r = run_program(options);
        EXPECT_EQ(r.exit_status, 0) << c.shell << " " << c.type;
        // The brackets mark both ends of the value, so lost or added characters show. Output from
        // a command hidden in the name would also break the match.
        EXPECT_EQ(r.out, std::string("[") + c.term + "]") << c.shell << " " << c.type;
    }
}

TEST(VarnTermCommand, AfterTheUnsupportedOption) {
    // -S fails before the command is printed.
    varn_database db;
    run_result r = run_program(varn_run_options("varn", db, {"-S", "-s"}));
    EXPECT_EQ(r.exit_status, 1);
    // An empty output leaves eval nothing to run, so TERM in the calling shell keeps its value
    // after the failure.
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(printable(r.tty), "varn: The -S option is not supported under terminfo.\\x0d\\x0a");
}

}  // namespace

// End to end: what varn and reset do to the line — control characters,
// conversions, window size, tab stops, reset strings and files with the
// settle pause — and what they report and print. Every case is a row
// (run_case.h): the terminal's bytes in its tty column, the line set up
// and checked by its hooks.
#include <gtest/gtest.h>

#include "varn_fixture.h"

namespace {

using namespace testkit;

using line_setup = std::function<void(run_options &)>;
using line_check = std::function<void(const run_result &, const std::string &)>;

// --- The hooks of the rows --------------------------------------------------

// The erase, interrupt and kill characters on the line at start.
line_setup chars_at_start(int erase, int interrupt, int kill) {
    return [=](run_options &options) {
        options.tty_modes.c_cc[VERASE] = static_cast<cc_t>(erase);
        options.tty_modes.c_cc[VINTR] = static_cast<cc_t>(interrupt);
        options.tty_modes.c_cc[VKILL] = static_cast<cc_t>(kill);
    };
}

line_setup erase_at_start(int erase) {
    return [=](run_options &options) { options.tty_modes.c_cc[VERASE] = static_cast<cc_t>(erase); };
}

line_setup modes_at_start(const termios &modes) {
    return [=](run_options &options) { options.tty_modes = modes; };
}

line_setup size_at_start(winsize size) {
    return [=](run_options &options) { options.tty_size = size; };
}

// Sane modes with these three characters at the end, and no pause.
line_check sane_with_chars(int erase, int interrupt, int kill) {
    return [=](const run_result &r, const std::string &what) {
        termios expected = sane_modes();
        expected.c_cc[VERASE] = static_cast<cc_t>(erase);
        expected.c_cc[VINTR] = static_cast<cc_t>(interrupt);
        expected.c_cc[VKILL] = static_cast<cc_t>(kill);
        expect_modes(r.final_modes, expected, what);
        expect_no_pause(r, what);
    };
}

line_check final_erase(int erase) {
    return [=](const run_result &r, const std::string &what) {
        EXPECT_EQ(r.final_modes.c_cc[VERASE], erase) << what;
    };
}

line_check final_modes(const termios &expected) {
    return [=](const run_result &r, const std::string &what) {
        expect_modes(r.final_modes, expected, what);
    };
}

line_check final_size(unsigned short rows, unsigned short cols) {
    return [=](const run_result &r, const std::string &what) {
        EXPECT_EQ(r.final_size.ws_row, rows) << what;
        EXPECT_EQ(r.final_size.ws_col, cols) << what;
    };
}

line_check pause_if(bool pause) {
    return [=](const run_result &r, const std::string &what) { expect_pause_if(r, pause, what); };
}

// Every check in turn.
line_check all_of(std::vector<line_check> checks) {
    return [=](const run_result &r, const std::string &what) {
        for (const line_check &check : checks) check(r, what);
    };
}

// --- Control characters ------------------------------------------------------

TEST(VarnControlChars, OptionsLineAndDefaults) {
    varn_database db;
    const line_setup usual = chars_at_start(127, 3, 21);
    // clang-format off
    expect_varn_cases(db, "varn", {
        {"no options", {}, {}, "", 0, "", "", "", usual, sane_with_chars(127, 3, 21)},
        {"-e alone", {"-e"}, {}, "", 0, "", "", "Erase set to control-H (^H).\r\n", usual, sane_with_chars(8, 3, 21)},
        {"-e alone, -Q", {"-e", "-Q"}, {}, "", 0, "", "", "", usual, sane_with_chars(8, 3, 21)},
        {"-e ^H", {"-e", "^H"}, {}, "", 0, "", "", "Erase set to control-H (^H).\r\n", usual, sane_with_chars(8, 3, 21)},
        {"-e ^h", {"-e", "^h"}, {}, "", 0, "", "", "Erase set to control-H (^H).\r\n", usual, sane_with_chars(8, 3, 21)},
        {"-e x", {"-e", "x"}, {}, "", 0, "", "", "Erase set to x.\r\n", usual, sane_with_chars('x', 3, 21)},
        {"-ex", {"-ex"}, {}, "", 0, "", "", "Erase set to x.\r\n", usual, sane_with_chars('x', 3, 21)},
        {"-e ^?", {"-e", "^?"}, {}, "", 0, "", "", "Erase set to delete.\r\n", chars_at_start(8, 3, 21),
         sane_with_chars(127, 3, 21)},
        {"-e ^", {"-e", "^"}, {}, "", 0, "", "", "Erase set to ^.\r\n", usual, sane_with_chars('^', 3, 21)},
        {"-e empty", {"-e", ""}, {}, "", 0, "", "", "Erase set to undef.\r\n", usual, sane_with_chars(0, 3, 21)},
        {"-i alone", {"-i"}, {}, "", 0, "", "", "Interrupt set to control-C (^C).\r\n", chars_at_start(127, 24, 21),
         sane_with_chars(127, 3, 21)},
        {"-k alone", {"-k"}, {}, "", 0, "", "", "Kill set to control-U (^U).\r\n", chars_at_start(127, 3, 24),
         sane_with_chars(127, 3, 21)},
        {"-k ^X -i ^]", {"-k", "^X", "-i", "^]"}, {}, "", 0, "",
         "", "Kill set to control-X (^X).\r\nInterrupt set to control-] (^]).\r\n", usual, sane_with_chars(127, 29, 24)},
        // Characters already set stay; undefined ones get the defaults.
        {"characters already set", {}, {}, "", 0, "", "", "Erase is #.\r\nKill is @.\r\nInterrupt is control-X (^X).\r\n",
         chars_at_start('#', 24, '@'), sane_with_chars('#', 24, '@')},
        {"characters undefined", {}, {}, "", 0, "",
         "", "Erase set to delete.\r\nKill set to control-U (^U).\r\nInterrupt set to control-C (^C).\r\n",
         chars_at_start(0, 0, 0), sane_with_chars(127, 3, 21)},
        {"-i empty", {"-i", ""}, {}, "", 0, "", "", "Interrupt is undef.\r\n", chars_at_start(127, 0, 21),
         sane_with_chars(127, 0, 21)},
        {"-e -Q -k ^Z", {"-e", "-Q", "-k", "^Z"}, {}, "", 0, "", "", "", chars_at_start(0, 3, 21),
         sane_with_chars(8, 3, 26)},
    });
    // clang-format on
}

TEST(VarnControlChars, EraseDefaultFromTheDescription) {
    varn_database db;
    // clang-format off
    expect_varn_cases(db, "varn", {
        {"qe-bs", {}, {"TERM=qe-bs"}, "", 0, "", "", "Erase set to backspace.\r\n", erase_at_start(0), final_erase(8)},
        {"qe-bs2", {}, {"TERM=qe-bs2"}, "", 0, "", "", "Erase set to delete.\r\n", erase_at_start(0), final_erase(127)},
        {"qe-nobs", {}, {"TERM=qe-nobs"}, "", 0, "", "", "Erase set to delete.\r\n", erase_at_start(0), final_erase(127)},
        {"qe-plain", {}, {"TERM=qe-plain"}, "", 0, "", "", "Erase set to delete.\r\n", erase_at_start(0), final_erase(127)},
        // An erase character equal to the backspace key is reported by its name.
        {"the backspace key", {}, {"TERM=qe-bs"}, "", 0, "", "", "Erase is backspace.\r\n", erase_at_start(8)},
        {"control-H without a backspace key", {}, {"TERM=qe-plain"}, "", 0, "", "", "Erase is control-H (^H).\r\n",
         erase_at_start(8)},
    });
    // clang-format on
}

TEST(VarnControlChars, ResetComparesWithTheLineBeforeTheReset) {
    varn_database db;
    termios reset_y = reset_of_broken_modes();
    reset_y.c_cc[VINTR] = 25;
    // clang-format off
    expect_varn_cases(db, "reset", {
        {"undefined erase, end of file and end of line", {}, {}, "", 0, "", "", "Erase set to delete.\r\n",
         [](run_options &options) {
             options.tty_modes.c_cc[VERASE] = 0;
             options.tty_modes.c_cc[VEOF] = 0;
             options.tty_modes.c_cc[VEOL] = 0;
         },
         [](const run_result &r, const std::string &what) {
             EXPECT_EQ(r.final_modes.c_cc[VEOF], 4) << what;
             EXPECT_EQ(r.final_modes.c_cc[VEOL], 0) << what;
         }},
        // Only the options change characters the line had.
        {"reset -i", {"-i", "^Y"}, {}, "", 0, "", "",
         "Erase is #.\r\nKill is @.\r\nInterrupt set to control-Y (^Y).\r\n", modes_at_start(broken_modes()),
         final_modes(reset_y)},
    });
    // clang-format on
}

// --- Conversions and the window size -------------------------------------------

TEST(VarnConversions, NewlineOfTheDescription) {
    varn_database db;
    termios off = sane_modes();
    off.c_oflag &= ~static_cast<tcflag_t>(ONLCR);
    off.c_iflag &= ~static_cast<tcflag_t>(ICRNL);
    off.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHOE | ECHOK);
    termios no_conversions = sane_modes();
    no_conversions.c_oflag &= ~static_cast<tcflag_t>(ONLCR);
    no_conversions.c_iflag &= ~static_cast<tcflag_t>(ICRNL);
    const line_setup on = modes_at_start(sane_modes());
    // clang-format off
    expect_varn_cases(db, "varn", {
        {"qe-nl on", {}, {"TERM=qe-nl"}, "", 0, "", "", std::nullopt, on, final_modes(no_conversions)},
        {"qe-nl off", {}, {"TERM=qe-nl"}, "", 0, "", "", std::nullopt, modes_at_start(off), final_modes(no_conversions)},
        {"qe-crnl on", {}, {"TERM=qe-crnl"}, "", 0, "", "", std::nullopt, on, final_modes(sane_modes())},
        {"qe-crnl off", {}, {"TERM=qe-crnl"}, "", 0, "", "", std::nullopt, modes_at_start(off), final_modes(sane_modes())},
        {"qe-plain on", {}, {"TERM=qe-plain"}, "", 0, "", "", std::nullopt, on, final_modes(sane_modes())},
        {"qe-plain off", {}, {"TERM=qe-plain"}, "", 0, "", "", std::nullopt, modes_at_start(off), final_modes(sane_modes())},
    });
    // clang-format on
}

TEST(VarnWindowSize, SetOnlyWhenTheLineHasNone) {
    varn_database db;
    const line_setup none = size_at_start({0, 0, 0, 0});
    // clang-format off
    expect_varn_cases(db, "varn", {
        {"no size", {}, {}, "", 0, "", "", std::nullopt, none, final_size(24, 80)},
        {"-w, no size", {"-w"}, {}, "", 0, "", "", std::nullopt, none, final_size(24, 80)},
        {"-w, 30 by 100", {"-w"}, {}, "", 0, "", "", std::nullopt, size_at_start({30, 100, 0, 0}), final_size(30, 100)},
        {"-w, 24 by 80", {"-w"}, {}, "", 0, "", "", std::nullopt, size_at_start({24, 80, 0, 0}), final_size(24, 80)},
        // The description's own size or none: never the library's 24 by 80,
        // nor LINES and COLUMNS.
        {"-w, no size in the description", {"-w"}, {"TERM=qe-nosize"}, "", 0, "", "", std::nullopt, none, final_size(0, 0)},
        {"-w, LINES and COLUMNS", {"-w"}, {"COLUMNS=100", "LINES=50"}, "", 0, "", "", std::nullopt, none, final_size(24, 80)},
        {"-w, LINES and COLUMNS, no size in the description", {"-w"}, {"TERM=qe-nosize", "COLUMNS=100", "LINES=50"}, "", 0,
         "", "", std::nullopt, none, final_size(0, 0)},
        {"-c", {"-c"}, {}, "", 0, "", "", std::nullopt, none, final_size(0, 0)},
        {"-q", {"-q"}, {}, "", 0, "qe-plain\n", "", std::nullopt, none, final_size(0, 0)},
        {"-c -w", {"-c", "-w"}, {}, "", 0, "", "", std::nullopt, none, final_size(24, 80)},
    });
    // clang-format on
}

TEST(VarnSteps, WindowSizeAloneTouchesNoLineSettings) {
    varn_database db;
    // -w alone: no characters, no conversions, no strings, no final write;
    // the report still runs. As reset, only the reset state is written.
    termios start = sane_modes();
    start.c_cc[VERASE] = 0;
    start.c_oflag &= ~static_cast<tcflag_t>(ONLCR);
    // clang-format off
    expect_varn_cases(db, "varn", {
        {"-w", {"-w", "-r"}, {"TERM=qe-tabs"}, "", 0, "", "", "Terminal type is qe-tabs.\nErase is undef.\n",
         [=](run_options &options) {
             options.tty_modes = start;
             options.tty_size = {0, 0, 0, 0};
         },
         all_of({final_modes(start), final_size(24, 80),
                 [](const run_result &r, const std::string &what) { expect_no_pause(r, what); }})},
    });
    expect_varn_cases(db, "reset", {
        {"reset -w", {"-w", "-Q"}, {"TERM=qe-tabs"}, "", 0, "", "", "", modes_at_start(broken_modes()),
         all_of({final_modes(reset_of_broken_modes()),
                 [](const run_result &r, const std::string &what) { expect_no_pause(r, what); }})},
    });
    // clang-format on
}

// --- The init strings, the tab stops and the pause ---------------------------

std::string tab_stops(const std::string &clear, const std::string &set, int stops) {
    std::string bytes = "\r" + clear;
    for (int i = 0; i < stops; ++i) bytes += "        " + set;
    return bytes + "\r";
}

// The stops of qe-tabs and its kind, as sent before the settle pause.
std::string stops_sent(int stops) { return tab_stops("\x1b[3g", "\x1bH", stops) + "\r"; }

TEST(VarnInitStrings, TabStopsAndThePause) {
    varn_database db(
        "qe-narrow|narrow tab terminal,\n\tcols#8, hts=\\EH, tbc=\\E[3g,\n"
        "qe-wide|wide tab terminal,\n\tcols#17, hts=\\EH, tbc=\\E[3g,\n"
        "qe-hts|only hts,\n\tcols#80, hts=\\EH,\n"
        "qe-pad|tab terminal with padding,\n\tcols#24, hts=\\EH$<5>, tbc=\\E[3g, pb#0,\n");
    // A line that reports no size: the width is the description's.
    const line_setup no_size = size_at_start({0, 0, 0, 0});
    // Output processing is back on afterwards.
    const auto sane_and_pause = [](bool pause) {
        return all_of({final_modes(sane_modes()), pause_if(pause)});
    };
    // clang-format off
    expect_varn_cases(db, "varn", {
        {"qe-tabs", {}, {"TERM=qe-tabs"}, "", 0, "", "", stops_sent(9), no_size, sane_and_pause(true)},
        {"qe-tabs -c", {"-c"}, {"TERM=qe-tabs"}, "", 0, "", "", stops_sent(9), no_size, sane_and_pause(true)},
        {"qe-narrow", {}, {"TERM=qe-narrow"}, "", 0, "", "", stops_sent(0), no_size, sane_and_pause(true)},
        {"qe-wide", {}, {"TERM=qe-wide"}, "", 0, "", "", stops_sent(2), no_size, sane_and_pause(true)},
        {"qe-hts", {}, {"TERM=qe-hts"}, "", 0, "", "", "", no_size, sane_and_pause(false)},
        {"qe-tabs -I", {"-I"}, {"TERM=qe-tabs"}, "", 0, "", "", "", no_size, sane_and_pause(false)},
        {"qe-tabs -w", {"-w"}, {"TERM=qe-tabs"}, "", 0, "", "", "", no_size, sane_and_pause(false)},
        {"qe-tabs -q", {"-q"}, {"TERM=qe-tabs"}, "", 0, "qe-tabs\n", "", "", no_size, sane_and_pause(false)},
    });
    // clang-format on
}

// The tab stops cover the window of the terminal on standard error, by the
// library's rule: LINES and COLUMNS when set, else the window's size when the
// line reports one, else the description's, else 80. Only a line that
// reports no size gets one, and it is the description's own lines and cols:
// not LINES and COLUMNS, not the library's 24 by 80 for a description
// without lines. Widths past 16 bits are read whole, up to 65535.
TEST(VarnInitStrings, WidthIsTheWindows) {
    varn_database db(
        "qe-colsonly|tabs and cols but no lines,\n\tcols#80, hts=\\EH, tbc=\\E[3g,\n"
        "qe-vast|wider than 16-bit numbers hold,\n\tcols#40000, lines#30, hts=\\EH, tbc=\\E[3g,\n");
    const std::string tabs = "TERM=qe-tabs";
    // clang-format off
    expect_varn_cases(db, "varn", {
        {"a 120-column window", {"-Q"}, {tabs}, "", 0, "", "", stops_sent(14), size_at_start({30, 120, 0, 0}), final_size(30, 120)},
        {"a 200-column window", {"-Q"}, {tabs}, "", 0, "", "", stops_sent(24), size_at_start({50, 200, 0, 0}), final_size(50, 200)},
        {"a 40-column window", {"-Q"}, {tabs}, "", 0, "", "", stops_sent(4), size_at_start({24, 40, 0, 0}), final_size(24, 40)},
        {"COLUMNS before the window", {"-Q"}, {tabs, "COLUMNS=132", "LINES=40"}, "", 0, "", "", stops_sent(16),
         size_at_start({50, 200, 0, 0}), final_size(50, 200)},
        {"no window size: the description's", {"-Q"}, {tabs}, "", 0, "", "", stops_sent(9), size_at_start({0, 0, 0, 0}),
         final_size(24, 80)},
        {"no window size: LINES and COLUMNS set none of it", {"-Q"}, {tabs, "COLUMNS=132", "LINES=40"}, "", 0, "", "",
         stops_sent(16), size_at_start({0, 0, 0, 0}), final_size(24, 80)},
        {"no window size, no lines: none is set", {"-Q"}, {"TERM=qe-colsonly"}, "", 0, "", "", stops_sent(9),
         size_at_start({0, 0, 0, 0}), final_size(0, 0)},
        {"no window size, no lines, LINES and COLUMNS", {"-Q"}, {"TERM=qe-colsonly", "COLUMNS=100", "LINES=50"}, "", 0,
         "", "", stops_sent(12), size_at_start({0, 0, 0, 0}), final_size(0, 0)},
        {"COLUMNS past 16 bits", {"-Q"}, {tabs, "COLUMNS=40000"}, "", 0, "", "", stops_sent(4999),
         size_at_start({30, 120, 0, 0}), final_size(30, 120)},
        {"COLUMNS past the widest window", {"-Q"}, {tabs, "COLUMNS=1000000"}, "", 0, "", "", stops_sent(8191),
         size_at_start({30, 120, 0, 0}), final_size(30, 120)},
        {"cols past 16 bits", {"-Q"}, {"TERM=qe-vast"}, "", 0, "", "", stops_sent(4999), size_at_start({0, 0, 0, 0}),
         final_size(30, 40000)},
        // Standard output a pipe to a shell, as in eval "$(varn -s)": still the
        // window of the terminal on standard error.
        {"-s into a pipe", {"-Q", "-s"}, {tabs}, "", 0, "TERM=qe-tabs;\n", "", stops_sent(14),
         size_at_start({30, 120, 0, 0})},
    });
    // clang-format on
}

TEST(VarnInitStrings, OutputProcessingIsOffWhileSending) {
    varn_database db;
    // The reset file's newline goes out as it is, not as CR LF.
    const std::string file = db.write_file("reset-file", "line one\nline two\n");
    db.add("qe-rfnl|reset file with newlines,\n\tcols#80, rf=" + file + ",\n");
    termios sane_ignoring_parity = sane_modes();
    sane_ignoring_parity.c_iflag |= IGNPAR;
    expect_varn_cases(db, "reset",
                      {{"reset file with newlines",
                        {"-Q"},
                        {"TERM=qe-rfnl"},
                        "",
                        0,
                        "",
                        "",
                        "line one\nline two\n\r",
                        nullptr,
                        final_modes(sane_ignoring_parity)}});
}

// During the sequences and the pause only output processing is off: in
// reset mode the line keeps the reset state's signals, canonical input,
// echo and characters, so that an interrupt typed then works; the final
// write then brings the line to its final settings.
TEST(VarnInitStrings, TheLineDuringThePauseKeepsAllButOutputProcessing) {
    varn_database db("qe-rs|reset strings,\n\tcols#80, rs1=\\Ec, rs2=<rs2>,\n");
    const std::string tabs_sent = stops_sent(9);
    const std::string rs_sent =
        "\x1b"
        "c<rs2>\r";
    const auto output_off = [](termios t) {
        t.c_oflag = ONLCR;
        return t;
    };
    const termios sane = sane_modes();
    termios reset_sane = sane;
    reset_sane.c_iflag |= IGNPAR;
    termios reset_y = reset_of_broken_modes();
    reset_y.c_cc[VINTR] = 25;
    // Raw as stty leaves it: ONLCR stays on with OPOST off, which once
    // made the pause put this raw line back.
    termios stty_raw = sane;
    stty_raw.c_iflag = 0;
    stty_raw.c_oflag = ONLCR;
    stty_raw.c_lflag = ECHOE | ECHOK | ECHOCTL | ECHOKE;
    termios init_conversions = broken_modes();
    init_conversions.c_iflag |= ICRNL;
    init_conversions.c_oflag |= ONLCR;
    init_conversions.c_lflag |= ECHO | ECHOE | ECHOK;
    // The line at start, and the settings read once `sent` has reached the
    // terminal: the bytes before the pause.
    const auto starting = [](const termios &start, const std::string &sent) -> line_setup {
        return [=](run_options &options) {
            options.tty_modes = start;
            options.probe_after_tty = sent;
        };
    };
    const auto during_then = [](const termios &during, const termios &at_end) -> line_check {
        return [=](const run_result &r, const std::string &what) {
            ASSERT_TRUE(r.probed) << what;
            expect_modes(r.probed_modes, during, what + ", during the pause");
            expect_modes(r.final_modes, at_end, what + ", at the end");
            expect_pause(r, what);
        };
    };
    // clang-format off
    expect_varn_cases(db, "reset", {
        {"reset qe-tabs", {"-Q"}, {"TERM=qe-tabs"}, "", 0, "", "", tabs_sent, starting(broken_modes(), tabs_sent),
         during_then(output_off(reset_of_broken_modes()), reset_of_broken_modes())},
        {"reset qe-rs", {"-Q"}, {"TERM=qe-rs"}, "", 0, "", "", rs_sent, starting(broken_modes(), rs_sent),
         during_then(output_off(reset_of_broken_modes()), reset_of_broken_modes())},
        // The characters chosen by the options come with the final write.
        {"reset qe-tabs -i ^Y", {"-Q", "-i", "^Y"}, {"TERM=qe-tabs"}, "", 0, "", "", tabs_sent,
         starting(broken_modes(), tabs_sent), during_then(output_off(reset_of_broken_modes()), reset_y)},
        {"reset qe-tabs, a sane line", {"-Q"}, {"TERM=qe-tabs"}, "", 0, "", "", tabs_sent, starting(sane, tabs_sent),
         during_then(output_off(reset_sane), reset_sane)},
        {"reset qe-rs, a raw line", {"-Q"}, {"TERM=qe-rs"}, "", 0, "", "", rs_sent, starting(stty_raw, rs_sent),
         during_then(output_off(reset_sane), reset_sane)},
    });
    // Init mode changes nothing but the output flags of the line it found.
    expect_varn_cases(db, "varn", {
        {"varn qe-tabs, a sane line", {"-Q"}, {"TERM=qe-tabs"}, "", 0, "", "", tabs_sent, starting(sane, tabs_sent),
         during_then(output_off(sane), sane)},
        {"varn qe-tabs, a broken line", {"-Q"}, {"TERM=qe-tabs"}, "", 0, "", "", tabs_sent,
         starting(broken_modes(), tabs_sent), during_then(broken_modes(), init_conversions)},
    });
    // clang-format on
}

TEST(VarnInitStrings, ResetStringsAndFiles) {
    varn_database db;
    const std::string reset_file = db.write_file("reset-file", "<reset file>");
    const std::string init_file = db.write_file("init-file", "<init file>");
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
    const line_setup no_size = size_at_start({0, 0, 0, 0});  // the description's width
    // clang-format off
    expect_varn_cases(db, "reset", {
        {"reset qe-all", {"-Q"}, {"TERM=qe-all"}, "", 0, "", "",
         tab_stops("\x1b[3g", "\x1bH", 1) + "\x1b" "c\x1b[!p<reset file>\r", no_size, pause_if(true)},
        {"reset qe-if", {"-Q"}, {"TERM=qe-if"}, "", 0, "", "", "\x1b>" "<init file>\r", no_size, pause_if(true)},
        {"reset qe-empty", {"-Q"}, {"TERM=qe-empty"}, "", 0, "", "", "\r", no_size, pause_if(true)},
        {"reset qe-rs1", {"-Q"}, {"TERM=qe-rs1"}, "", 0, "", "", "\x1b" "c\r", no_size, pause_if(true)},
        {"reset qe-plain", {"-Q"}, {"TERM=qe-plain"}, "", 0, "", "", "", no_size, pause_if(false)},
    });
    // In init mode only the tab stops are sent.
    expect_varn_cases(db, "varn", {
        {"varn qe-all", {"-Q"}, {"TERM=qe-all"}, "", 0, "", "", stops_sent(1), no_size, pause_if(true)},
        {"varn qe-if", {"-Q"}, {"TERM=qe-if"}, "", 0, "", "", "", no_size, pause_if(false)},
        {"varn qe-empty", {"-Q"}, {"TERM=qe-empty"}, "", 0, "", "", "", no_size, pause_if(false)},
    });
    // clang-format on
}

// --- The report and the TERM command -------------------------------------------

TEST(VarnReport, TypeLineAndReportAfterTheChanges) {
    varn_database db;
    const line_setup no_kill = [](run_options &options) { options.tty_modes.c_cc[VKILL] = 0; };
    // clang-format off
    expect_varn_cases(db, "varn", {
        {"-r", {"-r"}, {"TERM=qe-bs"}, "", 0, "", "", "Terminal type is qe-bs.\r\nKill set to control-U (^U).\r\n", no_kill},
        // -r with -q shows nothing but the name; -Q keeps the -r line.
        {"-r -q", {"-r", "-q"}, {"TERM=qe-bs"}, "", 0, "qe-bs\n", "", ""},
        {"-rQ", {"-rQ"}, {"TERM=qe-bs"}, "", 0, "", "", "Terminal type is qe-bs.\r\n", no_kill},
    });
    // clang-format on
}

TEST(VarnTermCommand, ShellForms) {
    varn_database db(
        "qe;x'y|name with shell characters,\n\tcols#80,\n"
        "qe$(id)|name with a command substitution,\n\tcols#80,\n");
    const std::string plain = "TERM=qe-plain";
    const std::string csh_plain = "set noglob;\nsetenv TERM qe-plain;\nunset noglob;\n";
    // clang-format off
    expect_varn_cases(db, "varn", {
        {"SHELL unset", {"-s"}, {plain}, "", 0, "TERM=qe-plain;\n", "", ""},
        {"bash", {"-s"}, {plain, "SHELL=/bin/bash"}, "", 0, "TERM=qe-plain;\n", "", ""},
        {"a bare sh", {"-s"}, {plain, "SHELL=sh"}, "", 0, "TERM=qe-plain;\n", "", ""},
        {"CSH in capitals", {"-s"}, {plain, "SHELL=/usr/bin/CSH"}, "", 0, "TERM=qe-plain;\n", "", ""},
        {"tcsh", {"-s"}, {plain, "SHELL=/bin/tcsh"}, "", 0, csh_plain, "", ""},
        {"csh", {"-s"}, {plain, "SHELL=/bin/csh"}, "", 0, csh_plain, "", ""},
        {"-q -s", {"-q", "-s"}, {plain}, "", 0, "qe-plain\nTERM=qe-plain;\n", "", ""},
        {"a type operand", {"-s", "qe-bs"}, {plain}, "", 0, "TERM=qe-bs;\n", "", ""},
        // The first name of the description, whichever alias was asked for.
        {"quotes for sh", {"-s"}, {"TERM=qe;x'y", "SHELL=/bin/sh"}, "", 0, "TERM='qe;x'\\''y';\n", "", ""},
        {"quotes for csh", {"-s"}, {"TERM=qe;x'y", "SHELL=/bin/csh"}, "", 0,
         "set noglob;\nsetenv TERM 'qe;x'\\''y';\nunset noglob;\n", "", ""},
        {"a command substitution", {"-s"}, {"TERM=qe$(id)"}, "", 0, "TERM='qe$(id)';\n", "", ""},
    });
    // clang-format on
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
    expect_varn_cases(db, "varn",
                      {{"-S -s",
                        {"-S", "-s"},
                        {},
                        "",
                        1,
                        "",
                        "",
                        "varn: The -S option is not supported under terminfo.\r\n"}});
}

}  // namespace

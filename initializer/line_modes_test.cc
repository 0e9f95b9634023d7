/*
 * Exercises the functions that work only on the records and values passed in, so no terminal is
 * needed and the shared state is not touched. reset_line_settings is run from both extremes: all
 * flags set shows which bits it clears, no flags set shows which it turns on, and the two together
 * settle for each bit whether it is cleared, set or kept. The other functions are checked mostly
 * against tables of cases. Each termios record starts zeroed, or as a copy of one that did, so
 * whole fields can be compared without stray bits.
 */
#include "line_modes.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using namespace varn;

// The control characters stay 0; only the four flag fields become all ones, so that any bit
// missing after a call was cleared by it.
termios all_flags_set() {
    termios t;
    memset(&t, 0, sizeof t);
    t.c_iflag = t.c_oflag = t.c_cflag = t.c_lflag = ~static_cast<tcflag_t>(0);
    return t;
}

TEST(ResetModes, FlagsFromEverythingSet) {
    termios t = all_flags_set();
    reset_line_settings(t);
    // The masks are written out again here instead of shared with the code under test, so adding
    // or dropping a bit there makes the comparison fail.
    const tcflag_t input_cleared =
        IGNBRK | PARMRK | INPCK | ISTRIP | INLCR | IGNCR | IUCLC | IXANY | IXOFF;
    const tcflag_t output_cleared = OLCUC | OCRNL | ONOCR | ONLRET | OFILL | OFDEL | NLDLY | CRDLY |
                                    TABDLY | BSDLY | VTDLY | FFDLY;
    const tcflag_t control_cleared = CSTOPB | PARENB | PARODD;
    const tcflag_t local_cleared = ECHONL | NOFLSH | TOSTOP;
    EXPECT_EQ(t.c_iflag, ~input_cleared);
    EXPECT_EQ(t.c_oflag, ~output_cleared);
    // CSIZE is cleared and CS8 set, which is the whole field.
    EXPECT_EQ(t.c_cflag, ~control_cleared);
    EXPECT_EQ(t.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_EQ(t.c_lflag, ~local_cleared);
    // Kept: the speed bits, HUPCL, CRTSCTS, CLOCAL (a line without a carrier
    // must not wait for one), FLUSHO; IEXTEN is set.
    EXPECT_TRUE(t.c_cflag & HUPCL);
    EXPECT_TRUE(t.c_cflag & CLOCAL);
    EXPECT_TRUE(t.c_cflag & CRTSCTS);
    // CBAUD covers several bits, so it is compared for equality; a plain truth test would pass
    // with just one of them left.
    EXPECT_EQ(t.c_cflag & CBAUD, static_cast<tcflag_t>(CBAUD));
    EXPECT_TRUE(t.c_lflag & IEXTEN);
    EXPECT_TRUE(t.c_lflag & FLUSHO);
}

TEST(ResetModes, FlagsFromNothingSet) {
    termios t;
    memset(&t, 0, sizeof t);
    reset_line_settings(t);
    // From zero, a field must equal its set mask exactly, which also shows that kept bits such as
    // CLOCAL and HUPCL are not turned on.
    EXPECT_EQ(t.c_iflag, static_cast<tcflag_t>(BRKINT | IGNPAR | ICRNL | IXON | IMAXBEL));
    EXPECT_EQ(t.c_oflag, static_cast<tcflag_t>(OPOST | ONLCR));
    EXPECT_EQ(t.c_cflag, static_cast<tcflag_t>(CS8 | CREAD));
    // IEXTEN too: a raw mode that cleared it leaves ^V, ^W and ^R dead.
    EXPECT_EQ(t.c_lflag, static_cast<tcflag_t>(ISIG | ICANON | ECHO | ECHOE | ECHOK | ECHOCTL |
                                               ECHOKE | IEXTEN));
}

TEST(ResetModes, ClocalIsKeptAsFound) {
    // Both starting values are needed: code that always set CLOCAL would pass with the second
    // alone, and code that always cleared it would pass with the first.
    for (tcflag_t clocal : {tcflag_t{0}, static_cast<tcflag_t>(CLOCAL)}) {
        termios t;
        memset(&t, 0, sizeof t);
        t.c_cflag = clocal | HUPCL;
        reset_line_settings(t);
        EXPECT_EQ(t.c_cflag & CLOCAL, clocal);
    }
}

// `output` is c_oflag going in, `reduced` the expected return value and `left` the c_oflag
// expected afterwards. Where `reduced` is false, `left` equals `output`.
struct reduce_case {
    tcflag_t output;
    bool reduced;
    tcflag_t left;
};

TEST(OutputProcessingOff, OnlyTheConversionsAndTabExpansionStay) {
    // TABDLY is a field of more than one bit, so TAB1 triggers the reduction just as TAB3 does,
    // and either value survives whole. The delay fields NLDLY and CRDLY are dropped.
    const reduce_case cases[] = {
        {OPOST | ONLCR, true, ONLCR},
        {OPOST | ONLCR | TAB3 | OCRNL | ONLRET | OLCUC | OFILL | NLDLY | CRDLY, true,
         ONLCR | TAB3 | OCRNL | ONLRET},
        {OPOST | TAB1, true, TAB1},
        {OPOST | ONLRET, true, ONLRET},
        {OPOST, false, OPOST},  // nothing to keep: the line is left alone
        {OPOST | OLCUC | ONOCR, false, OPOST | OLCUC | ONOCR},
        {0, false, 0},
    };
    for (const reduce_case &c : cases) {
        termios t;
        memset(&t, 0, sizeof t);
        // The other fields get non-zero values, so that clearing them by mistake would show.
        t.c_iflag = ICRNL | IXON;
        t.c_lflag = ISIG | ICANON | ECHO | IEXTEN;
        t.c_cflag = CS8 | CREAD | CLOCAL;
        t.c_cc[VINTR] = 3;
        t.c_oflag = c.output;
        const termios before = t;
        EXPECT_EQ(reduce_output_flags(t), c.reduced) << c.output;
        EXPECT_EQ(t.c_oflag, c.left) << c.output;
        // Signals, canonical input, echo and the characters stay as they were.
        t.c_oflag = before.c_oflag;
        // With c_oflag put back, a difference can only come from another field, and one call
        // checks them all.
        EXPECT_FALSE(modes_differ(t, before)) << c.output;
    }
}

TEST(ResetModes, ZeroControlCharactersGetTheirDefaults) {
    termios t;
    memset(&t, 0, sizeof t);
    reset_line_settings(t);
    // Kept apart from reset_defaults, so a wrong value there is caught. The rows with 0 are
    // characters the reset must not fill in.
    const struct {
        int index;
        int value;
        // clang-format off
    } expected[] = {
        {VEOF, 4},      {VERASE, 127}, {VINTR, 3},    {VKILL, 21},   {VLNEXT, 22},
        {VQUIT, 28},    {VREPRINT, 18}, {VSTART, 17}, {VSTOP, 19},   {VSUSP, 26},
        {VWERASE, 23},  {VDISCARD, 0}, {VEOL, 0},     {VEOL2, 0},    {VMIN, 0},
        {VTIME, 0},     {VSWTC, 0},
    };
    // clang-format on
    for (const auto &e : expected) EXPECT_EQ(t.c_cc[e.index], e.value) << "index " << e.index;
}

TEST(ResetModes, SetControlCharactersAreKept) {
    termios t;
    memset(&t, 0, sizeof t);
    // Each slot gets its own non-zero value, so a character that was replaced or moved to another
    // slot would be noticed.
    for (int i = 0; i < NCCS; ++i) t.c_cc[i] = static_cast<cc_t>(100 + i);
    t.c_cc[VINTR] = 24;  // control-X stays control-X
    termios before = t;
    reset_line_settings(t);
    for (int i = 0; i < NCCS; ++i) EXPECT_EQ(t.c_cc[i], before.c_cc[i]) << "index " << i;
}

// `rows` and `cols` are what the line reports, `lines` and `columns` what the description gives.
// `new_rows` and `new_cols` are the size expected afterwards, the same as before when `set` is
// false.
struct window_case {
    unsigned short rows, cols;
    int lines, columns;
    bool set;
    unsigned short new_rows, new_cols;
};

TEST(WindowSize, OnlyAnUnknownSizeIsSet) {
    // One known number is enough to keep the line's size, as with 0 by 80. One unusable number in
    // the description, 0 or -1, is enough to set neither.
    const window_case cases[] = {
        {0, 0, 24, 80, true, 24, 80},
        {0, 0, 60, 132, true, 60, 132},
        {24, 80, 30, 100, false, 24, 80},
        {0, 80, 24, 80, false, 0, 80},
        {24, 0, 24, 80, false, 24, 0},
        {0, 0, -1, 80, false, 0, 0},
        {0, 0, 24, -1, false, 0, 0},
        {0, 0, 0, 80, false, 0, 0},
        {0, 0, 32767, 32767, true, 32767, 32767},
        // full-width numbers: the widest a window holds, never wrapped
        {0, 0, 40000, 65535, true, 40000, 65535},
        {0, 0, 100000, 1000000, true, 65535, 65535},
    };
    for (const window_case &c : cases) {
        winsize size{c.rows, c.cols, 640, 480};
        EXPECT_EQ(window_size_from_description(size, c.lines, c.columns), c.set);
        EXPECT_EQ(size.ws_row, c.new_rows);
        EXPECT_EQ(size.ws_col, c.new_cols);
        EXPECT_EQ(size.ws_xpixel, 640);  // pixel fields are kept
        EXPECT_EQ(size.ws_ypixel, 480);
    }
}

TEST(ControlChars, OptionWinsThenTheLineThenTheDefault) {
    EXPECT_EQ(choose_control_char(8, 127, 3), 8);
    EXPECT_EQ(choose_control_char(0, 127, 3), 0);  // an empty -e argument is stored as is
    EXPECT_EQ(choose_control_char(0xe9, 127, 3), 0xe9);
    // With no option (-1), the line's 24 stands; in the next two calls the line has 0 as well, and
    // the default is taken.
    EXPECT_EQ(choose_control_char(-1, 24, 3), 24);
    EXPECT_EQ(choose_control_char(-1, 0, 3), 3);
    EXPECT_EQ(choose_control_char(-1, 0, 127), 127);
}

TEST(ControlChars, EraseDefault) {
    EXPECT_EQ(erase_default_for(true, "\b"), 8);
    EXPECT_EQ(erase_default_for(true, "\x7f"), 127);
    // Any single byte qualifies, printable ones too.
    EXPECT_EQ(erase_default_for(true, "x"), 'x');
    EXPECT_EQ(erase_default_for(true, "\xe9"), 0xe9);
    EXPECT_EQ(erase_default_for(false, "\b"), 127);
    EXPECT_EQ(erase_default_for(true, "\b\b"), 127);
    // A key that sends several bytes cannot be held in one control character, so DEL is used.
    EXPECT_EQ(erase_default_for(true, "\033[3~"), 127);
    EXPECT_EQ(erase_default_for(true, ""), 127);
    EXPECT_EQ(erase_default_for(true, nullptr), 127);
}

struct newline_case {
    const char *newline;
    bool conversions;
};

TEST(NewlineConversions, BareLineFeedTurnsThemOff) {
    const newline_case cases[] = {
        {nullptr, true}, {"\r\n", true}, {"\n\n", true}, {"\033E", true}, {"", true}, {"\n", false},
    };
    for (const newline_case &c : cases) {
        // Starting with the conversions off shows that they are turned on, and starting with them
        // on shows that a bare line feed clears them.
        for (bool start_on : {false, true}) {
            termios t;
            memset(&t, 0, sizeof t);
            if (start_on) t.c_oflag = ONLCR, t.c_iflag = ICRNL;
            t.c_oflag |= OPOST;
            // ECHOCTL is a bystander that must still be there after the echo flags are added.
            t.c_lflag = ECHOCTL;
            set_newline_conversions(t, c.newline);
            // Streaming a null char pointer is undefined, hence the substitute text.
            EXPECT_EQ((t.c_oflag & ONLCR) != 0, c.conversions) << (c.newline ? c.newline : "none");
            EXPECT_EQ((t.c_iflag & ICRNL) != 0, c.conversions);
            EXPECT_EQ(t.c_lflag, static_cast<tcflag_t>(ECHOCTL | ECHO | ECHOE | ECHOK));
            EXPECT_TRUE(t.c_oflag & OPOST);
        }
    }
}

TEST(ChangedModes, EveryFieldCounts) {
    termios base;
    memset(&base, 0, sizeof base);
    base.c_cflag = CS8 | CREAD;
    cfsetospeed(&base, B9600);
    cfsetispeed(&base, B9600);
    EXPECT_FALSE(modes_differ(base, base));

    // Each step starts again from `base`, so a single change has to be enough for modes_differ to
    // return true.
    termios t = base;
    t.c_iflag |= IXON;
    EXPECT_TRUE(modes_differ(base, t));
    t = base;
    t.c_oflag |= OPOST;
    EXPECT_TRUE(modes_differ(base, t));
    t = base;
    t.c_cflag |= HUPCL;
    EXPECT_TRUE(modes_differ(base, t));
    t = base;
    t.c_lflag |= ECHO;
    EXPECT_TRUE(modes_differ(base, t));
    t = base;
    t.c_line = 1;
    EXPECT_TRUE(modes_differ(base, t));
    for (int i = 0; i < NCCS; ++i) {
        t = base;
        t.c_cc[i] = 1;
        EXPECT_TRUE(modes_differ(base, t)) << "index " << i;
    }
    t = base;
    // Depending on the C library, a speed sits in c_cflag, in a member of its own or in both; the
    // check asks only that the change is noticed.
    cfsetospeed(&t, B38400);
    EXPECT_TRUE(modes_differ(base, t));
    t = base;
    cfsetispeed(&t, B38400);
    EXPECT_TRUE(modes_differ(base, t));
}

}  // namespace

#include "varn_fixture.h"

#include <gtest/gtest.h>


namespace testkit {

const char *const VARN_SOURCE =
    "qe-plain|plain test terminal,\n"
    "\tcols#80, lines#24,\n"
    "qe-tabs|test terminal with tab stops,\n"
    "\tcols#80, lines#24, hts=\\EH, tbc=\\E[3g,\n"
    "qe-bs|overstriking test terminal,\n"
    "\tos, cols#80, lines#24, kbs=^H,\n"
    "qe-bs2|overstriking test terminal with a long backspace key,\n"
    "\tos, cols#80, lines#24, kbs=\\E[3~,\n"
    "qe-nobs|test terminal with a backspace key,\n"
    "\tcols#80, lines#24, kbs=^H,\n"
    "qe-nl|test terminal whose newline is a line feed,\n"
    "\tcols#80, lines#24, nel=\\n,\n"
    "qe-crnl|test terminal whose newline is CR LF,\n"
    "\tcols#80, lines#24, nel=\\r\\n,\n"
    "qe-nosize|test terminal of no size,\n"
    "\tam,\n"
    "qe-hc|hardcopy test terminal,\n"
    "\thc, cols#132,\n"
    "unknown|unknown test terminal,\n"
    "\tcols#80, lines#24,\n";

run_options varn_run_options(const std::string &program, const fixture_db &db,
                             const std::vector<std::string> &args, const std::string &term) {
    run_options options = db.options(program, args);
    if (!term.empty()) options.env.push_back("TERM=" + term);
    options.tty_stderr = true;
    options.tty_speed = B38400;
    options.timeout_ms = 10000;
    return options;
}

termios broken_modes() {
    termios t = sane_modes();
    t.c_iflag = IGNBRK | INLCR | IGNCR | ISTRIP | IXOFF | IXANY | INPCK | PARMRK;
    t.c_oflag = 0;  // no output processing at all
    // A pseudo-terminal always reads back CS8 and no PARENB, so those cannot be broken here.
    t.c_cflag = CS8 | CREAD | CSTOPB | PARODD | CLOCAL | HUPCL;
    t.c_lflag = ECHONL | NOFLSH | TOSTOP | IEXTEN;
    t.c_cc[VEOF] = 0;
    t.c_cc[VERASE] = '#';
    t.c_cc[VKILL] = '@';
    t.c_cc[VINTR] = 24;  // control-X
    t.c_cc[VQUIT] = 0;
    t.c_cc[VSUSP] = 0;
    t.c_cc[VWERASE] = 0;
    t.c_cc[VLNEXT] = 0;
    t.c_cc[VREPRINT] = 0;
    t.c_cc[VSTART] = 0;
    t.c_cc[VSTOP] = 0;
    t.c_cc[VEOL] = 0;
    t.c_cc[VEOL2] = 0;
    t.c_cc[VDISCARD] = 0;
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    cfsetospeed(&t, B38400);
    cfsetispeed(&t, B38400);
    return t;
}

termios reset_of_broken_modes() {
    termios t = broken_modes();
    t.c_iflag = BRKINT | IGNPAR | ICRNL | IXON | IMAXBEL;
    t.c_oflag = OPOST | ONLCR;
    t.c_cflag = CS8 | CREAD | HUPCL;
    t.c_lflag = ISIG | ICANON | ECHO | ECHOE | ECHOK | ECHOCTL | ECHOKE | IEXTEN;
    t.c_cc[VEOF] = 4;
    t.c_cc[VQUIT] = 28;
    t.c_cc[VSUSP] = 26;
    t.c_cc[VWERASE] = 23;
    t.c_cc[VLNEXT] = 22;
    t.c_cc[VREPRINT] = 18;
    t.c_cc[VSTART] = 17;
    t.c_cc[VSTOP] = 19;
    cfsetospeed(&t, B38400);
    cfsetispeed(&t, B38400);
    // Erase '#', kill '@' and interrupt control-X were set and stay.
    return t;
}

namespace {

struct named_bits {
    const char *name;
    tcflag_t bits;
};

const named_bits INPUT_FLAGS[] = {
    {"IGNBRK", IGNBRK}, {"BRKINT", BRKINT}, {"IGNPAR", IGNPAR}, {"PARMRK", PARMRK},
    {"INPCK", INPCK},   {"ISTRIP", ISTRIP}, {"INLCR", INLCR},   {"IGNCR", IGNCR},
    {"ICRNL", ICRNL},   {"IUCLC", IUCLC},   {"IXON", IXON},     {"IXANY", IXANY},
    {"IXOFF", IXOFF},   {"IMAXBEL", IMAXBEL}, {"IUTF8", IUTF8},
};
const named_bits OUTPUT_FLAGS[] = {
    {"OPOST", OPOST}, {"OLCUC", OLCUC},   {"ONLCR", ONLCR},   {"OCRNL", OCRNL},
    {"ONOCR", ONOCR}, {"ONLRET", ONLRET}, {"OFILL", OFILL},   {"OFDEL", OFDEL},
    {"NLDLY", NLDLY}, {"CRDLY", CRDLY},   {"TABDLY", TABDLY}, {"BSDLY", BSDLY},
    {"VTDLY", VTDLY}, {"FFDLY", FFDLY},
};
const named_bits CONTROL_FLAGS[] = {
    {"CSIZE", CSIZE},   {"CSTOPB", CSTOPB}, {"CREAD", CREAD},   {"PARENB", PARENB},
    {"PARODD", PARODD}, {"HUPCL", HUPCL},   {"CLOCAL", CLOCAL}, {"CRTSCTS", CRTSCTS},
    {"CBAUD", CBAUD},
};
const named_bits LOCAL_FLAGS[] = {
    {"ISIG", ISIG},     {"ICANON", ICANON},   {"ECHO", ECHO},     {"ECHOE", ECHOE},
    {"ECHOK", ECHOK},   {"ECHONL", ECHONL},   {"NOFLSH", NOFLSH}, {"TOSTOP", TOSTOP},
    {"ECHOCTL", ECHOCTL}, {"ECHOPRT", ECHOPRT}, {"ECHOKE", ECHOKE}, {"FLUSHO", FLUSHO},
    {"PENDIN", PENDIN}, {"IEXTEN", IEXTEN},   {"XCASE", XCASE},
};

struct named_index {
    const char *name;
    int index;
};
const named_index CONTROL_CHARS[] = {
    {"VINTR", VINTR},     {"VQUIT", VQUIT},     {"VERASE", VERASE}, {"VKILL", VKILL},
    {"VEOF", VEOF},       {"VTIME", VTIME},     {"VMIN", VMIN},     {"VSWTC", VSWTC},
    {"VSTART", VSTART},   {"VSTOP", VSTOP},     {"VSUSP", VSUSP},   {"VEOL", VEOL},
    {"VREPRINT", VREPRINT}, {"VDISCARD", VDISCARD}, {"VWERASE", VWERASE},
    {"VLNEXT", VLNEXT},   {"VEOL2", VEOL2},
};

template <size_t N>
void expect_flags(const char *word, tcflag_t actual, tcflag_t expected, const named_bits (&names)[N],
                  const std::string &context) {
    tcflag_t named = 0;
    for (const named_bits &flag : names) {
        named |= flag.bits;
        EXPECT_EQ(actual & flag.bits, expected & flag.bits) << context << ": " << word << " " << flag.name;
    }
    EXPECT_EQ(actual & ~named, expected & ~named) << context << ": other bits of " << word;
}

}  // namespace

void expect_modes(const termios &actual, const termios &expected, const std::string &context) {
    expect_flags("c_iflag", actual.c_iflag, expected.c_iflag, INPUT_FLAGS, context);
    expect_flags("c_oflag", actual.c_oflag, expected.c_oflag, OUTPUT_FLAGS, context);
    expect_flags("c_cflag", actual.c_cflag, expected.c_cflag, CONTROL_FLAGS, context);
    expect_flags("c_lflag", actual.c_lflag, expected.c_lflag, LOCAL_FLAGS, context);
    for (const named_index &cc : CONTROL_CHARS) {
        EXPECT_EQ(static_cast<int>(actual.c_cc[cc.index]), static_cast<int>(expected.c_cc[cc.index]))
            << context << ": " << cc.name;
    }
    EXPECT_EQ(cfgetospeed(&actual), cfgetospeed(&expected)) << context << ": output speed";
    EXPECT_EQ(cfgetispeed(&actual), cfgetispeed(&expected)) << context << ": input speed";
}

void expect_no_pause(const run_result &r, const std::string &context) {
    EXPECT_LT(r.elapsed_seconds, 0.5) << context << ": no pause expected";
}

void expect_pause(const run_result &r, const std::string &context) {
    EXPECT_GE(r.elapsed_seconds, 0.9) << context << ": the settle pause expected";
}

void expect_pause_if(const run_result &r, bool pause, const std::string &context) {
    if (pause) {
        expect_pause(r, context);
    } else {
        expect_no_pause(r, context);
    }
}

std::string printable(const std::string &bytes) {
    std::string out;
    for (unsigned char c : bytes) {
        if (c == '\\') {
            out += "\\\\";
        } else if (c >= 32 && c < 127) {
            out += static_cast<char>(c);
        } else {
            char buffer[8];
            snprintf(buffer, sizeof buffer, "\\x%02x", c);
            out += buffer;
        }
    }
    return out;
}

}  // namespace testkit

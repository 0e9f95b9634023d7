#include "varn_fixture.h"

#include <gtest/gtest.h>

namespace testkit {

const char VARN_USAGE_LINES[] =
    " [options] [terminal]\n"
    "\n"
    "Options:\n"
    "  -b          modes-off block only, no line settings\n"
    "  -c          set control characters\n"
    "  -D          tell which modes the terminal had on\n"
    "  -e ch       erase character\n"
    "  -F list     fallback types (a,b,...) tried when the type does not load\n"
    "  -I          no initialization strings\n"
    "  -i ch       interrupt character\n"
    "  -k ch       kill character\n"
    "  -l          soft reset: reset line settings and the modes-off block only\n"
    "  -m mapping  map identifier to type\n"
    "  -Q          do not output control key settings\n"
    "  -r          display term on stderr\n"
    "  -s          output TERM set command\n"
    "  -t          ask the terminal its type when TERM is unset, empty or dumb\n"
    "  -V          print curses-version\n"
    "  -w          set window-size\n"
    "  -x          reset without the modes-off block\n"
    "  -z          no one-second pause after sending\n"
    "\n";

std::string varn_usage(const std::string &name) { return "Usage: " + name + VARN_USAGE_LINES; }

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

void expect_varn_cases(const fixture_db &db, const std::string &program,
                       const std::vector<run_case> &rows) {
    for (const run_case &row : rows) {
        bool names_type = false;
        for (const std::string &variable : row.env) names_type |= variable.rfind("TERM=", 0) == 0;
        run_options options = varn_run_options(program, db, row.args, names_type ? "" : "qe-plain");
        options.env.insert(options.env.end(), row.env.begin(), row.env.end());
        options.stdin_bytes = row.input;
        if (row.line) row.line(options);
        expect_case(run_program(options), row);
    }
}

namespace {

// The control characters that broken_modes() leaves undefined and a reset defines.
constexpr int UNDEFINED_CHARS[] = {VEOF, VQUIT, VSUSP, VWERASE, VLNEXT, VREPRINT, VSTART, VSTOP};

}  // namespace

termios broken_modes() {
    termios t = sane_modes();
    t.c_iflag = IGNBRK | INLCR | IGNCR | ISTRIP | IXOFF | IXANY | INPCK | PARMRK;
    t.c_oflag = 0;  // no output processing at all
    // A pseudo-terminal always reads back CS8 and no PARENB, so those cannot be broken here.
    t.c_cflag = CS8 | CREAD | CSTOPB | PARODD | CLOCAL | HUPCL;
    // Raw mode as programs set it clears IEXTEN too.
    t.c_lflag = ECHONL | NOFLSH | TOSTOP;
    t.c_cc[VERASE] = '#';
    t.c_cc[VKILL] = '@';
    t.c_cc[VINTR] = 24;  // control-X
    for (int index : UNDEFINED_CHARS) t.c_cc[index] = 0;
    for (int index : {VEOL, VEOL2, VDISCARD}) t.c_cc[index] = 0;
    // Reads of one byte without a timeout, as on a sane line; c_cflag holds
    // the speed, so it is set again.
    cfsetospeed(&t, B38400);
    cfsetispeed(&t, B38400);
    return t;
}

termios reset_of_broken_modes() {
    termios t = broken_modes();
    t.c_iflag = BRKINT | IGNPAR | ICRNL | IXON | IMAXBEL;
    t.c_oflag = OPOST | ONLCR;
    // CLOCAL stays as found: a line without a carrier must not wait for one.
    t.c_cflag = CS8 | CREAD | CLOCAL | HUPCL;
    // IEXTEN is set, so that ^V, ^W and ^R work again.
    t.c_lflag = ISIG | ICANON | ECHO | ECHOE | ECHOK | ECHOCTL | ECHOKE | IEXTEN;
    // The undefined characters get their usual values: end of file ^D,
    // quit ^\, suspend ^Z, word erase ^W, literal next ^V, reprint ^R,
    // start ^Q and stop ^S, as on a sane line.
    const termios sane = sane_modes();
    for (int index : UNDEFINED_CHARS) t.c_cc[index] = sane.c_cc[index];
    cfsetospeed(&t, B38400);
    cfsetispeed(&t, B38400);
    // End of line, the second end of line and discard stay undefined. Erase
    // '#', kill '@' and interrupt control-X were set and stay.
    return t;
}

namespace {

struct named_bits {
    const char *name;
    tcflag_t bits;
};

// {"NAME", NAME}: each flag and control character by the name it is known by.
#define NAMED(x) \
    { #x, x }

const named_bits INPUT_FLAGS[] = {
    NAMED(IGNBRK), NAMED(BRKINT), NAMED(IGNPAR), NAMED(PARMRK),  NAMED(INPCK),
    NAMED(ISTRIP), NAMED(INLCR),  NAMED(IGNCR),  NAMED(ICRNL),   NAMED(IUCLC),
    NAMED(IXON),   NAMED(IXANY),  NAMED(IXOFF),  NAMED(IMAXBEL), NAMED(IUTF8),
};
const named_bits OUTPUT_FLAGS[] = {
    NAMED(OPOST),  NAMED(OLCUC), NAMED(ONLCR), NAMED(OCRNL), NAMED(ONOCR),
    NAMED(ONLRET), NAMED(OFILL), NAMED(OFDEL), NAMED(NLDLY), NAMED(CRDLY),
    NAMED(TABDLY), NAMED(BSDLY), NAMED(VTDLY), NAMED(FFDLY),
};
const named_bits CONTROL_FLAGS[] = {
    NAMED(CSIZE), NAMED(CSTOPB), NAMED(CREAD),   NAMED(PARENB), NAMED(PARODD),
    NAMED(HUPCL), NAMED(CLOCAL), NAMED(CRTSCTS), NAMED(CBAUD),
};
const named_bits LOCAL_FLAGS[] = {
    NAMED(ISIG),   NAMED(ICANON), NAMED(ECHO),   NAMED(ECHOE),   NAMED(ECHOK),
    NAMED(ECHONL), NAMED(NOFLSH), NAMED(TOSTOP), NAMED(ECHOCTL), NAMED(ECHOPRT),
    NAMED(ECHOKE), NAMED(FLUSHO), NAMED(PENDIN), NAMED(IEXTEN),  NAMED(XCASE),
};

struct named_index {
    const char *name;
    int index;
};
const named_index CONTROL_CHARS[] = {
    NAMED(VINTR),    NAMED(VQUIT),    NAMED(VERASE),  NAMED(VKILL),  NAMED(VEOF),  NAMED(VTIME),
    NAMED(VMIN),     NAMED(VSWTC),    NAMED(VSTART),  NAMED(VSTOP),  NAMED(VSUSP), NAMED(VEOL),
    NAMED(VREPRINT), NAMED(VDISCARD), NAMED(VWERASE), NAMED(VLNEXT), NAMED(VEOL2),
};

#undef NAMED

template <size_t N>
void expect_flags(const char *word, tcflag_t actual, tcflag_t expected,
                  const named_bits (&names)[N], const std::string &context) {
    tcflag_t named = 0;
    for (const named_bits &flag : names) {
        named |= flag.bits;
        EXPECT_EQ(actual & flag.bits, expected & flag.bits)
            << context << ": " << word << " " << flag.name;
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
        EXPECT_EQ(static_cast<int>(actual.c_cc[cc.index]),
                  static_cast<int>(expected.c_cc[cc.index]))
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

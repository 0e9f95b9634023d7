/*
 * Two termios records in the shared `state` carry the work: tty_modes, the settings being built
 * up, and on_line, the copy of what was last written to the line. Functions that take a record
 * only change or compare it, and small companions without parameters feed them `state` and the
 * terminal description. write_line_settings refreshes on_line with each write, so
 * output_processing_off can reduce the line while tty_modes stays as wanted, and
 * write_changed_modes later finds the difference and writes tty_modes back. tty_modes and on_line
 * must be filled from the line before any of this runs.
 */
#include "line_modes.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>

#include "initializer_state.h"
#include "library/terminfo.h"
#include "text/window_size.h"

namespace varn {

namespace {

constexpr int DEL = 127;
constexpr int CONTROL_C = 3;
constexpr int CONTROL_U = 21;

// The output flags kept while the sequences go out; OPOST is not among them.
constexpr tcflag_t KEPT_OUTPUT_FLAGS = TABDLY | ONLCR | OCRNL | ONLRET;

struct default_char {
    int index;
    cc_t value;
};

// Given in this order to the characters that are 0; VDISCARD, VEOL, VEOL2,
// VMIN, VTIME and VSWTC are left alone.
const default_char reset_defaults[] = {
    {VEOF, 4},       // control-D
    {VERASE, 127},   // DEL
    {VINTR, 3},      // control-C
    {VKILL, 21},     // control-U
    {VLNEXT, 22},    // control-V
    {VQUIT, 28},     // control-backslash
    {VREPRINT, 18},  // control-R
    {VSTART, 17},    // control-Q
    {VSTOP, 19},     // control-S
    {VSUSP, 26},     // control-Z
    {VWERASE, 23},   // control-W
};

// Callers name T themselves: the flag macros are int constants while the fields are tcflag_t, and
// deduction from both would conflict.
template <typename T>
void change_flags(T &flags, T clear, T set) {
    // Clearing comes first, so a bit in both masks ends up set, as CS8 does inside CSIZE.
    flags = static_cast<T>((flags & ~clear) | set);
}

}  // namespace

void reset_line_settings(termios &modes) {
    for (const default_char &entry : reset_defaults) {
        // On Linux 0 is also the value that disables a character, so a disabled one works again
        // after this.
        if (modes.c_cc[entry.index] == 0) modes.c_cc[entry.index] = entry.value;
    }
    change_flags<tcflag_t>(modes.c_iflag,
                           IGNBRK | PARMRK | INPCK | ISTRIP | INLCR | IGNCR | IUCLC | IXANY | IXOFF,
                           BRKINT | IGNPAR | ICRNL | IXON | IMAXBEL);
    change_flags<tcflag_t>(modes.c_oflag,
                           OLCUC | OCRNL | ONOCR | ONLRET | OFILL | OFDEL | NLDLY | CRDLY | TABDLY |
                               BSDLY | VTDLY | FFDLY,
                           OPOST | ONLCR);
    change_flags<tcflag_t>(modes.c_cflag, CSIZE | CSTOPB | PARENB | PARODD, CS8 | CREAD);
    change_flags<tcflag_t>(modes.c_lflag, ECHONL | NOFLSH | TOSTOP,
                           ISIG | ICANON | ECHO | ECHOE | ECHOK | ECHOCTL | ECHOKE | IEXTEN);
}

void write_line_settings(const termios &modes) {
    fflush(stderr);  // what was sent goes out under the settings it was sent for
    // The flush hands stdio's buffer to the kernel, and TCSADRAIN then waits until the kernel has
    // sent it; neither is enough alone.
    tcsetattr(state.line_fd, TCSADRAIN, &modes);
    state.on_line = modes;
}

void apply_reset_modes() {
    reset_line_settings(state.tty_modes);
    // A separate copy, because choose_control_chars and apply_newline_conversions go on changing
    // tty_modes.
    state.reset_state = state.tty_modes;
    // A signal handler that sees the flag must see the whole record. The
    // flag goes up before the write: a signal in between leaves the line
    // sane, which is what the write was about to do.
    std::atomic_signal_fence(std::memory_order_seq_cst);
    state.reset_state_written = 1;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    write_line_settings(state.tty_modes);
}

bool reduce_output_flags(termios &modes) {
    if ((modes.c_oflag & KEPT_OUTPUT_FLAGS) == 0) return false;
    // With OPOST off, output goes out unchanged and the kept bits have no effect: OPOST | ONLCR |
    // OLCUC becomes ONLCR, and a newline is sent bare.
    modes.c_oflag &= KEPT_OUTPUT_FLAGS;
    return true;
}

void output_processing_off() {
    termios modes = state.on_line;
    if (reduce_output_flags(modes)) write_line_settings(modes);
}

bool window_size_from_description(winsize &size, int lines, int columns) {
    if (size.ws_row != 0 || size.ws_col != 0 || lines <= 0 || columns <= 0) return false;
    // Bounded before the cast, which would otherwise wrap 100000 to 34464.
    size.ws_row = static_cast<unsigned short>(qe::bounded_width(lines));
    size.ws_col = static_cast<unsigned short>(qe::bounded_width(columns));
    return true;
}

void update_window_size() {
    winsize size{};
    if (ioctl(state.line_fd, TIOCGWINSZ, &size) != 0) return;
    if (size.ws_row != 0 || size.ws_col != 0) return;  // the line's own size stands
    const int lines = ti::described_number(ti::number_cap::lines);
    const int columns = ti::described_number(ti::number_cap::columns);
    if (window_size_from_description(size, lines, columns)) {
        // When the size changes, the kernel sends SIGWINCH to the terminal's foreground process
        // group.
        ioctl(state.line_fd, TIOCSWINSZ, &size);
    }
}

cc_t choose_control_char(int option, cc_t current, int default_value) {
    if (option >= 0) return static_cast<cc_t>(option);
    if (current != 0) return current;
    return static_cast<cc_t>(default_value);
}

int erase_default_for(bool over_strike, const char *key_backspace) {
    // The checks run left to right, null, empty, then second byte, so nothing past the terminator
    // is read.
    if (over_strike && key_backspace != nullptr && key_backspace[0] != '\0' &&
        key_backspace[1] == '\0') {
        // Without the cast, byte 0xe9 would come back as -23 where char is signed.
        return static_cast<unsigned char>(key_backspace[0]);
    }
    return DEL;
}

int erase_char_default() {
    return erase_default_for(ti::flag(ti::boolean_cap::over_strike),
                             ti::string(ti::string_cap::key_backspace));
}

// In reset mode reset_line_settings has already replaced the zeros, so the defaults here, an
// overstriking terminal's backspace included, count only in a run that is not a reset.
void choose_control_chars() {
    cc_t *chars = state.tty_modes.c_cc;
    chars[VERASE] =
        choose_control_char(state.erase_char_option, chars[VERASE], erase_char_default());
    chars[VINTR] = choose_control_char(state.interrupt_char_option, chars[VINTR], CONTROL_C);
    chars[VKILL] = choose_control_char(state.kill_char_option, chars[VKILL], CONTROL_U);
}

void set_newline_conversions(termios &modes, const char *newline) {
    modes.c_oflag |= ONLCR;
    modes.c_iflag |= ICRNL;
    modes.c_lflag |= ECHO;
    if (newline != nullptr && newline[0] == '\n' && newline[1] == '\0') {
        modes.c_oflag &= ~static_cast<tcflag_t>(ONLCR);
        modes.c_iflag &= ~static_cast<tcflag_t>(ICRNL);
    }
    modes.c_lflag |= ECHOE | ECHOK;
}

void apply_newline_conversions() {
    set_newline_conversions(state.tty_modes, ti::string(ti::string_cap::newline));
}

// Compared field by field, not with memcmp: padding bytes could differ while the settings agree.
bool modes_differ(const termios &a, const termios &b) {
    if (a.c_iflag != b.c_iflag || a.c_oflag != b.c_oflag || a.c_cflag != b.c_cflag ||
        a.c_lflag != b.c_lflag || a.c_line != b.c_line) {
        return true;
    }
    for (int i = 0; i < NCCS; ++i) {
        if (a.c_cc[i] != b.c_cc[i]) return true;
    }
#ifdef _HAVE_STRUCT_TERMIOS_C_ISPEED
    if (a.c_ispeed != b.c_ispeed) return true;
#endif
#ifdef _HAVE_STRUCT_TERMIOS_C_OSPEED
    if (a.c_ospeed != b.c_ospeed) return true;
#endif
    // The two speed members exist only where their macros are defined; these calls read the speeds
    // in either case.
    return cfgetispeed(&a) != cfgetispeed(&b) || cfgetospeed(&a) != cfgetospeed(&b);
}

void write_changed_modes() {
    if (modes_differ(state.tty_modes, state.on_line)) write_line_settings(state.tty_modes);
}

}  // namespace varn

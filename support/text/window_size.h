// Window sizes that survive redirection. The terminfo library takes the
// screen size from the terminal it writes to, or from standard error, and
// from COLUMNS and LINES. In cols=$(capquery cols 2>/dev/null) neither
// stream is a terminal, and it would answer the description's width; the
// user's window is still the controlling terminal (/dev/tty).
#pragma once

namespace qe {

// The widest screen the programs work on, the widest window a terminal can
// report (its size holds 16 bits): tab stops, rulers and margins go no
// further, and a wider width from a description or COLUMNS is taken as
// this one.
constexpr int MAX_SCREEN_WIDTH = 65535;
inline int bounded_width(int width) { return width < MAX_SCREEN_WIDTH ? width : MAX_SCREEN_WIDTH; }

// A size in character cells; 0 for a dimension that is not known.
struct window_size {
    int columns = 0;
    int rows = 0;
};

// The size the terminal on `fd` reports (TIOCGWINSZ); both 0 when `fd` is no
// terminal, and a dimension the terminal reports as 0 stays 0.
window_size terminal_window_size(int fd);

// When neither standard output nor standard error is a terminal: the size
// of the controlling terminal, opened as /dev/tty. Both 0 when one of the
// streams is a terminal (the library asks that one itself), when the
// process has no controlling terminal, or when it reports no size.
window_size redirected_window_size();

// Which variables offer_redirected_size set.
struct offered_size {
    bool columns = false;
    bool lines = false;
};

// Hands redirected_window_size to the next load of a description: sets
// COLUMNS and LINES, each only where the terminal reports that dimension
// and the environment does not hold the variable (the user's own value
// keeps its meaning for the library). Call it just before the load, and
// withdraw_offered_size just after, so that nothing the program starts
// later sees the variables.
offered_size offer_redirected_size();
void withdraw_offered_size(const offered_size &offered);

}  // namespace qe

// What the initializer does to the line settings and the window size of the
// run's terminal (state.line_fd: standard error, or the controlling terminal
// for -q and -s when standard error is none): the reset state, the erase,
// interrupt and kill characters, the newline conversions, and the final
// write when anything changed. Every write uses TCSADRAIN; the line speeds
// are never changed.
#pragma once

#include <sys/ioctl.h>
#include <termios.h>

namespace varn {

// Turns `modes` into the reset state: zero control characters get their
// usual values, and the flags a sane line needs are set or cleared. IEXTEN
// is set (^V, ^W and ^R work again after a raw mode that cleared it);
// CLOCAL is kept, so a line without a carrier does not wait for one.
void reset_line_settings(termios &modes);

// The one way the run writes line settings: standard error flushed, then
// tcsetattr with TCSADRAIN (its result unchecked); on_line becomes `modes`.
void write_line_settings(const termios &modes);

// reset_line_settings on tty_modes, written to the line at once. From then
// on the failure exits and the signals leave the line in this reset state.
void apply_reset_modes();

// Output processing off for the control sequences that follow: when the
// output flags of `modes` have any of TABDLY, ONLCR, OCRNL or ONLRET, they
// are reduced to exactly those bits (OPOST and the rest off) and the result
// is true. Input, control and local flags and the characters are not touched.
bool reduce_output_flags(termios &modes);

// reduce_output_flags on the settings that are on the line now (on_line),
// written when they changed. A line that reset mode made sane keeps its
// signals, canonical input and echo while the sequences go out and during
// the pause.
void output_processing_off();

// Whether a window size should be set: only when the line reports none (0
// by 0) and the description gives both numbers. `size` keeps its pixel fields.
bool window_size_from_description(winsize &size, int lines, int columns);

// Sets the window size from the loaded description's own lines and cols
// (never the library's screen size) when the line reports none; the
// description is read only then. A query that fails counts as an unknown
// size: nothing is set.
void update_window_size();

// The value a control character ends with: the option when given (0 or
// more), else the current value when not 0, else the default.
cc_t choose_control_char(int option, cc_t current, int default_value);

// The erase character for a description: its one-character key_backspace
// when it has over_strike, else DEL.
int erase_default_for(bool over_strike, const char *key_backspace);
int erase_char_default();

// Erase, interrupt and kill of tty_modes from the options, the line and the
// defaults.
void choose_control_chars();

// CR/NL conversions and echo on `modes`: on, except the two conversions
// when the description's newline is a bare line feed.
void set_newline_conversions(termios &modes, const char *newline);
void apply_newline_conversions();

// True when any field of the two records differs: flags, line discipline,
// control characters, speeds.
bool modes_differ(const termios &a, const termios &b);

// Writes tty_modes when it differs from what the line has now (on_line):
// the settings found, the reset state or the reduced output flags.
void write_changed_modes();

}  // namespace varn

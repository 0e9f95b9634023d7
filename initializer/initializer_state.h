// The initializer's program-wide state: one instance per process, alive
// until exit. The run sequence fills it; the line-mode, string and report
// steps read and change it; the failure exits restore from it.
#pragma once

#include <termios.h>

// Characters given with -e, -i and -k; -1 when the option was not given.
extern int erase_char_option;
extern int interrupt_char_option;
extern int kill_char_option;

// What the run does after the description is loaded: -c and -w, or both
// when neither was given.
extern bool do_control_chars;
extern bool do_window_size;

// Standard error's line settings. tty_modes is the working copy;
// previous_modes is what the line had before this run (the string step may
// reduce its output flags); saved_modes is written back by every failure
// exit once modes_saved is set, and never changes.
extern termios tty_modes;
extern termios previous_modes;
extern termios saved_modes;
extern bool modes_saved;

// The program runs as `reset`.
extern bool reset_invoked;

// The loaded description's `lines` and `cols` (negative when absent).
extern int term_lines;
extern int term_columns;

// The first name of the loaded description; set once it is loaded.
extern const char *type_name;

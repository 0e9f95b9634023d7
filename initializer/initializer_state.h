// The initializer's program-wide state: one record, one instance per
// process, alive until exit. Each field says which step writes it; every
// step may read it. program_name, shared by all programs, is in
// program_name.h; the port mappings are port_mapping.h's.
#pragma once

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <string>

namespace varn {

struct initializer_state {
    // Characters given with -e, -i and -k; -1 when the option was not given.
    // Written by the option parsing (main).
    int erase_char_option = -1;
    int interrupt_char_option = -1;
    int kill_char_option = -1;

    // What the run does after the description is loaded: -c and -w, or both
    // when neither was given. Written by main.
    bool do_control_chars = false;
    bool do_window_size = false;

    // The terminal whose line settings the run reads and writes: standard
    // error; when that is no terminal and the run only names the type or
    // prints the TERM command (-q, -s), the controlling terminal; -1 when
    // there is none, or in the block-only form, which touches no line.
    // Written by main at start.
    int line_fd = STDERR_FILENO;

    // The line's settings, read by main at start.
    // tty_modes: the working copy; main, then the line-mode steps
    // (line_modes) change it.
    termios tty_modes{};
    // What the line had before this run: main copies it; the report
    // compares against it.
    termios previous_modes{};
    // What the line has now: main copies the settings found; each write of
    // the line (write_line_settings, line_modes.h) replaces it, so the final
    // write compares against what the line was last given.
    termios on_line{};
    // The settings found at start, written back by every failure exit once
    // modes_saved is set (in reset mode only until the reset state is on
    // the line): main copies it and sets modes_saved; nothing changes it
    // afterwards.
    termios saved_modes{};
    bool modes_saved = false;
    // Reset mode: the reset state as apply_reset_modes wrote it. Once
    // reset_state_written is set, every failure exit and every signal leaves
    // the line in this sane state instead of the broken one found at start.
    // The flag is set after the record is complete, for the signal handler.
    termios reset_state{};
    volatile sig_atomic_t reset_state_written = 0;

    // The program runs as `reset`. Written by main.
    bool reset_invoked = false;

    // The -F argument: comma-separated types tried in order when the type
    // does not load, before the user is asked; the word auto stands for the
    // family rules (type_families.h). Argument storage, or null.
    // Written by the option parsing (main).
    const char *fallback_types = nullptr;

    // -t: when TERM is unset, empty or dumb, ask the terminal what it is
    // (asked_type.h). Written by the option parsing (main).
    bool ask_terminal = false;

    // The library's screen width for the loaded description (the window's,
    // COLUMNS, the description's cols or 80), which the tab stops cover.
    // Written by main once the description is loaded.
    int term_columns = -1;

    // The first name of the loaded description, as select_terminal_type
    // returns it. Written by main once the description is loaded.
    std::string type_name;
};

extern initializer_state state;

}  // namespace varn

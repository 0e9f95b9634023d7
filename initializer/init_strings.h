// The control sequences sent to the terminal after the line modes are
// chosen: the hardware tab stops, and in reset mode the reset strings and
// the reset (or init) file and the modes-off block, then a carriage return
// and one second to settle. Everything goes to standard error, with output
// processing off, through one buffer: it is flushed where order or time
// matters (before a line-settings change, before a prompt is read, before
// a pause, before a delay that the library may wait out), so that a whole
// initialization reaches the terminal in a few writes, not one per byte.
#pragma once

#include <cstddef>

namespace varn {

// Gives standard error a full buffer. Called first thing, before anything
// is written to it; every flush point below then empties it.
void buffer_terminal_output();

// Writes out what the buffer holds. False when a write failed (the
// error number is in errno).
bool flush_terminal_output();

// The output function of every tputs call of the initializer.
int put_to_stderr(int c);

// Sends a capability string through tputs, padding and all as the library
// writes it. Before each delay in it ("$<5>", "$<20*/>") the bytes so far
// are flushed, so that a delay the library waits out instead of padding
// comes after them on the line, as it would without a buffer.
void send_string(const char *value);

// Clears the tab stops and sets one every eight columns inside the width;
// false, sending nothing, when the description cannot set them.
bool program_tab_stops();

// Copies the file's bytes to standard error: only a regular file of at most
// SMALL_FILE_LIMIT bytes (small_file.h), read whole first. Any other file
// ends the run through fail_message("path: why"), one that cannot be opened
// or read through fail_with_errno(path); a failed write through
// fail_with_errno("write to stderr").
void copy_file_to_stderr(const char *path);

// What the string step sends besides the reduced output flags.
struct sequence_choices {
    bool tab_stops = true;      // the tab stops (not in a soft reset)
    bool reset_strings = true;  // reset mode's strings and file (not in a soft reset)
    bool modes_off = true;      // reset mode's modes-off block (not with -x)
    bool line_settings = true;  // output processing off while sending (not in the block-only form)
    bool carriage_return = true;  // after anything was sent (not in a soft reset)
    bool pause = true;  // the second to settle after that (not with -z, not in a soft reset)
};

// The whole step: reduced output flags, tab stops, and in reset mode the
// block's screen part, the reset strings and file, the block's modes part
// (modes_off.h; with the soft reset's additions when no reset strings are
// sent), and the pause when anything was sent.
void send_init_sequences(const sequence_choices &choices);

}  // namespace varn

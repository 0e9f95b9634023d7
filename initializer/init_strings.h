// The control sequences sent to the terminal after the line modes are
// chosen: the hardware tab stops, and in reset mode the reset strings and
// the reset (or init) file, then a carriage return and one second to settle.
// Everything goes to standard error, with output processing off.
#pragma once

namespace varn {

// The output function of every tputs call of the initializer.
int put_to_stderr(int c);

// Clears the tab stops and sets one every eight columns inside the width;
// false, sending nothing, when the description cannot set them.
bool program_tab_stops();

// Copies the file's bytes to standard error. A file that cannot be opened
// or read ends the run through fail_with_errno(path); a short write through
// fail_with_errno("write to stderr").
void copy_file_to_stderr(const char *path);

// The whole step: reduced output flags, tab stops, reset strings and file
// in reset mode, and the pause when anything was sent.
void send_init_sequences();

}  // namespace varn

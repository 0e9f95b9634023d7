// A program named from outside, such as the one a description names to run
// before its init sequence (iprog, "a program to run first"). Anyone who
// can write to a location on the search list may have put the name there,
// so it is run as exactly that: a program, never a shell command.
#pragma once

namespace qe {

// Why `value` is no program to run, or null when it is one: an absolute
// path to a regular file that the user may execute.
const char *program_refusal(const char *value);

// Runs the program `path` directly, with no shell: no arguments but its
// name, the environment as it is, standard streams shared; waits for it to
// end and ignores its status. Returns 0, or the error number when it could
// not be started.
int run_program_first(const char *path);

}  // namespace qe

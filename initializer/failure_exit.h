// The initializer's exits on failure, built on the diagnostics module. Every
// failure of every step ends in fail_exit, whose failure hook puts the line
// into its failure settings and ends the line: in init mode the settings
// found at start, once they were saved; in reset mode, once the reset state
// is on the line, that sane state, so that a failed reset never leaves the
// line worse than it made it. The interrupt signals end the same way.
#pragma once

#include <termios.h>

#include <cstddef>

namespace varn {

// The settings a failure leaves on the line: reset_state once it was
// written, else saved_modes. Safe in a signal handler.
const termios &failure_modes();

// The failure hook, set by main before anything can fail: writes
// failure_modes() when modes_saved, then a newline on standard error.
void restore_line();

// The diagnostics module's failure exit with status 1: restore_line, then exit.
[[noreturn]] void fail_exit();

// "program_name: " and the formatted message (no newline of its own), then
// fail_exit, which ends the line.
[[noreturn]] void fail_message(const char *format, ...) __attribute__((format(printf, 1, 2)));

// perror("program_name: what"), then fail_exit: an empty line follows.
[[noreturn]] void fail_with_errno(const char *what);

// From the moment the settings are saved, every catchable signal that would
// end the process from outside (SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGALRM,
// SIGUSR1, the real-time signals ...) ends the run as a failure does:
// failure_modes() written, a newline, status 1. So does SIGPIPE, when the
// reader of -q or -s output has gone away. A signal the caller already
// ignored stays ignored.
void catch_failure_signals();

// The text handed to perror: "name: what" in a buffer of ERRNO_MESSAGE_SIZE
// bytes. A name too long for the buffer is replaced by "varn"; `what` is cut
// rather than overflowing.
constexpr size_t ERRNO_MESSAGE_SIZE = 1024;
void format_errno_message(char buffer[ERRNO_MESSAGE_SIZE], const char *name, const char *what);

}  // namespace varn

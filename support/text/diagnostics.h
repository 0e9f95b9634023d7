// The programs' one way to report and to fail. Every message goes to
// standard error as the program's name (program_name), ": " and the text;
// a fatal exit runs the program's failure hook, when it set one, and ends
// the process with the status the program chose. Only a program calls the
// exits; library code reports and returns.
#pragma once

#include <cstdarg>

namespace qe {

// Work a failure exit does before the process ends, after the message. varn
// sets one that writes its saved line settings back and ends the line.
using failure_hook = void (*)();

// Sets the hook that exit_failure runs; null for none (the start).
void set_failure_hook(failure_hook hook);

// The system's text for an error number.
const char *error_text(int error);

// "program_name: " and the formatted text on standard error, with no newline
// of its own: the caller, or the failure hook, ends the line.
void write_message(const char *format, ...) __attribute__((format(printf, 1, 2)));
void write_message_v(const char *format, va_list args) __attribute__((format(printf, 1, 0)));

// A warning: write_message and a newline.
void warn(const char *format, ...) __attribute__((format(printf, 1, 2)));

// The system's form of an error line: "subject: <error text>\n", with no
// program name in front.
void write_error_line(const char *subject, int error);

// Its end, for a subject the caller has written itself: ": <error text>\n".
void end_error_line(int error);

// Runs the failure hook, flushes standard error and exits with `status`.
[[noreturn]] void exit_failure(int status);

// warn, then exit_failure(status).
[[noreturn]] void fatal(int status, const char *format, ...) __attribute__((format(printf, 2, 3)));

}  // namespace qe

// The two ways out of capquery that leave a message on standard error.
#pragma once

namespace capquery {

// "usage: <program_name> [-V] [-S] [-T term] capname" on standard error, then
// exit status 1.
[[noreturn]] void print_usage();

// "<program_name>: <formatted message>\n" on standard error, then exit with
// `status`. Formats carry no newline of their own.
[[noreturn]] void exit_with_message(int status, const char *format, ...)
    __attribute__((format(printf, 2, 3)));

}  // namespace capquery

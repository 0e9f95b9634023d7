/*
 * Formats messages for standard error and ends the process on failure. The variadic functions pass
 * their arguments to write_message_v, which puts the program's name in front, and fatal leaves
 * through exit_failure, where the one stored hook runs.
 */
#include "text/diagnostics.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "text/program_name.h"

namespace qe {

namespace {

failure_hook the_failure_hook = nullptr;

}  // namespace

void write_message_v(const char *format, va_list args) {
    // The name is read for each message, so a program that changes it is reported under the new
    // one.
    fprintf(stderr, "%s: ", program_name);
    vfprintf(stderr, format, args);
}

void set_failure_hook(failure_hook hook) { the_failure_hook = hook; }

const char *error_text(int error) { return strerror(error); }

void write_message(const char *format, ...) {
    va_list args;
    va_start(args, format);
    write_message_v(format, args);
    va_end(args);
}

void warn(const char *format, ...) {
    va_list args;
    va_start(args, format);
    write_message_v(format, args);
    va_end(args);
    putc('\n', stderr);
}

void write_error_line(const char *subject, int error) {
    fputs(subject, stderr);
    end_error_line(error);
}

void end_error_line(int error) { fprintf(stderr, ": %s\n", error_text(error)); }

void exit_failure(int status) {
    // Runs before the flush, so that what the hook writes to standard error goes out too.
    if (the_failure_hook != nullptr) the_failure_hook();
    fflush(stderr);
    exit(status);
}

void fatal(int status, const char *format, ...) {
    va_list args;
    va_start(args, format);
    write_message_v(format, args);
    va_end(args);
    putc('\n', stderr);
    exit_failure(status);
}

}  // namespace qe

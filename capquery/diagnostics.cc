/*
 * Both functions write to standard error under program_name and leave through exit(), which
 * flushes stdio, so results still buffered for standard output go out too.
 */
#include "diagnostics.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "program_name.h"

namespace capquery {

void print_usage() {
    fprintf(stderr, "usage: %s [-V] [-S] [-T term] capname\n", program_name);
    exit(1);
}

void exit_with_message(int status, const char *format, ...) {
    fprintf(stderr, "%s: ", program_name);
    va_list args;
    va_start(args, format);
    vfprintf(stderr, format, args);
    va_end(args);
    fputc('\n', stderr);
    exit(status);
}

}  // namespace capquery

#include "failure_exit.h"

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "initializer_state.h"
#include "program_name.h"

namespace {

// The summary names eleven of the options; the others are accepted all the same.
const char *const usage_lines[] = {
    "",
    "Options:",
    "  -c          set control characters",
    "  -e ch       erase character",
    "  -I          no initialization strings",
    "  -i ch       interrupt character",
    "  -k ch       kill character",
    "  -m mapping  map identifier to type",
    "  -Q          do not output control key settings",
    "  -r          display term on stderr",
    "  -s          output TERM set command",
    "  -V          print curses-version",
    "  -w          set window-size",
};

// Names at least this long (plus ": ") give way to the built-in name.
constexpr size_t LONGEST_PREFIX = 1012;

const int failure_signals[] = {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGPIPE};

// Only async-signal-safe calls: the handler may interrupt stdio or the pause.
extern "C" void restore_and_exit(int) {
    tcsetattr(STDERR_FILENO, TCSADRAIN, &saved_modes);
    const char newline = '\n';
    if (write(STDERR_FILENO, &newline, 1) < 0) {
        // Nothing more can be done about a terminal that takes no output.
    }
    _exit(1);
}

}  // namespace

void fail_exit() {
    if (modes_saved) tcsetattr(STDERR_FILENO, TCSADRAIN, &saved_modes);
    putc('\n', stderr);
    fflush(stderr);
    exit(1);
}

void fail_message(const char *format, ...) {
    fprintf(stderr, "%s: ", program_name);
    va_list args;
    va_start(args, format);
    vfprintf(stderr, format, args);
    va_end(args);
    fail_exit();
}

void format_errno_message(char buffer[ERRNO_MESSAGE_SIZE], const char *name, const char *what) {
    if (strlen(name) + 2 >= LONGEST_PREFIX) name = "varn";
    size_t prefix_length = strlen(name) + 2;
    memcpy(buffer, name, prefix_length - 2);
    memcpy(buffer + prefix_length - 2, ": ", 2);
    size_t room = ERRNO_MESSAGE_SIZE - 2 - prefix_length;
    size_t what_length = strnlen(what, room);
    memcpy(buffer + prefix_length, what, what_length);
    buffer[prefix_length + what_length] = '\0';
}

void fail_with_errno(const char *what) {
    int saved_errno = errno;
    char buffer[ERRNO_MESSAGE_SIZE];
    format_errno_message(buffer, program_name, what);
    errno = saved_errno;
    perror(buffer);
    fail_exit();
}

void print_usage() {
    fprintf(stderr, "Usage: %s [options] [terminal]\n", program_name);
    for (const char *line : usage_lines) fprintf(stderr, "%s\n", line);
    fail_exit();
}

void catch_failure_signals() {
    struct sigaction action {};
    action.sa_handler = restore_and_exit;
    sigemptyset(&action.sa_mask);
    for (int sig : failure_signals) sigaddset(&action.sa_mask, sig);
    for (int sig : failure_signals) {
        struct sigaction previous {};
        if (sigaction(sig, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN) continue;
        sigaction(sig, &action, nullptr);
    }
}

#include "failure_exit.h"

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "text/diagnostics.h"
#include "initializer_state.h"
#include "text/program_name.h"

namespace varn {

namespace {

// Names at least this long (plus ": ") give way to the built-in name.
constexpr size_t LONGEST_PREFIX = 1012;

// Every catchable signal that ends a process by default and comes from
// outside it (kill, a timer, a limit, the terminal): not the program's own
// faults (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS), nor
// the job-control and ignored ones. The real-time signals are added in
// catch_failure_signals, as their numbers are known only at run time.
const int failure_signals[] = {SIGINT,    SIGQUIT, SIGTERM, SIGHUP,    SIGPIPE,
                               SIGALRM,   SIGUSR1, SIGUSR2, SIGPOLL,   SIGPROF,
                               SIGVTALRM, SIGXCPU, SIGXFSZ, SIGSTKFLT, SIGPWR};

// Only async-signal-safe calls: the handler may interrupt stdio or the pause.
extern "C" void restore_and_exit(int) {
    tcsetattr(state.line_fd, TCSADRAIN, &failure_modes());
    const char newline = '\n';
    if (write(STDERR_FILENO, &newline, 1) < 0) {
        // Nothing more can be done about a terminal that takes no output.
    }
    _exit(1);
}

}  // namespace

const termios &failure_modes() {
    return state.reset_state_written != 0 ? state.reset_state : state.saved_modes;
}

namespace {

// The line goes into its failure settings before the message too, so that a
// message written while output processing is off (a reset file that fails
// during the sequences) still comes out as lines. What was sent before goes
// out first, under the settings it was sent for.
void put_failure_modes() {
    fflush(stderr);
    if (state.modes_saved) tcsetattr(state.line_fd, TCSADRAIN, &failure_modes());
}

}  // namespace

void restore_line() {
    put_failure_modes();
    putc('\n', stderr);
}

void fail_exit() { qe::exit_failure(1); }

void fail_message(const char *format, ...) {
    put_failure_modes();
    va_list args;
    va_start(args, format);
    qe::write_message_v(format, args);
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
    put_failure_modes();
    char buffer[ERRNO_MESSAGE_SIZE];
    format_errno_message(buffer, program_name, what);
    qe::write_error_line(buffer, saved_errno);
    fail_exit();
}

namespace {

// The failure handler for `sig`, unless the caller ignored it.
void catch_unless_ignored(int sig, const struct sigaction &action) {
    struct sigaction previous {};
    if (sigaction(sig, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN) return;
    sigaction(sig, &action, nullptr);
}

}  // namespace

void catch_failure_signals() {
    struct sigaction action {};
    action.sa_handler = restore_and_exit;
    sigemptyset(&action.sa_mask);
    for (int sig : failure_signals) sigaddset(&action.sa_mask, sig);
    for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) sigaddset(&action.sa_mask, sig);
    for (int sig : failure_signals) catch_unless_ignored(sig, action);
    for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) catch_unless_ignored(sig, action);
}

}  // namespace varn

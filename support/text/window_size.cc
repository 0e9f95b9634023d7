/*
 * Reads a terminal's size by ioctl and, when both output streams are redirected, lends the
 * controlling terminal's size to the environment until it is withdrawn.
 */
#include "text/window_size.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace qe {

namespace {

constexpr const char *CONTROLLING_TERMINAL = "/dev/tty";

// Sets `name` to `value` unless the environment holds it; true when set.
bool offer(const char *name, int value) {
    // A variable set to an empty string still counts as held.
    if (value <= 0 || getenv(name) != nullptr) return false;
    char text[16];
    snprintf(text, sizeof text, "%d", value);
    // A failed setenv gives false, so withdraw_offered_size will not unset that name.
    return setenv(name, text, 0) == 0;
}

}  // namespace

window_size terminal_window_size(int fd) {
    window_size size;
    winsize reported{};
    // On failure the zeros of window_size stand.
    if (ioctl(fd, TIOCGWINSZ, &reported) == 0) {
        size.columns = reported.ws_col;
        size.rows = reported.ws_row;
    }
    return size;
}

window_size redirected_window_size() {
    // One stream on a terminal is enough to leave both dimensions at 0, and then nothing is
    // offered.
    if (isatty(STDOUT_FILENO) || isatty(STDERR_FILENO)) return {};
    // O_NOCTTY: opening it must never make a terminal the controlling one.
    const int fd = open(CONTROLLING_TERMINAL, O_RDONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return {};
    const window_size size = terminal_window_size(fd);
    close(fd);
    return size;
}

offered_size offer_redirected_size() {
    const window_size size = redirected_window_size();
    offered_size offered;
    offered.columns = offer("COLUMNS", size.columns);
    offered.lines = offer("LINES", size.rows);
    return offered;
}

void withdraw_offered_size(const offered_size &offered) {
    if (offered.columns) unsetenv("COLUMNS");
    if (offered.lines) unsetenv("LINES");
}

}  // namespace qe

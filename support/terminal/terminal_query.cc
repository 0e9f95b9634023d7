/*
 * Sends questions to a terminal with a device attributes request behind them and collects what
 * comes back until that request is answered. ask_terminal opens and closes the terminal around
 * ask_terminal_on, which switches the line settings, writes, reads and restores. Both the reading
 * and the draining go through read_before, which holds them to a fixed deadline.
 */
#include "terminal/terminal_query.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

#include "terminal/reply_scan.h"
#include "text/full_write.h"

namespace qe {

namespace {

constexpr const char *CONTROLLING_TERMINAL = "/dev/tty";
constexpr const char DEVICE_ATTRIBUTES_REQUEST[] = "\033[c";
constexpr size_t READ_CHUNK = 512;

// Monotonic, so setting the system clock during a wait neither stretches nor cuts it.
long now_ms() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000L + now.tv_nsec / 1000000L;
}

// Reads what arrives before `deadline` (a now_ms() time) into `chunk`;
// the count, 0 when the time is up, -1 when the terminal fails.
ssize_t read_before(int fd, long deadline, char (&chunk)[READ_CHUNK]) {
    for (;;) {
        // Worked out again on each pass, so that retries after a signal use up the same wait
        // instead of starting a new one.
        const long left = deadline - now_ms();
        if (left <= 0) return 0;
        pollfd poll_fd = {fd, POLLIN, 0};
        const int ready = poll(&poll_fd, 1, static_cast<int>(left));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return ready;
        const ssize_t got = read(fd, chunk, sizeof chunk);
        if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        // A read of 0 bytes becomes -1, because 0 already tells the caller that the time is up.
        return got <= 0 ? -1 : got;
    }
}

// Reads until the end marker's answer, the wait or the size limit.
void read_answers(int fd, int wait_ms, size_t max_bytes, terminal_answer &answer) {
    std::string received;
    // Lives across reads, so an answer split between two chunks is found without scanning
    // everything again.
    size_t scan_from = 0;
    const long deadline = now_ms() + wait_ms;
    char chunk[READ_CHUNK];
    for (;;) {
        const ssize_t got = read_before(fd, deadline, chunk);
        if (got <= 0) return;
        received.append(chunk, static_cast<size_t>(got));
        size_t start = 0;
        size_t end = 0;
        if (find_device_attributes(received.data(), received.size(), &scan_from, &start, &end)) {
            answer.ended = true;
            answer.replies = received.substr(0, start);
            return;
        }
        // Tested after the search, so a chunk that crosses the limit but completes the marker's
        // answer still counts as ended.
        if (received.size() > max_bytes) {
            answer.too_long = true;
            return;
        }
    }
}

// What still arrives goes nowhere: read for a short while, then what the
// line holds is thrown away.
void drain_late_answers(int fd) {
    const long deadline = now_ms() + LATE_ANSWER_DRAIN_MS;
    char chunk[READ_CHUNK];
    while (read_before(fd, deadline, chunk) > 0) {
    }
    tcflush(fd, TCIFLUSH);
}

}  // namespace

int open_controlling_terminal() {
    return open(CONTROLLING_TERMINAL, O_RDWR | O_NOCTTY | O_CLOEXEC);
}

terminal_answer ask_terminal_on(int fd, const std::string &questions, int wait_ms,
                                size_t max_bytes) {
    terminal_answer answer;
    termios saved{};
    if (tcgetattr(fd, &saved) != 0) return answer;
    termios quiet = saved;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    // With both at 0 a read returns at once with what is there; the waiting is left to poll.
    quiet.c_cc[VMIN] = 0;
    quiet.c_cc[VTIME] = 0;
    if (tcsetattr(fd, TCSANOW, &quiet) != 0) return answer;
    const std::string all = questions + DEVICE_ATTRIBUTES_REQUEST;
    answer.asked = write_all(fd, all.data(), all.size());
    if (answer.asked) read_answers(fd, wait_ms, max_bytes, answer);
    // Also done after a failed write, since part of the questions may have gone out. It comes
    // before the restore, while echo is still off.
    if (!answer.ended) drain_late_answers(fd);
    tcsetattr(fd, TCSADRAIN, &saved);
    return answer;
}

terminal_answer ask_terminal(const std::string &questions, size_t max_bytes) {
    const int fd = open_controlling_terminal();
    if (fd < 0) return terminal_answer{};
    terminal_answer answer = ask_terminal_on(fd, questions, ANSWER_WAIT_MS, max_bytes);
    close(fd);
    return answer;
}

}  // namespace qe

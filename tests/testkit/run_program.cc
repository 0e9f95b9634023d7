/*
 * Runs one program to its end with its streams on pipes, a file or a pseudo-terminal, and gathers
 * what it wrote and how it ended. run_program forks, exec_child sets up the child, and a single
 * loop in the parent feeds input, drains output, plays the scripted terminal and watches the clock
 * until the child is reaped. The parent's ends are non-blocking, so no one stream can stall the
 * others. Afterwards the leftovers are collected, and the terminal's settings are read before its
 * input queue is emptied.
 */
#include "run_program.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#ifndef QE_BIN_DIR
#error "QE_BIN_DIR must name the build tree's bin directory"
#endif
#ifndef QE_TOOL_DIR
#error "QE_TOOL_DIR must name the build tree's test-tools directory"
#endif

namespace testkit {

namespace {

// The monotonic clock keeps delays and timeouts right when the system's time of day is changed.
double now_seconds() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

void set_nonblocking(int fd) { fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK); }

// Reads what is available; returns false at end of file or on a hard error.
bool drain(int fd, std::string &into) {
    // The descriptor must be non-blocking: once the available bytes are taken, read has to fail
    // with EAGAIN, or the loop would wait inside it.
    char buffer[4096];
    for (;;) {
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n > 0) {
            into.append(buffer, static_cast<size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        // Nothing more for now, but the stream is still open, so the caller should look again.
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
        return false;
    }
}

// The scripted terminal's state: where each rule's next search starts in
// what the program wrote, and the answers due, each at its time.
struct pending_answer {
    double due = 0;
    size_t position = 0;  // of its question in what the program wrote
    std::string bytes;
};

struct scripted_terminal {
    std::vector<size_t> searched_to;
    std::vector<pending_answer> pending;
};

// Queues the answers to the questions that have shown since the last look.
void find_questions(const std::vector<terminal_reply> &replies, const std::string &shown,
                    double now, scripted_terminal &script) {
    // Makes room on the first look; later calls find the size right and keep the positions.
    script.searched_to.resize(replies.size(), 0);
    for (size_t i = 0; i < replies.size(); ++i) {
        const terminal_reply &reply = replies[i];
        // An empty question would match at every look without moving the search on, and the loop
        // below would not end.
        if (reply.question.empty()) continue;
        size_t at;
        while ((at = shown.find(reply.question, script.searched_to[i])) != std::string::npos) {
            // The next search starts behind the match, so each question is answered once: 4 bytes
            // found at 10 move the start to 14. Without a match the start stays put, so a question
            // split over two reads is still found whole.
            script.searched_to[i] = at + reply.question.size();
            if (!reply.answer.empty())
                script.pending.push_back({now + reply.delay_ms / 1000.0, at, reply.answer});
        }
    }
    // A terminal answers in the order it was asked, whatever the rules' order.
    std::stable_sort(script.pending.begin(), script.pending.end(),
                     [](const pending_answer &a, const pending_answer &b) {
                         // Time decides first, then place in the output: with equal delays,
                         // questions at 5 and 20 seen in one look are answered in that order even
                         // if the rule for 20 is listed first.
                         return a.due != b.due ? a.due < b.due : a.position < b.position;
                     });
}

// Types the answers that are due, in order. What the terminal's input
// queue does not take yet stays first in line for the next look.
void type_due_answers(int master, double now, scripted_terminal &script) {
    while (!script.pending.empty() && script.pending.front().due <= now) {
        std::string &bytes = script.pending.front().bytes;
        const ssize_t wrote = write(master, bytes.data(), bytes.size());
        if (wrote < 0) return;  // full for now, or gone
        bytes.erase(0, static_cast<size_t>(wrote));
        if (!bytes.empty()) return;
        script.pending.erase(script.pending.begin());
    }
}

// What is left in the terminal's input queue, read raw without waiting.
std::string unread_input(int slave) {
    // Raw mode makes an unfinished line readable, which canonical mode would hold back until its
    // newline. TCSANOW keeps the queued input, where TCSAFLUSH would discard it. With VMIN and
    // VTIME at 0, an empty queue ends the read at once. This alters the terminal's settings, so
    // the caller must record them first.
    termios modes;
    if (tcgetattr(slave, &modes) != 0) return "";
    cfmakeraw(&modes);
    modes.c_cc[VMIN] = 0;
    modes.c_cc[VTIME] = 0;
    if (tcsetattr(slave, TCSANOW, &modes) != 0) return "";
    std::string left;
    set_nonblocking(slave);
    drain(slave, left);
    return left;
}

struct terminal_pair {
    int master = -1;
    int slave = -1;
};

bool open_terminal(const run_options &options, terminal_pair &pair) {
    // O_NOCTTY, here and for the slave, keeps the terminal from becoming the test process's own
    // controlling terminal.
    pair.master = posix_openpt(O_RDWR | O_NOCTTY);
    if (pair.master < 0) return false;
    if (grantpt(pair.master) != 0 || unlockpt(pair.master) != 0) return false;
    const char *name = ptsname(pair.master);
    if (name == nullptr) return false;
    pair.slave = open(name, O_RDWR | O_NOCTTY);
    if (pair.slave < 0) return false;
    // The speeds go into a copy of the settings, so tty_speed wins over any speed in tty_modes.
    // Settings and size are in place before the fork, so the program finds them from its first
    // look.
    termios modes = options.tty_modes;
    cfsetospeed(&modes, options.tty_speed);
    cfsetispeed(&modes, options.tty_speed);
    if (tcsetattr(pair.slave, TCSANOW, &modes) != 0) return false;
    winsize size = options.tty_size;
    return ioctl(pair.master, TIOCSWINSZ, &size) == 0;
}

// Runs in the forked child and does not return: it ends in execve or _exit, which skips the exit
// handlers and stdio buffers copied from the test process.
[[noreturn]] void exec_child(const run_options &options, const terminal_pair &tty, int in_fd,
                             int out_fd, int err_fd) {
    // A terminal can become the controlling one only for a session leader that has none yet, so
    // the new session comes first.
    setsid();
    if (tty.slave >= 0) ioctl(tty.slave, TIOCSCTTY, 0);
    dup2(options.tty_stdin ? tty.slave : in_fd, 0);
    dup2(options.tty_stdout ? tty.slave : out_fd, 1);
    dup2(options.tty_stderr ? tty.slave : err_fd, 2);
    // Drops the inherited pipe and terminal descriptors. A copy of the write end of the program's
    // own standard input would keep it from ever seeing end of file.
    for (int fd = 3; fd < 1024; ++fd) close(fd);
    // Ignored signals stay ignored across exec, and run_program ignores SIGPIPE; the program must
    // start with the defaults. The blocked mask is inherited the same way and is cleared below.
    for (int sig = 1; sig < NSIG; ++sig) signal(sig, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    // Status 126 means the directory could not be entered, 127 that execve failed. In both cases
    // the fork worked, so the result still says started.
    if (!options.cwd.empty() && chdir(options.cwd.c_str()) != 0) _exit(126);

    std::vector<char *> argv;
    std::string argv0 = options.argv0.empty() ? options.program : options.argv0;
    argv.push_back(argv0.data());
    std::vector<std::string> args = options.args;
    for (std::string &arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    std::vector<std::string> env = options.env;
#ifdef QE_SANITIZE_BUILD
    // Sanitizer reports become a signal the test sees, never a plain exit status.
    // The programs keep their records until exit on purpose, so leaks are not errors.
    env.push_back("ASAN_OPTIONS=detect_leaks=0:abort_on_error=1");
    env.push_back("UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:abort_on_error=1");
#endif
    // Pointers are taken only after env has its last item, since growing the vector could move the
    // strings they point into.
    std::vector<char *> envp;
    for (std::string &item : env) envp.push_back(item.data());
    envp.push_back(nullptr);
    // No PATH search takes place, and the program sees just the environment built here, nothing
    // from the test process.
    execve(options.program.c_str(), argv.data(), envp.data());
    _exit(127);
}

}  // namespace

std::string program_path(const std::string &name) { return std::string(QE_BIN_DIR) + "/" + name; }

std::string tool_path(const std::string &name) { return std::string(QE_TOOL_DIR) + "/" + name; }

// Fixed settings, so results do not depend on the terminal the tests are run from. The control
// characters are plain codes, for example 3 for Ctrl-C and 4 for Ctrl-D.
termios sane_modes() {
    termios t{};
    t.c_iflag = BRKINT | ICRNL | IXON | IMAXBEL;
    t.c_oflag = OPOST | ONLCR;
    t.c_cflag = CS8 | CREAD | HUPCL;
    t.c_lflag = ISIG | ICANON | IEXTEN | ECHO | ECHOE | ECHOK | ECHOCTL | ECHOKE;
    t.c_cc[VINTR] = 3;
    t.c_cc[VQUIT] = 28;
    t.c_cc[VERASE] = 127;
    t.c_cc[VKILL] = 21;
    t.c_cc[VEOF] = 4;
    t.c_cc[VTIME] = 0;
    t.c_cc[VMIN] = 1;
    t.c_cc[VSTART] = 17;
    t.c_cc[VSTOP] = 19;
    t.c_cc[VSUSP] = 26;
    t.c_cc[VREPRINT] = 18;
    t.c_cc[VDISCARD] = 15;
    t.c_cc[VWERASE] = 23;
    t.c_cc[VLNEXT] = 22;
    cfsetospeed(&t, B38400);
    cfsetispeed(&t, B38400);
    return t;
}

run_result run_program(const run_options &options) {
    run_result result;
    // Writing to a program that has closed its standard input then fails with EPIPE instead of
    // killing the test process.
    signal(SIGPIPE, SIG_IGN);

    terminal_pair tty;
    // tty_controlling alone also opens a terminal, one that none of the three streams has to use.
    const bool wants_tty =
        options.tty_stdin || options.tty_stdout || options.tty_stderr || options.tty_controlling;
    if (wants_tty && !open_terminal(options, tty)) return result;

    int in_pipe[2], out_pipe[2], err_pipe[2];
    if (pipe(in_pipe) != 0 || pipe(out_pipe) != 0 || pipe(err_pipe) != 0) return result;
    int out_fd = out_pipe[1];
    if (!options.stdout_path.empty()) {
        out_fd = open(options.stdout_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (out_fd < 0) return result;
    }
    const bool reads_stdout = options.stdout_path.empty() && !options.stdout_reader_closed;
    if (!reads_stdout) close(out_pipe[0]);  // before the start: no reader at any time

    const double start = now_seconds();
    pid_t child = fork();
    if (child < 0) return result;
    if (child == 0) exec_child(options, tty, in_pipe[0], out_fd, err_pipe[1]);

    result.started = true;
    // The parent gives up its copies of the child's ends; while it held a write end, the output
    // pipes would never reach end of file.
    close(in_pipe[0]);
    close(out_pipe[1]);
    if (out_fd != out_pipe[1]) close(out_fd);
    close(err_pipe[1]);
    int in_fd = in_pipe[1];
    set_nonblocking(in_fd);
    if (reads_stdout) set_nonblocking(out_pipe[0]);
    set_nonblocking(err_pipe[0]);
    if (tty.master >= 0) {
        set_nonblocking(tty.master);
        if (!options.tty_input.empty()) {
            ssize_t ignored = write(tty.master, options.tty_input.data(), options.tty_input.size());
            (void)ignored;
        }
    }

    scripted_terminal script;
    size_t written = 0;
    bool out_open = reads_stdout, err_open = true, signalled = false, exited = false;
    int status = 0;
    while (!exited) {
        pollfd fds[4];
        int count = 0;
        if (in_fd >= 0) fds[count++] = {in_fd, POLLOUT, 0};
        if (out_open) fds[count++] = {out_pipe[0], POLLIN, 0};
        if (err_open) fds[count++] = {err_pipe[0], POLLIN, 0};
        if (tty.master >= 0) fds[count++] = {tty.master, POLLIN, 0};
        // The 5 ms limit keeps the clock, due answers and the child's exit checked while the
        // program is silent. The result is not needed, as the descriptors are tried below without
        // blocking.
        poll(fds, static_cast<nfds_t>(count), 5);

        if (in_fd >= 0) {
            if (written < options.stdin_bytes.size()) {
                ssize_t n = write(in_fd, options.stdin_bytes.data() + written,
                                  options.stdin_bytes.size() - written);
                // A hard error such as EPIPE counts as all written, which closes the pipe below. A
                // full pipe is simply tried again on the next pass.
                if (n > 0)
                    written += static_cast<size_t>(n);
                else if (n < 0 && errno != EAGAIN && errno != EINTR)
                    written = options.stdin_bytes.size();
            }
            // Empty input gets here on the first pass, so the program reads end of file straight
            // away.
            if (written >= options.stdin_bytes.size()) {
                close(in_fd);
                in_fd = -1;
            }
        }
        if (out_open) out_open = drain(out_pipe[0], result.out);
        if (err_open) err_open = drain(err_pipe[0], result.err);
        if (tty.master >= 0) {
            drain(tty.master, result.tty);
            const double now = now_seconds();
            find_questions(options.tty_replies, result.tty, now, script);
            type_due_answers(tty.master, now, script);
        }
        // Takes the settings in mid-run, once, after the marker text has reached the terminal. A
        // failed tcgetattr leaves probed false and is tried again on the next pass.
        if (!options.probe_after_tty.empty() && !result.probed &&
            result.tty.find(options.probe_after_tty) != std::string::npos) {
            result.probed = tcgetattr(tty.slave, &result.probed_modes) == 0;
        }

        const double elapsed_ms = (now_seconds() - start) * 1000;
        // The delay counts from just before the fork, and the signal is sent once; 0 means none.
        if (options.signal != 0 && !signalled && elapsed_ms >= options.signal_delay_ms) {
            kill(child, options.signal);
            signalled = true;
        }
        // The loop goes on after the kill, so the child is still reaped and its last output read.
        if (elapsed_ms >= options.timeout_ms && !result.timed_out) {
            kill(child, SIGKILL);
            result.timed_out = true;
        }
        // Both kills come earlier in the pass, and reaping ends the loop, so no signal goes to a
        // process number already given back.
        if (waitpid(child, &status, WNOHANG) == child) exited = true;
    }
    result.elapsed_seconds = now_seconds() - start;
    if (in_fd >= 0) close(in_fd);

    // The program is gone; collect what it left in the pipes and the terminal.
    while (out_open || err_open) {
        pollfd fds[2];
        int count = 0;
        if (out_open) fds[count++] = {out_pipe[0], POLLIN, 0};
        if (err_open) fds[count++] = {err_pipe[0], POLLIN, 0};
        // A descendant may still hold a pipe open after the program has gone; two seconds of
        // silence end the wait.
        if (poll(fds, static_cast<nfds_t>(count), 2000) <= 0) break;
        if (out_open) out_open = drain(out_pipe[0], result.out);
        if (err_open) err_open = drain(err_pipe[0], result.err);
    }
    if (reads_stdout) close(out_pipe[0]);
    close(err_pipe[0]);
    if (tty.master >= 0) {
        drain(tty.master, result.tty);
        // The slave was kept open in the parent so that the settings and size can still be read
        // here. Both must be taken before unread_input switches the terminal to raw mode.
        result.has_tty = tcgetattr(tty.slave, &result.final_modes) == 0;
        ioctl(tty.slave, TIOCGWINSZ, &result.final_size);
        result.tty_unread = unread_input(tty.slave);
        close(tty.slave);
        close(tty.master);
    }

    // Only the field that fits the way it ended is set; after a timeout that is normally
    // term_signal, with SIGKILL.
    if (WIFEXITED(status)) result.exit_status = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) result.term_signal = WTERMSIG(status);
    return result;
}

// Shorthand for a build-tree program without a terminal: whatever is not passed in keeps the
// defaults of run_options.
run_result run(const std::string &name, const std::vector<std::string> &args,
               const std::vector<std::string> &env, const std::string &input) {
    run_options options;
    options.program = program_path(name);
    options.args = args;
    options.env = env;
    options.stdin_bytes = input;
    return run_program(options);
}

}  // namespace testkit

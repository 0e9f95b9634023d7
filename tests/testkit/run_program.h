// The one way the tests start a program: by its path in the build tree, with
// a clean environment, its streams captured, and optionally a
// pseudo-terminal on standard input, output or error whose settings, speed
// and window size the test chooses beforehand.
#pragma once

#include <sys/ioctl.h>
#include <termios.h>

#include <string>
#include <vector>

namespace testkit {

// Path of a program built into the build tree's bin/ directory: one of the
// four, or the reset link.
std::string program_path(const std::string &name);

// Path of a small program the tests start (tests/tools/), in the build
// tree's test-tools/ directory.
std::string tool_path(const std::string &name);

// Settings a sane interactive terminal starts with: canonical input, echo,
// signals, output processing, 38400 baud, the usual control characters.
termios sane_modes();

// One answer of the scripted terminal: once the program has written
// `question` to the terminal (every time it does, counted from after the
// last match), `answer` is typed at the terminal `delay_ms` later; answers
// due together are typed in the order of their questions. An empty answer
// is silence, as for a question no rule names.
struct terminal_reply {
    std::string question;
    std::string answer;
    int delay_ms = 0;
};

struct run_options {
    std::string program;            // path of the executable
    std::string argv0;              // argv[0]; the program path when empty
    std::vector<std::string> args;  // argv[1] ...
    std::vector<std::string> env;   // "NAME=value"; nothing else is inherited
    std::string cwd;                // working directory; the test's when empty
    std::string stdin_bytes;        // fed through a pipe, then closed

    // Standard output is a pipe read into `out` unless one of these is set:
    // a file opened for writing (created or truncated; /dev/full takes no
    // byte), or a pipe whose reader has closed it before the start, so that
    // a write gets SIGPIPE or EPIPE. `out` stays empty with either.
    std::string stdout_path;
    bool stdout_reader_closed = false;

    // Which streams are the pseudo-terminal's slave side instead of pipes.
    bool tty_stdin = false;
    bool tty_stdout = false;
    bool tty_stderr = false;
    termios tty_modes = sane_modes();  // set on the slave before the start
    speed_t tty_speed = B38400;        // output and input speed
    winsize tty_size = {24, 80, 0, 0};
    std::string tty_input;  // typed at the terminal after the start
    // A pseudo-terminal as the controlling terminal even when no stream is
    // on it, for programs that ask /dev/tty.
    bool tty_controlling = false;
    // The scripted terminal: answers typed when the program asks (any
    // tty_* above gives the program its terminal).
    std::vector<terminal_reply> tty_replies;
    // The line settings are read back once the terminal has shown this text
    // (into run_result::probed_modes), to see the line in the middle of a
    // run, such as during a pause that follows the text.
    std::string probe_after_tty;

    int signal = 0;  // sent to the program after signal_delay_ms
    int signal_delay_ms = 0;
    int timeout_ms = 20000;  // then SIGKILL
};

struct run_result {
    bool started = false;
    int exit_status = -1;  // when it exited
    int term_signal = 0;   // when a signal ended it
    bool timed_out = false;
    std::string out;  // bytes on standard output (pipe)
    std::string err;  // bytes on standard error (pipe)
    std::string tty;  // bytes the program wrote to the terminal
    bool has_tty = false;
    // What was typed at the terminal (tty_input, the scripted answers) and
    // left unread when the program ended: what the shell would read next.
    std::string tty_unread;
    termios final_modes{};  // the terminal's settings after the exit
    bool probed = false;    // probe_after_tty was seen and the settings read
    termios probed_modes{};
    winsize final_size{};
    double elapsed_seconds = 0;
};

run_result run_program(const run_options &options);

// Shorthand: run a build-tree program with arguments, environment and input.
run_result run(const std::string &name, const std::vector<std::string> &args,
               const std::vector<std::string> &env = {}, const std::string &input = "");

}  // namespace testkit

// Asking the terminal questions and reading its answers safely. The
// questions go to the controlling terminal (/dev/tty) in one write,
// followed by a primary device attributes request (ESC [ c), which every
// terminal of the kind answers; terminals answer in order, so its answer
// marks the end of the others. The answers are read in non-canonical mode
// with echo off, for at most a short fixed wait, and the line settings are
// put back afterwards. A terminal that does not answer in time does not
// say: what it sends later is drained, so that no answer reaches the shell
// as typed input. Input the user typed during the wait is lost with it.
#pragma once

#include <cstddef>
#include <string>

namespace qe {

constexpr int ANSWER_WAIT_MS = 150;        // for the end-of-answers marker
constexpr int LATE_ANSWER_DRAIN_MS = 100;  // then for what is still arriving
constexpr size_t MAX_ANSWER_BYTES = 4096;  // more, and the answers count as none
                                           // (the default; a caller may allow more)

// The controlling terminal, opened for reading and writing without
// becoming one's controlling terminal, closed on exec; -1 when there is
// none.
int open_controlling_terminal();

struct terminal_answer {
    bool asked = false;     // a terminal took the questions
    bool ended = false;     // its device attributes answer came within the wait
    std::string replies;    // what it sent before that answer (empty unless ended)
    bool too_long = false;  // it sent more than was allowed before that answer
};

// Asks the controlling terminal; `asked` is false when there is none.
// At most `max_bytes` are read before the end marker's answer.
terminal_answer ask_terminal(const std::string &questions, size_t max_bytes = MAX_ANSWER_BYTES);

// The same on a terminal the caller opened, with the wait given: what
// ask_terminal does once it has the terminal.
terminal_answer ask_terminal_on(int fd, const std::string &questions, int wait_ms,
                                size_t max_bytes = MAX_ANSWER_BYTES);

}  // namespace qe

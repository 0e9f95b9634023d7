// Requests that the terminal itself answers (-t): each name asked by
// XTGETTCAP (capability_request.h), every request of a run in one batch
// with one end marker, and the answer printed as the database's answer
// would be: a number and a newline, a string in the same bytes, a boolean
// by the exit status. Inside tmux the answers are tmux's, and tmux does
// not answer XTGETTCAP: its device attributes answer ends the wait at once.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "terminal/capability_request.h"

namespace capquery {

// The terminal said it does not know the name.
constexpr int TERMINAL_UNKNOWN_STATUS = 5;
// No answer: no controlling terminal, no answer for the name, no answer in
// time, or one that cannot be used.
constexpr int TERMINAL_SILENT_STATUS = 6;

// The most terminal requests in one batch; a script with more asks in
// several.
constexpr size_t MAX_BATCH_REQUESTS = 64;

// How the asking went, for the messages.
enum class asking {
    no_terminal,  // there is no controlling terminal
    answered,     // the end marker's answer came
    timed_out,    // it did not come within the wait
    too_long,     // the terminal sent more than a batch may take
};

struct terminal_batch {
    std::vector<std::string> names;
    std::vector<qe::capability_answer> answers;  // one for each name
    asking outcome = asking::no_terminal;
};

// Asks the controlling terminal for every name in one write, followed by
// the end marker. Names that cannot be asked are not sent, and stay silent.
terminal_batch ask_capabilities(const std::vector<std::string> &names);

// The bytes the batch sends for `names`: a question for each askable one.
std::string batch_questions(const std::vector<std::string> &names);

// Prints the answer for names[index] on standard output, or says on
// standard error why there is none. Returns 0 for a number, a string or a
// true boolean, TERMINAL_UNKNOWN_STATUS or TERMINAL_SILENT_STATUS.
int answer_terminal_request(const terminal_batch &batch, size_t index);

}  // namespace capquery

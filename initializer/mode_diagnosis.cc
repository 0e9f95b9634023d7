/*
 * Asks the terminal which modes are set and words the answers as lines to print. diagnose_terminal
 * sends the string built by diagnosis_questions and, once the query has ended, hands the raw
 * replies to diagnosis_lines, which needs no terminal and so can be run on plain strings. Both
 * functions walk DIAGNOSED_MODES, so an entry added to that table is asked about and reported
 * without further code.
 */
#include "mode_diagnosis.h"

#include "terminal/reply_scan.h"
#include "terminal/terminal_query.h"

namespace varn {

namespace {

constexpr int CURSOR_SHOWN = 25;

// DECRQM's answer: 1 set, 2 reset (0 not recognized, 3 and 4 permanent).
constexpr unsigned MODE_SET = 1;
constexpr unsigned MODE_RESET = 2;

const char *const NO_ANSWER = "the terminal did not answer";

// Whether the reply is the mode report ESC [ ? mode ; value $ y.
bool is_mode_report(const qe::control_reply &reply) {
    return reply.marker == '?' && reply.intermediate == '$' && reply.final == 'y' &&
           reply.param_count == 2;
}

// Whether it is the keyboard flags report ESC [ ? flags u.
bool is_keyboard_report(const qe::control_reply &reply) {
    return reply.marker == '?' && reply.intermediate == 0 && reply.final == 'u' &&
           reply.param_count == 1;
}

// The value reported for a mode; 0 when none was.
unsigned reported_value(const std::vector<qe::control_reply> &reports, int mode) {
    // The first match wins, so a repeated report is ignored: 1000;1 followed by 1000;2 gives 1.
    // Reading params[1] relies on the caller having stored just the replies that passed
    // is_mode_report, which requires two parameters.
    for (const qe::control_reply &reply : reports) {
        if (reply.params[0] == static_cast<unsigned>(mode)) return reply.params[1];
    }
    return 0;
}

}  // namespace

const diagnosed_mode DIAGNOSED_MODES[] = {
    {1, "application cursor keys"}, {25, "the cursor"},
    {66, "the application keypad"}, {1000, "mouse button reporting"},
    {1002, "mouse drag reporting"}, {1003, "mouse reporting"},
    {1004, "focus reporting"},      {1006, "SGR mouse coordinates"},
    {1049, "the alternate screen"}, {2004, "bracketed paste"},
    {2026, "synchronized output"},
};
const size_t DIAGNOSED_MODE_COUNT = sizeof DIAGNOSED_MODES / sizeof DIAGNOSED_MODES[0];

std::string diagnosis_questions() {
    std::string questions;
    for (size_t i = 0; i < DIAGNOSED_MODE_COUNT; ++i)
        questions += "\033[?" + std::to_string(DIAGNOSED_MODES[i].number) + "$p";
    return questions + "\033[?u";
}

std::vector<std::string> diagnosis_lines(const std::string &replies) {
    std::vector<qe::control_reply> reports;
    bool keyboard_answered = false;
    unsigned keyboard_flags = 0;
    size_t pos = 0;
    qe::control_reply reply;
    while (qe::next_control_reply(replies.data(), replies.size(), &pos, &reply)) {
        if (is_mode_report(reply)) {
            reports.push_back(reply);
        } else if (is_keyboard_report(reply) && !keyboard_answered) {
            keyboard_answered = true;
            keyboard_flags = reply.params[0];
        }
    }
    // A report of a mode outside the table, or keyboard flags of 0, still counts as an answer: the
    // result is then an empty list, not NO_ANSWER.
    if (reports.empty() && !keyboard_answered) return {NO_ANSWER};
    std::vector<std::string> lines;
    // Walking the table, not the reports, keeps the lines in table order however the replies
    // arrived. A mode without a report has value 0, which adds no line, as do 3 and 4.
    for (size_t i = 0; i < DIAGNOSED_MODE_COUNT; ++i) {
        const diagnosed_mode &mode = DIAGNOSED_MODES[i];
        const unsigned value = reported_value(reports, mode.number);
        const std::string name = std::string(mode.words) + " (" + std::to_string(mode.number) + ")";
        if (mode.number == CURSOR_SHOWN) {
            if (value == MODE_RESET) lines.push_back(name + " was hidden");
        } else if (value == MODE_SET) {
            lines.push_back(name + " was on");
        }
    }
    if (keyboard_flags != 0)
        lines.push_back("the keyboard protocol (flags " + std::to_string(keyboard_flags) +
                        ") was on");
    return lines;
}

std::vector<std::string> diagnose_terminal() {
    const qe::terminal_answer answer = qe::ask_terminal(diagnosis_questions());
    if (!answer.asked) return {"there is no terminal to ask"};
    // Replies that did not end in time are dropped whole, even if some reports had already come
    // in.
    if (!answer.ended) return {NO_ANSWER};
    return diagnosis_lines(answer.replies);
}

}  // namespace varn

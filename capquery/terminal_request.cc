/*
 * Turns capability names into one question for the terminal, and its replies into output and an
 * exit status. Asking fills a batch whose names and answers share their indexes; answering then
 * takes one index at a time, so a caller can print other output in between. The batch's outcome
 * serves only to explain a name left without an answer.
 */
#include "terminal_request.h"

#include <cstdio>

#include "library/cap_lookup.h"
#include "terminal/reply_scan.h"
#include "terminal/terminal_query.h"
#include "text/diagnostics.h"
#include "text/visible_text.h"

namespace capquery {

namespace {

// Enough for every answer of a full batch at the longest a string may be.
constexpr size_t MAX_BATCH_BYTES =
    MAX_BATCH_REQUESTS * qe::MAX_STRING_LENGTH + qe::MAX_ANSWER_BYTES;

// Nine digits at most, so the value fits a 32-bit int: 999999999 passes, 1000000000 does not.
// Empty text and signs are refused.
bool is_decimal(const std::string &text) {
    if (text.empty() || text.size() > 9) return false;
    for (const char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

// Why a name has no answer, for its message.
const char *silence_text(asking outcome) {
    switch (outcome) {
        case asking::no_terminal: return "there is no terminal to ask";
        case asking::answered: return "the terminal does not answer XTGETTCAP";
        case asking::timed_out: return "the terminal did not answer in time";
        case asking::too_long: return "the terminal's answers were too long";
    }
    return "";
}

}  // namespace

std::string batch_questions(const std::vector<std::string> &names) {
    std::string questions;
    for (const std::string &name : names)
        if (qe::askable_capability_name(name)) questions += qe::capability_question(name);
    return questions;
}

terminal_batch ask_capabilities(const std::vector<std::string> &names) {
    terminal_batch batch;
    batch.names = names;
    const qe::terminal_answer answer = qe::ask_terminal(batch_questions(names), MAX_BATCH_BYTES);
    // The order matters: without a terminal the other flags say nothing, and too much output is
    // reported as such whether or not the end marker came.
    if (!answer.asked)
        batch.outcome = asking::no_terminal;
    else if (answer.too_long)
        batch.outcome = asking::too_long;
    else
        batch.outcome = answer.ended ? asking::answered : asking::timed_out;
    // Read whatever the outcome, and with all the names, including those not sent, so that
    // answers[i] belongs to names[i].
    batch.answers = qe::read_capability_answers(answer.replies, names);
    return batch;
}

// The index must be below names.size(); it is not checked here.
int answer_terminal_request(const terminal_batch &batch, size_t index) {
    const std::string &name = batch.names[index];
    const std::string shown = qe::visible_string(name.c_str());
    if (!qe::askable_capability_name(name)) {
        qe::warn("'%s' is no name to ask the terminal for", shown.c_str());
        return TERMINAL_SILENT_STATUS;
    }
    const qe::capability_answer &answer = batch.answers[index];
    switch (answer.state) {
        case qe::capability_state::unknown:
            qe::warn("the terminal does not know '%s'", shown.c_str());
            return TERMINAL_UNKNOWN_STATUS;
        case qe::capability_state::silent:
            qe::warn("no answer for '%s': %s", shown.c_str(), silence_text(batch.outcome));
            return TERMINAL_SILENT_STATUS;
        case qe::capability_state::known: break;
    }
    // The database's form for a standard name; for another, the answer's.
    qe::capability_id id;
    // id is used only when the lookup succeeded. A name that is not standard, such as RGB, falls
    // through to the last write, where an empty value prints nothing.
    const bool standard = qe::find_capability(name.c_str(), &id);
    if (standard && id.type == qe::cap_type::boolean) return 0;
    if (standard && id.type == qe::cap_type::number) {
        if (!is_decimal(answer.value)) {
            qe::warn("the terminal's answer for '%s' is no number", shown.c_str());
            return TERMINAL_SILENT_STATUS;
        }
        printf("%s\n", answer.value.c_str());
        return 0;
    }
    // Written by size with no newline added, so the bytes go out just as they were decoded, even a
    // NUL.
    fwrite(answer.value.data(), 1, answer.value.size(), stdout);
    return 0;
}

}  // namespace capquery

/*
 * Tells which script lines ask the terminal, and runs held lines in two passes. The first collects
 * the names in line order and asks for them together; the second walks the same lines and pairs
 * each terminal request with its answer by position alone. Both passes must therefore agree on
 * which lines are terminal requests.
 */
#include "script_batch.h"

#include "text/char_tests.h"

#include <cstring>

#include "library/padding.h"
#include "request.h"
#include "terminal_request.h"
#include "text/diagnostics.h"

namespace capquery {

namespace {

// The line's words, split in a copy of the line.
struct split_line {
    char buffer[SCRIPT_LINE_SIZE];
    char *words[SCRIPT_MAX_WORDS + 1];
    int count = 0;
};

// The words point into out.buffer, so `out` must stay in place while they are used. Longer text is
// cut to leave room for the NUL.
void split_copy(const std::string &text, split_line &out) {
    const size_t length = text.size() < SCRIPT_LINE_SIZE - 1 ? text.size() : SCRIPT_LINE_SIZE - 1;
    memcpy(out.buffer, text.data(), length);
    out.buffer[length] = '\0';
    out.count = split_script_line(out.buffer, out.words);
}

}  // namespace

bool terminal_request_name(const char *line, bool all_terminal, std::string *name) {
    name->clear();
    // Without all_terminal only a first word "-t" makes one: every other
    // line is told at its first bytes, with no copy to split.
    if (!all_terminal) {
        const char *at = line;
        while (qe::is_white_space(*at)) ++at;
        // The tests stop at the first mismatch, so a short line is not read past its NUL. "-t" and
        // "-t x" pass, "-tx" does not.
        if (at[0] != '-' || at[1] != 't' || (at[2] != '\0' && !qe::is_white_space(at[2])))
            return false;
    }
    split_line split;
    split_copy(line, split);
    if (split.count == 0) return false;
    if (strcmp(split.words[0], "-t") == 0) {
        if (split.count > 1) *name = split.words[1];
        return true;
    }
    if (!all_terminal) return false;
    *name = split.words[0];
    return true;
}

bool batch_full(const script_batch &batch) {
    return batch.terminal_requests >= MAX_BATCH_REQUESTS || batch.lines.size() >= MAX_HELD_LINES;
}

int run_batch(script_batch &batch, int status, bool all_terminal, int window_columns) {
    std::vector<std::string> names;
    for (const held_line &line : batch.lines) {
        std::string name;
        if (line.kind == held_kind::terminal_request &&
            terminal_request_name(line.text.c_str(), all_terminal, &name))
            names.push_back(name);
    }
    const terminal_batch asked = names.empty() ? terminal_batch{} : ask_capabilities(names);
    size_t next_name = 0;
    for (const held_line &line : batch.lines) {
        int failed = 0;
        if (line.kind == held_kind::failed) {
            failed = 1;
        } else if (line.kind == held_kind::terminal_request) {
            // A "-t" without a name was collected as an empty string, so it has its own index here
            // and the names after it keep theirs.
            const std::string &name = asked.names[next_name];
            if (name.empty()) qe::warn("-t needs a capability name");
            failed = name.empty() ? 1 : answer_terminal_request(asked, next_name);
            ++next_name;
        } else {
            split_line split;
            split_copy(line.text, split);
            if (split.count == 0) continue;
            // Each request has the whole of the delay limits (padding.h).
            qe::start_delay_request();
            failed = run_request(split.count, split.words, window_columns);
        }
        // Only zero or not counts: a 5 and a 6 from the terminal each add one failure.
        if (failed != 0) status = add_script_failure(status);
    }
    batch.lines.clear();
    batch.terminal_requests = 0;
    return status;
}

}  // namespace capquery

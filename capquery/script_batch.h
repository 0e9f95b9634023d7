// Script mode with requests for the terminal (a line "-t NAME", or every
// line under -t): all of a script's terminal requests go out in one batch
// with one end marker, so twenty of them cost one round trip, not twenty.
// From the first terminal request on, the lines are held, in order, until
// the input ends or the batch is full; then the terminal is asked once and
// the held lines are answered in their order, database requests among
// them. Lines before the first terminal request run as they come.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "script.h"

namespace capquery {

// The most lines held at once (each at most SCRIPT_LINE_SIZE bytes).
constexpr size_t MAX_HELD_LINES = 4096;

enum class held_kind {
    request,           // a request for the description
    terminal_request,  // a request for the terminal
    failed,            // a line too long or holding a NUL: one failed request
};

struct held_line {
    held_kind kind = held_kind::request;
    std::string text;  // the line as read
};

struct script_batch {
    std::vector<held_line> lines;
    size_t terminal_requests = 0;
};

// The name a script line asks the terminal for: the word after a first
// word "-t", or with all_terminal the first word. False for a line that
// asks the description. `name` is empty for a "-t" without a name.
bool terminal_request_name(const char *line, bool all_terminal, std::string *name);

// True once the batch holds MAX_BATCH_REQUESTS terminal requests or
// MAX_HELD_LINES lines.
bool batch_full(const script_batch &batch);

// Asks the terminal for the batch's names, then runs its lines in order:
// the status grows as add_script_failure says for each failed one. The
// batch is empty afterwards. window_columns is run_request's.
int run_batch(script_batch &batch, int status, bool all_terminal, int window_columns);

}  // namespace capquery

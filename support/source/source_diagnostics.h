// The diagnostics of reading terminfo source: one line per event,
// "FILE:LINE: warning: ...", "FILE:LINE: error: ..." or "FILE:LINE: trace:
// ...", or "FILE: KIND: ..." for the file as a whole. This unit counts them,
// decides which trace lines are wanted, and sends each line to standard error
// or to a sink. The reader, the field parser and the value decoder report
// through it; it calls none of them.
#pragma once

#include <cstddef>
#include <string>

namespace qe {

// The library's diagnostic word. The trace level is in bits 13 to 16:
// (_qe_tracing >> TRACE_SHIFT) & TRACE_MASK.
extern unsigned _qe_tracing;
constexpr unsigned TRACE_SHIFT = 13;
constexpr unsigned TRACE_MASK = 0xF;

// Trace levels: what each adds to the one below. Levels above 3 add nothing.
constexpr int TRACE_ENTRIES = 1;       // each entry read, and a summary per read
constexpr int TRACE_CAPABILITIES = 2;  // each capability and use= reference
constexpr int TRACE_LINES = 3;         // each physical line

// Names the file that diagnostics refer to (copied); null forgets it, and
// the lines then name "-".
void _qe_set_source(const char *file_name);
// That name, or null when none is set.
const char *current_source();

// Where diagnostics and trace lines go: standard error unless a sink is set
// (the tests and the fixture compiler collect them). Each call gets one whole
// line, newline included. A null sink restores standard error.
using diagnostic_sink = void (*)(const char *line, size_t length, void *context);
void set_diagnostic_sink(diagnostic_sink sink, void *context);
// The sink set now (null: standard error) and its context.
diagnostic_sink current_diagnostic_sink(void **context);

// The warnings and errors of the read in progress, then of the last one.
struct source_counts {
    int warnings = 0;
    int errors = 0;
};
source_counts last_read_counts();

// Starts a read: the counts go back to zero, and a `silent` read drops its
// warnings (they are still counted) until finish_source_read.
void start_source_read(bool silent);
void finish_source_read();

// Counted, and written unless a silent read drops the warning.
void source_warning(int line, const std::string &message);
void source_error(int line, const std::string &message);
// An error of the file as a whole: "FILE: error: MESSAGE".
void source_file_error(const std::string &message);

// Whether trace lines of `level` are wanted. Callers test it first, so that
// no message is built in vain.
bool source_tracing(int level);
void source_trace(int line, const std::string &message);
// A trace line of the file as a whole: "FILE: trace: MESSAGE".
void source_file_trace(const std::string &message);

// "FILE:LINE: KIND: MESSAGE" and a newline, for code that collects its
// messages rather than writing them (use= resolution).
std::string diagnostic_line(const char *file_name, int line, const char *kind,
                            const std::string &message);

// Source text made safe to quote in a message: control characters in caret
// form, other bytes outside ASCII in octal, texts over MAX_QUOTED bytes cut
// short with "...".
constexpr size_t MAX_QUOTED = 40;
std::string quoted_source(const char *text, size_t length);
inline std::string quoted_source(const std::string &text) {
    return quoted_source(text.data(), text.size());
}

}  // namespace qe

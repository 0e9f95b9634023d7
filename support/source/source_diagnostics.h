// The diagnostics of reading terminfo source: one line per event,
// "FILE:LINE: warning: ...", "FILE:LINE: error: ..." or "FILE:LINE: trace:
// ...", or "FILE: KIND: ..." for the file as a whole. This unit counts them,
// decides which trace lines are wanted, and sends each line to standard error
// or to a sink, all for the read that a source_report record stands for. The
// reader and the field parser report through it; it calls none of them.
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

// Where the lines of one read go: each whole line, newline included, to
// `write` with `context` (the tests and the fixture compiler collect them),
// or to standard error when `write` is null.
struct diagnostic_sink {
    void (*write)(const char *line, size_t length, void *context) = nullptr;
    void *context = nullptr;
};

// The warnings and errors of one read.
struct source_counts {
    int warnings = 0;
    int errors = 0;
};

// One read's reporting, passed to everything that reports: the file its
// lines name ("-" when null), where they go, whether warnings are dropped
// (a `silent` read still counts them), and the counts so far.
struct source_report {
    const char *file_name = nullptr;
    diagnostic_sink sink;
    bool silent = false;
    source_counts counts;
};

// Counted, and written unless a silent read drops the warning.
void source_warning(source_report &report, int line, const std::string &message);
void source_error(source_report &report, int line, const std::string &message);
// An error of the file as a whole: "FILE: error: MESSAGE".
void source_file_error(source_report &report, const std::string &message);

// Whether trace lines of `level` are wanted. Callers test it first, so that
// no message is built in vain.
bool source_tracing(int level);
void source_trace(const source_report &report, int line, const std::string &message);
// A trace line of the file as a whole: "FILE: trace: MESSAGE".
void source_file_trace(const source_report &report, const std::string &message);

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

#include "source/source_diagnostics.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "text/caret_form.h"

namespace qe {

unsigned _qe_tracing = 0;

namespace {

char *source_name = nullptr;  // from _qe_set_source, owned
diagnostic_sink current_sink = nullptr;
void *sink_context = nullptr;
source_counts counts;      // of the read in progress, then of the last one
bool silent_read = false;  // the read in progress drops its warnings

const char *file_name() { return source_name != nullptr ? source_name : "-"; }

void emit(const std::string &line) {
    if (current_sink != nullptr) {
        current_sink(line.data(), line.size(), sink_context);
    } else {
        std::fwrite(line.data(), 1, line.size(), stderr);
    }
}

void report(int line, const char *kind, const std::string &message) {
    emit(diagnostic_line(file_name(), line, kind, message));
}

}  // namespace

void _qe_set_source(const char *name) {
    std::free(source_name);
    source_name = name != nullptr ? strdup(name) : nullptr;
}

const char *current_source() { return source_name; }

void set_diagnostic_sink(diagnostic_sink sink, void *context) {
    current_sink = sink;
    sink_context = context;
}

diagnostic_sink current_diagnostic_sink(void **context) {
    *context = sink_context;
    return current_sink;
}

source_counts last_read_counts() { return counts; }

void start_source_read(bool silent) {
    counts = source_counts{};
    silent_read = silent;
}

void finish_source_read() { silent_read = false; }

void source_warning(int line, const std::string &message) {
    ++counts.warnings;
    if (!silent_read) report(line, "warning", message);
}

void source_error(int line, const std::string &message) {
    ++counts.errors;
    report(line, "error", message);
}

void source_file_error(const std::string &message) {
    ++counts.errors;
    emit(std::string(file_name()) + ": error: " + message + "\n");
}

bool source_tracing(int level) {
    return static_cast<int>((_qe_tracing >> TRACE_SHIFT) & TRACE_MASK) >= level;
}

void source_trace(int line, const std::string &message) { report(line, "trace", message); }

void source_file_trace(const std::string &message) {
    emit(std::string(file_name()) + ": trace: " + message + "\n");
}

std::string diagnostic_line(const char *file_name, int line, const char *kind,
                            const std::string &message) {
    return std::string(file_name) + ":" + std::to_string(line) + ": " + kind + ": " + message +
           "\n";
}

std::string quoted_source(const char *text, size_t length) {
    std::string out;
    size_t shown = length < MAX_QUOTED ? length : MAX_QUOTED;
    for (size_t i = 0; i < shown; ++i) {
        auto c = static_cast<unsigned char>(text[i]);
        if (is_caret_control(c)) {
            out += '^';
            out += caret_letter(c);
        } else if (c >= 0x80) {
            char octal[8];
            std::snprintf(octal, sizeof octal, "\\%03o", c);
            out += octal;
        } else {
            out += static_cast<char>(c);
        }
    }
    if (shown < length) out += "...";
    return out;
}

}  // namespace qe

/*
 * Each diagnostic becomes one finished line of text, handed in a single call to the report's sink
 * or to standard error. Warnings and errors raise the counts in the caller's report before
 * anything is written, so a dropped line is still counted. The trace functions take the report as
 * const and count nothing. The trace level sits outside the report, in one global word that all
 * reads share.
 */
#include "source/source_diagnostics.h"

#include <cstdio>

#include "text/caret_form.h"

namespace qe {

unsigned _qe_tracing = 0;

namespace {

void emit(const source_report &report, const std::string &line) {
    if (report.sink.write != nullptr) {
        report.sink.write(line.data(), line.size(), report.sink.context);
    } else {
        std::fwrite(line.data(), 1, line.size(), stderr);
    }
}

const char *file_name(const source_report &report) {
    return report.file_name != nullptr ? report.file_name : "-";
}

void write_line(const source_report &report, int line, const char *kind,
                const std::string &message) {
    emit(report, diagnostic_line(file_name(report), line, kind, message));
}

}  // namespace

void source_warning(source_report &report, int line, const std::string &message) {
    ++report.counts.warnings;
    if (!report.silent) write_line(report, line, "warning", message);
}

void source_error(source_report &report, int line, const std::string &message) {
    ++report.counts.errors;
    write_line(report, line, "error", message);
}

void source_file_error(source_report &report, const std::string &message) {
    ++report.counts.errors;
    emit(report, std::string(file_name(report)) + ": error: " + message + "\n");
}

bool source_tracing(int level) {
    // With _qe_tracing at 2 << 13 = 16384 the shift and mask give 2, so levels 1 and 2 are wanted
    // and 3 is not.
    return static_cast<int>((_qe_tracing >> TRACE_SHIFT) & TRACE_MASK) >= level;
}

// Writes whatever the trace level or `silent` says; the caller has to ask source_tracing first.
void source_trace(const source_report &report, int line, const std::string &message) {
    write_line(report, line, "trace", message);
}

void source_file_trace(const source_report &report, const std::string &message) {
    emit(report, std::string(file_name(report)) + ": trace: " + message + "\n");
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
            // A backslash, three digits and the NUL need 5 bytes; 0xFF becomes \377.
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

/*
 * Checks the exact text, the counts and the destination of diagnostics, along with the trace level
 * and the quoting of source text. Most tests build a `collected`, whose report sends its lines to
 * a string that is then compared whole, so a missing newline or a wrong order fails too. The trace
 * test changes the global tracing word and puts it back.
 */
#include "source/source_diagnostics.h"

#include <gtest/gtest.h>

#include <string>

#include "captured_output.h"

namespace {

// The context must be the std::string that gathers the lines; appending keeps them in the order
// they were reported.
void collect(const char *line, size_t length, void *context) {
    static_cast<std::string *>(context)->append(line, length);
}

// A read's report naming `file`, its lines collected in `lines`.
struct collected {
    explicit collected(const char *file, bool silent = false) {
        report.file_name = file;
        // The sink holds the address of this object's own `lines`, so a copied `collected` would
        // still write into the string of the first one.
        report.sink = qe::diagnostic_sink{collect, &lines};
        report.silent = silent;
    }
    std::string lines;
    qe::source_report report;
};

TEST(SourceDiagnostics, EachKindOfLineAndItsCount) {
    collected c("db.src");
    qe::source_warning(c.report, 3, "a warning");
    qe::source_error(c.report, 12, "an error");
    qe::source_file_error(c.report, "read failed: Is a directory");
    qe::source_trace(c.report, 4, "boolean am");
    qe::source_file_trace(c.report, "1 entries, 2 errors, 1 warnings");
    EXPECT_EQ(c.lines,
              "db.src:3: warning: a warning\n"
              "db.src:12: error: an error\n"
              "db.src: error: read failed: Is a directory\n"
              "db.src:4: trace: boolean am\n"
              "db.src: trace: 1 entries, 2 errors, 1 warnings\n");
    EXPECT_EQ(c.report.counts.warnings, 1);
    // The error with a line number and the one for the whole file share a count; the two trace
    // lines add to neither.
    EXPECT_EQ(c.report.counts.errors, 2);
}

TEST(SourceDiagnostics, WithoutAFileNameTheLinesNameDash) {
    collected c(nullptr);
    qe::source_error(c.report, 1, "entry without names");
    qe::source_file_error(c.report, "no file to read");
    EXPECT_EQ(c.lines, "-:1: error: entry without names\n-: error: no file to read\n");
}

TEST(SourceDiagnostics, WithoutASinkTheLinesGoToStandardError) {
    // A default report has a null `write`, which is what selects standard error.
    qe::source_report report;
    report.file_name = "e.src";
    const std::string err =
        testkit::capture_stderr([&] { qe::source_warning(report, 2, "to the terminal"); });
    EXPECT_EQ(err, "e.src:2: warning: to the terminal\n");
}

TEST(SourceDiagnostics, ASilentReadCountsItsWarningsButDropsThem) {
    collected c("s", true);
    qe::source_warning(c.report, 1, "dropped");
    qe::source_error(c.report, 2, "kept");
    EXPECT_EQ(c.lines, "s:2: error: kept\n");
    EXPECT_EQ(c.report.counts.warnings, 1);
    EXPECT_EQ(c.report.counts.errors, 1);
    // Another read is not silent, and counts from zero.
    collected next("s");
    qe::source_warning(next.report, 5, "shown");
    EXPECT_EQ(next.lines, "s:5: warning: shown\n");
    EXPECT_EQ(next.report.counts.warnings, 1);
    EXPECT_EQ(next.report.counts.errors, 0);
}

TEST(SourceDiagnostics, TheTraceLevelIsBits13To16) {
    struct level_case {
        unsigned tracing;
        bool entries, capabilities, lines;
    };
    // In the last case the shift gives 2 + 16 = 18, since bit 17 lands on bit 4, and the mask
    // brings it back to 2.
    const level_case cases[] = {
        {0, false, false, false},
        {1u << 13, true, false, false},
        {2u << 13, true, true, false},
        {3u << 13, true, true, true},
        {15u << 13, true, true, true},
        {0x1FFFu, false, false, false},   // bits below the level
        {1u << 17, false, false, false},  // bits above it
        {(2u << 13) | 0x1FFFu | (1u << 17), true, true, false},
    };
    unsigned saved = qe::_qe_tracing;
    for (const level_case &c : cases) {
        SCOPED_TRACE(c.tracing);
        qe::_qe_tracing = c.tracing;
        EXPECT_EQ(qe::source_tracing(qe::TRACE_ENTRIES), c.entries);
        EXPECT_EQ(qe::source_tracing(qe::TRACE_CAPABILITIES), c.capabilities);
        EXPECT_EQ(qe::source_tracing(qe::TRACE_LINES), c.lines);
    }
    // EXPECT failures do not leave the test, so this line is reached after a failed case too and
    // later tests see the old level.
    qe::_qe_tracing = saved;
}

TEST(SourceDiagnostics, DiagnosticLineHasTheOneShape) {
    EXPECT_EQ(qe::diagnostic_line("t.ti", 7, "error", "use=x: no such entry"),
              "t.ti:7: error: use=x: no such entry\n");
}

TEST(SourceDiagnostics, QuotedSourceMakesTextSafeAndShort) {
    struct quote_case {
        std::string text;
        const char *quoted;
    };
    // The limit counts source bytes, not output: 40 pass whole and 41 are cut. In the last case
    // the first escape is byte 40 and appears as two characters, while the second is dropped. The
    // NUL case gives its length, because a plain literal would end at the NUL.
    const quote_case cases[] = {
        {"plain text", "plain text"},
        {"\033[H\a", "^[[H^G"},
        {std::string("a\0b", 3), "a^@b"},
        {"\x7f", "^?"},
        {"\x80\xff\xc3\xa9", "\\200\\377\\303\\251"},
        {std::string(40, 'x'), "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"},
        {std::string(41, 'x'), "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx..."},
        {std::string(39, 'x') + "\033\033", "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx^[..."},
    };
    for (const quote_case &c : cases) {
        EXPECT_EQ(qe::quoted_source(c.text), c.quoted);
    }
}

}  // namespace

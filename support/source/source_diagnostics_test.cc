#include "source/source_diagnostics.h"

#include <gtest/gtest.h>

#include <string>

namespace {

void collect(const char *line, size_t length, void *context) {
    static_cast<std::string *>(context)->append(line, length);
}

// Collects the lines of one test, naming `file`, at trace level `level`.
class collected {
public:
    collected(const char *file, unsigned level) {
        saved_tracing_ = qe::_qe_tracing;
        qe::_qe_tracing = level << qe::TRACE_SHIFT;
        qe::_qe_set_source(file);
        qe::set_diagnostic_sink(collect, &lines);
    }
    ~collected() {
        qe::set_diagnostic_sink(nullptr, nullptr);
        qe::_qe_set_source(nullptr);
        qe::_qe_tracing = saved_tracing_;
    }
    std::string lines;

private:
    unsigned saved_tracing_;
};

TEST(SourceDiagnostics, EachKindOfLineAndItsCount) {
    collected c("db.src", 0);
    qe::start_source_read(false);
    qe::source_warning(3, "a warning");
    qe::source_error(12, "an error");
    qe::source_file_error("read failed: Is a directory");
    qe::source_trace(4, "boolean am");
    qe::source_file_trace("1 entries, 2 errors, 1 warnings");
    qe::finish_source_read();
    EXPECT_EQ(c.lines,
              "db.src:3: warning: a warning\n"
              "db.src:12: error: an error\n"
              "db.src: error: read failed: Is a directory\n"
              "db.src:4: trace: boolean am\n"
              "db.src: trace: 1 entries, 2 errors, 1 warnings\n");
    EXPECT_EQ(qe::last_read_counts().warnings, 1);
    EXPECT_EQ(qe::last_read_counts().errors, 2);
}

TEST(SourceDiagnostics, WithoutAFileNameTheLinesNameDash) {
    collected c(nullptr, 0);
    EXPECT_EQ(qe::current_source(), nullptr);
    qe::start_source_read(false);
    qe::source_error(1, "entry without names");
    qe::source_file_error("no file to read");
    EXPECT_EQ(c.lines, "-:1: error: entry without names\n-: error: no file to read\n");
}

TEST(SourceDiagnostics, ASilentReadCountsItsWarningsButDropsThem) {
    collected c("s", 0);
    qe::start_source_read(true);
    qe::source_warning(1, "dropped");
    qe::source_error(2, "kept");
    qe::finish_source_read();
    EXPECT_EQ(c.lines, "s:2: error: kept\n");
    EXPECT_EQ(qe::last_read_counts().warnings, 1);
    EXPECT_EQ(qe::last_read_counts().errors, 1);
    // The next read is not silent, and counts from zero.
    qe::start_source_read(false);
    qe::source_warning(5, "shown");
    EXPECT_EQ(c.lines, "s:2: error: kept\ns:5: warning: shown\n");
    EXPECT_EQ(qe::last_read_counts().warnings, 1);
    EXPECT_EQ(qe::last_read_counts().errors, 0);
    qe::finish_source_read();
}

TEST(SourceDiagnostics, TheTraceLevelIsBits13To16) {
    struct level_case {
        unsigned tracing;
        bool entries, capabilities, lines;
    };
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

#include "source/source_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

#include "captured_output.h"
#include "source_description.h"

namespace {

using testkit::read;
using testkit::read_result;
using testkit::shown;

using qe::TRACE_SHIFT;

TEST(SourceReader, TextOutsideAnyEntryIsReportedOncePerRun) {
    read_result r = read("\tam,\n  bw,\n# c\na|d,\n\tam,\n");
    EXPECT_EQ(r.entries, "4 a|d\n  am\n");
    EXPECT_EQ(r.diagnostics, "t.ti:1: error: text outside any entry\n");
    EXPECT_EQ(r.errors, 1);
}

TEST(SourceReader, LinesOfLaterFieldsAndEntriesStayRight) {
    read_result r = read("a|d,\n\tam,\n#\n\n\tcols#x,\nb|d,\n\tbw,\n\tcup,\n");
    EXPECT_EQ(r.entries, "");
    EXPECT_EQ(r.diagnostics,
              "t.ti:5: error: bad number in cols#x\n"
              "t.ti:8: error: capability 'cup' is a string, not a boolean\n");
}

TEST(SourceReader, EmptyAndCommentOnlyTextsHaveNoEntries) {
    for (const char *text : {"", "\n\n", "# only\n# comments", "   \n\t\n"}) {
        read_result r = read(text);
        EXPECT_EQ(r.entries, "") << text;
        EXPECT_EQ(r.diagnostics, "") << text;
    }
}

TEST(SourceReader, ReadsAppendToTheList) {
    qe::free_source_entries();
    const std::string first = "a|d, am,\n", second = "b|d, bw,\nc|d, am,\n";
    ASSERT_EQ(qe::read_source_text("t.ti", first.data(), first.size(), {}).errors, 0);
    ASSERT_EQ(qe::read_source_text("t.ti", second.data(), second.size(), {}).errors, 0);
    std::string names;
    for (const qe::source_entry *e = qe::_qe_head; e != nullptr; e = e->next)
        names += e->type.names + ";";
    EXPECT_EQ(names, "a|d;b|d;c|d;");
    qe::free_source_entries();
    EXPECT_EQ(qe::_qe_head, nullptr);
}

TEST(SourceReader, UnknownNamesAreReportedAgainInTheNextRead) {
    EXPECT_EQ(read("a|d, XT,\n").diagnostics,
              "t.ti:1: warning: unknown capability 'XT', stored as extended\n");
    EXPECT_EQ(read("a|d, XT,\n").diagnostics,
              "t.ti:1: warning: unknown capability 'XT', stored as extended\n");
}

TEST(SourceReader, CountsOfTheRead) {
    read_result r = read("a|d, XT, cols#x,\nb|d, is1=\\q,\n");
    EXPECT_EQ(r.errors, 1);
    EXPECT_EQ(r.warnings, 2);
}

// --- The stream reader -------------------------------------------------------

FILE *stream_of(const std::string &text) {
    FILE *f = std::tmpfile();
    std::fwrite(text.data(), 1, text.size(), f);
    std::rewind(f);
    return f;
}

TEST(SourceReader, StreamDiagnosticsGoToStandardErrorWithTheFileName) {
    qe::free_source_entries();
    FILE *in = stream_of("a|d, use=b,\n\tcols=1,\nb|d,\n\tam, is1=\\q,\n");
    std::string err = testkit::capture_stderr([&] {
        qe::_qe_set_source("my/terminfo.src");
        qe::_qe_read_entry_source(in, nullptr, 0, 0, nullptr);
    });
    std::fclose(in);
    EXPECT_EQ(err,
              "my/terminfo.src:2: error: capability 'cols' is a number, not a string\n"
              "my/terminfo.src:4: warning: unknown escape '\\q', kept as 'q'\n");
    ASSERT_NE(qe::_qe_head, nullptr);
    EXPECT_EQ(qe::_qe_head->type.names, "b|d");
    EXPECT_EQ(qe::_qe_head->line, 3);
    EXPECT_EQ(qe::_qe_head->next, nullptr);
    qe::free_source_entries();
}

TEST(SourceReader, SilentDropsWarningsButNotErrors) {
    qe::free_source_entries();
    FILE *in = stream_of("a|d, XT, is1=\\q,\nb|d, cols#x,\n");
    std::string err = testkit::capture_stderr([&] {
        qe::_qe_set_source("s");
        qe::_qe_read_entry_source(in, nullptr, 0, 1, nullptr);
    });
    std::fclose(in);
    EXPECT_EQ(err, "s:2: error: bad number in cols#x\n");
    EXPECT_EQ(qe::last_read_counts().warnings, 2);
    qe::free_source_entries();
}

TEST(SourceReader, AStreamThatCannotBeReadIsAnError) {
    qe::free_source_entries();
    FILE *dir = std::fopen("/", "r");  // opens, but reading fails
    ASSERT_NE(dir, nullptr);
    std::string err = testkit::capture_stderr([&] {
        qe::_qe_set_source("/");
        qe::_qe_read_entry_source(dir, nullptr, 0, 0, nullptr);
    });
    std::fclose(dir);
    EXPECT_EQ(err, "/: error: read failed: Is a directory\n");
    EXPECT_EQ(qe::last_read_counts().errors, 1);
    EXPECT_EQ(qe::_qe_head, nullptr);

    err = testkit::capture_stderr(
        [&] { qe::_qe_read_entry_source(nullptr, nullptr, 0, 0, nullptr); });
    EXPECT_EQ(err, "/: error: no file to read\n");
    qe::_qe_set_source(nullptr);
}

TEST(SourceReader, AnEndlessStreamIsCutShortAtTheSizeBound) {
    qe::free_source_entries();
    FILE *zeros = std::fopen("/dev/zero", "r");
    ASSERT_NE(zeros, nullptr);
    std::string err = testkit::capture_stderr([&] {
        qe::_qe_set_source("/dev/zero");
        qe::_qe_read_entry_source(zeros, nullptr, 0, 0, nullptr);
    });
    std::fclose(zeros);
    // The one line of NUL bytes outgrows an entry's bound long before.
    EXPECT_EQ(err, "/dev/zero: error: larger than 256 MiB; the rest is not read\n");
    EXPECT_EQ(qe::last_read_counts().errors, 1);
    EXPECT_EQ(qe::_qe_head, nullptr);
    qe::_qe_set_source(nullptr);
}

// Reads `stream` as the file "s" with the size bound `limit`; the entries'
// names and the diagnostics, as text, and the counts.
std::string names_read(FILE *stream, size_t limit, std::string *diagnostics,
                       qe::source_counts *counts = nullptr) {
    qe::free_source_entries();
    const qe::source_counts got =
        qe::read_source_stream("s", stream, limit, false, qe::entry_hook{},
                               qe::diagnostic_sink{testkit::append_diagnostic, diagnostics});
    if (counts != nullptr) *counts = got;
    std::string names;
    for (const qe::source_entry *e = qe::_qe_head; e != nullptr; e = e->next)
        names += e->type.names + ";";
    qe::free_source_entries();
    return names;
}

TEST(SourceReader, TheSizeBoundRefusesALargeFileUnreadAndCutsAStream) {
    constexpr size_t LIMIT = size_t{1} << 20;
    // A regular file: its size says it all, before anything is read.
    FILE *file = stream_of("a|d, am,\n");
    ASSERT_EQ(ftruncate(fileno(file), LIMIT + 1), 0);
    std::string diagnostics;
    qe::source_counts counts;
    EXPECT_EQ(names_read(file, LIMIT, &diagnostics, &counts), "");
    std::fclose(file);
    EXPECT_EQ(diagnostics, "s: error: larger than 1 MiB; not read\n");
    EXPECT_EQ(counts.errors, 1);
    // Exactly at the bound is within it.
    file = stream_of("a|d, am,\n");
    ASSERT_EQ(ftruncate(fileno(file), LIMIT), 0);
    diagnostics.clear();
    EXPECT_EQ(names_read(file, LIMIT, &diagnostics), "a|d;");
    std::fclose(file);
    EXPECT_EQ(diagnostics.find("larger than"), std::string::npos) << diagnostics;

    // Entries of 14 bytes, a line each, through a pipe, past a bound that
    // falls inside a chunk of the read: every entry that the next one
    // follows within the bound is read, also in that chunk.
    constexpr size_t ODD_LIMIT = LIMIT + 1000;
    FILE *lines =
        popen("awk 'BEGIN { for (i = 0; i < 80000; i++) printf \"e%05d|d, am,\\n\", i }'", "r");
    ASSERT_NE(lines, nullptr);
    diagnostics.clear();
    const std::string read_names = names_read(lines, ODD_LIMIT, &diagnostics);
    pclose(lines);
    EXPECT_EQ(static_cast<size_t>(std::count(read_names.begin(), read_names.end(), ';')),
              ODD_LIMIT / 14);
    EXPECT_EQ(diagnostics, "s: error: larger than 1 MiB; the rest is not read\n");

    // A pipe: the entries before the bound are read, the line of NUL bytes
    // that it cuts is not.
    FILE *pipe = popen("printf 'a|d, am,\\nb|d, am,\\n'; head -c 2000000 /dev/zero", "r");
    ASSERT_NE(pipe, nullptr);
    diagnostics.clear();
    EXPECT_EQ(names_read(pipe, LIMIT, &diagnostics, &counts), "a|d;b|d;");
    pclose(pipe);
    EXPECT_EQ(diagnostics, "s: error: larger than 1 MiB; the rest is not read\n");
    EXPECT_EQ(counts.errors, 1);
}

TEST(SourceReader, ProcSelfMemIsAReadError) {
    FILE *mem = std::fopen("/proc/self/mem", "r");
    if (mem == nullptr) GTEST_SKIP() << "no /proc/self/mem";
    std::string diagnostics;
    qe::source_counts counts;
    EXPECT_EQ(names_read(mem, qe::MAX_SOURCE_SIZE, &diagnostics, &counts), "");
    std::fclose(mem);
    EXPECT_EQ(diagnostics.rfind("s: error: read failed: ", 0), 0u) << diagnostics;
    EXPECT_EQ(counts.errors, 1);
}

// The stream reader takes the text a chunk at a time: a line, a carriage
// return before a newline, a continuation or an entry split between two
// chunks reads as the text in memory does, line numbers and lengths alike.
TEST(SourceReader, AStreamSplitAnywhereReadsAsTheTextInMemory) {
    constexpr size_t CHUNK = 65536;  // what the stream reader asks for at a time
    const std::string tail =
        "x|long,\r\n\tam, cols#80,\r\n\r\n  \r\n\tis1=\\E[0m\r,\r\n"
        "# note\r\n\r\ny|d, use=x,\r";
    for (size_t shift = 0; shift < tail.size(); ++shift) {
        // Comment lines fill the first chunk up to where the tail starts.
        std::string text;
        const size_t fill = CHUNK - tail.size() + shift;
        while (text.size() + 160 < fill) text += "#" + std::string(78, '-') + "\n";
        text += "#" + std::string(fill - text.size() - 2, '=') + "\n";
        ASSERT_EQ(text.size(), fill);
        text += tail;
        qe::_qe_tracing = 3u << TRACE_SHIFT;
        read_result expected = read(text);
        ASSERT_NE(expected.entries, "");
        FILE *in = stream_of(text);
        qe::free_source_entries();
        std::string diagnostics;
        qe::read_source_stream("t.ti", in, qe::MAX_SOURCE_SIZE, false, qe::entry_hook{},
                               qe::diagnostic_sink{testkit::append_diagnostic, &diagnostics});
        qe::_qe_tracing = 0;
        std::fclose(in);
        std::string entries;
        for (const qe::source_entry *e = qe::_qe_head; e != nullptr; e = e->next)
            entries += testkit::describe(*e);
        qe::free_source_entries();
        EXPECT_EQ(entries, expected.entries) << "shift " << shift;
        EXPECT_EQ(diagnostics, expected.diagnostics) << "shift " << shift;
    }
}

int keep_only_b(qe::source_entry *entry) { return entry->type.names[0] == 'b'; }

TEST(SourceReader, HookChoosesTheEntriesKept) {
    qe::free_source_entries();
    FILE *in = stream_of("a|d, am,\nb|d, am,\nc|d, am,\nbb|d, bw,\n");
    qe::_qe_read_entry_source(in, nullptr, 0, 0, keep_only_b);
    std::fclose(in);
    std::string names;
    for (const qe::source_entry *e = qe::_qe_head; e != nullptr; e = e->next)
        names += e->type.names + ";";
    EXPECT_EQ(names, "b|d;bb|d;");
    qe::free_source_entries();
}

// --- Tracing -----------------------------------------------------------------

TEST(SourceReader, EachTraceLevelAddsItsLines) {
    const std::string text = "a|d,\n\tam, .bw, use=b,\nb|d, cols#1, XT@,\n";
    const std::string warning = "t.ti:3: warning: unknown capability 'XT', stored as extended\n";
    const std::string summary = "t.ti: trace: 2 entries, 0 errors, 1 warning\n";
    const std::string entry_a = "t.ti:1: trace: entry 'a|d': 1 capability, 1 use=\n";
    const std::string entry_b = "t.ti:3: trace: entry 'b|d': 2 capabilities, 0 use=\n";
    const std::string level1 = entry_a + warning + entry_b + summary;
    const std::string level2 =
        "t.ti:2: trace: boolean am\n"
        "t.ti:2: trace: skipped .bw\n"
        "t.ti:2: trace: use=b\n" +
        entry_a + "t.ti:3: trace: number cols\n" + warning +
        "t.ti:3: trace: cancelled extended XT\n" + entry_b + summary;
    const std::string level3 =
        "t.ti:1: trace: entry start, 4 bytes\n"
        "t.ti:2: trace: continuation, 16 bytes\n"
        "t.ti:2: trace: boolean am\n"
        "t.ti:2: trace: skipped .bw\n"
        "t.ti:2: trace: use=b\n" +
        entry_a +
        "t.ti:3: trace: entry start, 17 bytes\n"
        "t.ti:3: trace: number cols\n" +
        warning + "t.ti:3: trace: cancelled extended XT\n" + entry_b + summary;
    struct level_case {
        unsigned level;
        std::string expected;
    };
    const level_case levels[] = {{0, warning}, {1, level1}, {2, level2}, {3, level3}, {9, level3}};
    for (const level_case &c : levels) {
        // Bits outside 13 to 16 do not count.
        qe::_qe_tracing = (c.level << TRACE_SHIFT) | 0x1FFFu | (1u << 17);
        read_result r = read(text);
        qe::_qe_tracing = 0;
        EXPECT_EQ(r.diagnostics, c.expected) << "level " << c.level;
    }
}

// --- Hostile input -----------------------------------------------------------

TEST(SourceReader, AHundredMegabyteLineIsRejectedInOnePass) {
    std::string text = "big|d, is1=";
    text.append(100u << 20, 'x');
    text += ",\nok|d, am,\n";
    read_result r = read(text);
    EXPECT_EQ(r.entries, "2 ok|d\n  am\n");
    EXPECT_EQ(r.diagnostics, "t.ti:1: error: entry too large (over 16 MiB); skipped\n");
    std::string names(100u << 20, 'n');
    read_result n = read(names + "\n");
    EXPECT_EQ(n.entries, "");
    EXPECT_EQ(n.errors, 1);
    // Under the entry's bound, the string's own bound.
    std::string string_text = "big|d, is1=" + std::string(1u << 20, 'x') + ",\n";
    EXPECT_EQ(read(string_text).diagnostics,
              "t.ti:1: error: string value too long (over 32767 bytes)\n");
}

TEST(SourceReader, AnEntryOfManyShortLinesIsBoundedToo) {
    // The record of where each line starts counts towards the bound.
    const size_t lines = qe::MAX_ENTRY_TEXT / 16 + 1;
    std::string text = "many|d,\n";
    for (size_t i = 0; i < lines; ++i) text += "\t,\n";
    text += "next|d, am,\n";
    read_result r = read(text);
    EXPECT_EQ(r.diagnostics, "t.ti:1: error: entry too large (over 16 MiB); skipped\n");
    EXPECT_EQ(r.entries, std::to_string(lines + 2) + " next|d\n  am\n");
}

// Each of these would take the square of its length with a scan per field;
// they are read in one pass, and every field's diagnostics come out.
TEST(SourceReader, ManyFieldsInOneLineOrEntryReadInLinearTime) {
    // 'a|b,' then " x" 500000 times: a missing separator before every x
    // but the last, which ends the entry without one; the name is unknown
    // once and given twice every other time.
    constexpr size_t FIELDS = 500000;
    std::string line = "a|b,";
    for (size_t i = 0; i < FIELDS; ++i) line += " x";
    read_result r = read(line + "\n");
    EXPECT_EQ(r.errors, 0);
    EXPECT_EQ(r.warnings, static_cast<int>(2 * FIELDS));
    const std::string before =
        "t.ti:1: warning: missing separator before '" + line.substr(7, qe::MAX_QUOTED) + "...'\n";
    EXPECT_EQ(r.diagnostics.find("t.ti:1: warning: missing separator before"),
              r.diagnostics.find(before));
    EXPECT_NE(r.diagnostics.find("t.ti:1: warning: missing separator before 'x x'\n"),
              std::string::npos);
    EXPECT_NE(r.diagnostics.find("t.ti:1: warning: missing separator at the end of the entry\n"),
              std::string::npos);

    // 300000 user-defined capabilities in one entry, each checked against
    // the others for a repeat; the repeats at the end are found.
    constexpr int CAPABILITIES = 300000;
    std::string entry = "u|many user capabilities,\n";
    for (int i = 0; i < CAPABILITIES; ++i)
        entry += "\tU" + std::to_string(i) + "#" + std::to_string(i % 100) + ",\n";
    entry += "\tU7@, U299999,\n";
    qe::free_source_entries();
    const qe::source_counts counts =
        qe::read_source_text("t.ti", entry.data(), entry.size(),
                             qe::diagnostic_sink{[](const char *, size_t, void *) {}});
    ASSERT_EQ(counts.errors, 0);
    ASSERT_NE(qe::_qe_head, nullptr);
    const qe::termtype &type = qe::_qe_head->type;
    ASSERT_EQ(type.extended.size(), static_cast<size_t>(CAPABILITIES));
    EXPECT_EQ(type.extended[123456].name, "U123456");
    EXPECT_EQ(type.extended[123456].number, 56);
    // Unknown once per name, and the two repeats.
    EXPECT_EQ(counts.warnings, CAPABILITIES + 2);
    qe::free_source_entries();
}

// Every prefix of a source with every construct reads without a crash or a
// leak, and the counts agree with the lines written.
TEST(SourceReader, EveryTruncationReadsCleanly) {
    const std::string text =
        "# c\nvt|vt-a|d,\n\tam, cols#0x50, it#010, .bw,\n\tcup=\\E[%i%p1%d;%p2%dH, "
        "is1=\\0^?^[\\054\\,\\\\,\n"
        "\tXT, Cs=\\E]12;%p1%s\\007, kbs@, use=other,\nother|o, bel=^G,\n";
    for (size_t length = 0; length <= text.size(); ++length) {
        read_result r = read(text.substr(0, length));
        size_t lines = 0;
        for (char ch : r.diagnostics) lines += ch == '\n';
        EXPECT_EQ(lines, static_cast<size_t>(r.errors + r.warnings)) << length;
    }
}

// Pseudo-random bytes drawn from the characters that matter to the syntax.
TEST(SourceReader, RandomTextNeverBreaksTheReader) {
    const char alphabet[] = "a|b,#=@.\\^\n\t 0x9E\r\001\377use";
    unsigned state = 12345;
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        size_t length = round % 200;
        for (size_t i = 0; i < length; ++i) {
            state = state * 1103515245u + 12345u;
            text += alphabet[(state >> 16) % (sizeof alphabet)];  // the final NUL included
        }
        read_result r = read(text);
        size_t lines = 0;
        for (char ch : r.diagnostics) lines += ch == '\n';
        ASSERT_EQ(lines, static_cast<size_t>(r.errors + r.warnings)) << shown(text);
    }
}

}  // namespace

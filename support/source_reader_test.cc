/*
 * Feeds terminfo source text to the reader and compares what comes out, as text, with exact
 * expected strings. Most tests go through read(), which parses from memory, collects the
 * diagnostics through a sink and turns the resulting list into text with describe(). The stream
 * tests call the stream reader on temporary files instead and catch what it writes to descriptor
 * 2. The entry list, source name, sink, trace word and counts of the last read are global, so
 * tests run one after another must empty the list and put the sink and the trace word back. The
 * last tests use truncated, huge and pseudo-random input, where surviving and keeping counts
 * consistent matter more than the exact records.
 */
#include "source_reader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

#include "terminfo.h"

namespace {

// The trace level occupies bits 13 to 16 of _qe_tracing, so level 2 is stored as 2 << 13, or
// 16384.
constexpr unsigned TRACE_SHIFT = 13;

// Bytes in a form that compares and prints well: printable ASCII as it is,
// everything else (and the backslash) in three-digit octal.
std::string shown(const std::string &bytes) {
    // The backslash has to be escaped too, or the result would be ambiguous: an ESC byte becomes
    // \033, while a literal backslash followed by 033 becomes \134033.
    std::string out;
    for (char ch : bytes) {
        // Where char is signed, a byte such as 0xE9 would be negative; it would fail the range
        // test and then print as a long sign-extended octal number. As unsigned char it gives
        // \351.
        auto c = static_cast<unsigned char>(ch);
        if (c >= 0x20 && c < 0x7F && c != '\\') {
            out += static_cast<char>(c);
        } else {
            // A backslash, three digits and the final NUL take five bytes. Three digits are enough
            // for any byte, since 255 is 377 in octal.
            char octal[8];
            std::snprintf(octal, sizeof octal, "\\%03o", c);
            out += octal;
        }
    }
    return out;
}

const char *standard_name(qe::written_kind kind, int index) {
    // Whatever is neither boolean nor number falls through to string. An extended capability must
    // therefore not come here: its index refers to type.extended and would select an unrelated
    // standard name. describe() calls this from its three standard cases.
    ti::cap_type type = kind == qe::written_kind::boolean  ? ti::cap_type::boolean
                        : kind == qe::written_kind::number ? ti::cap_type::number
                                                           : ti::cap_type::string;
    return ti::cap_name(type, index);
}

// One entry as text: its line and names, then every capability in the order
// written and the use= references where they stand among them. A value in
// the record that `written` does not account for shows as "stray".
std::string describe(const qe::source_entry &e) {
    // Standard values are looked up with at(), because the arrays end after the last capability
    // written: an index past the end throws and fails the test instead of reading foreign memory.
    std::string out = std::to_string(e.line) + " " + shown(e.type.names) + "\n";
    size_t next_use = 0;
    // A reference's position is the number of capabilities written before it, so it is due once
    // the loop reaches that index. For "am, use=base, cols#80, use=other-Name" the positions are 1
    // and 2: the first is printed before cols at index 1, the second by the call after the loop.
    // This relies on uses being in source order, as next_use moves forward and is not reset.
    auto put_uses_before = [&](size_t position) {
        while (next_use < e.uses.size() && e.uses[next_use].position <= position) {
            out += "  use=" + e.uses[next_use].name + " @" + std::to_string(e.uses[next_use].line) + "\n";
            ++next_use;
        }
    };
    // Counts the standard capabilities listed in written, for comparison below with the values
    // found in the arrays. Extended ones are left out because they live in type.extended.
    size_t standard_written = 0;
    for (size_t w = 0; w < e.written.size(); ++w) {
        put_uses_before(w);
        const qe::written_capability &cap = e.written[w];
        auto i = static_cast<size_t>(cap.index);
        switch (cap.kind) {
            case qe::written_kind::boolean:
                ++standard_written;
                out += std::string("  ") + standard_name(cap.kind, cap.index) +
                       (e.type.booleans.at(i) == qe::BOOLEAN_CANCELLED ? "@" : "") + "\n";
                break;
            case qe::written_kind::number:
                ++standard_written;
                // The at() in the condition is evaluated first, so the unchecked index in the
                // other branch is known to be in range.
                out += std::string("  ") + standard_name(cap.kind, cap.index) +
                       (e.type.numbers.at(i) == qe::NUMBER_CANCELLED ? "@" : "#" + std::to_string(e.type.numbers[i])) +
                       "\n";
                break;
            case qe::written_kind::string: {
                ++standard_written;
                const qe::string_value &v = e.type.strings.at(i);
                out += std::string("  ") + standard_name(cap.kind, cap.index) +
                       (v.state == qe::value_state::cancelled ? "@" : "=" + shown(v.text)) + "\n";
                break;
            }
            case qe::written_kind::extended: {
                const qe::ext_capability &x = e.type.extended.at(i);
                out += "  ext " + x.name;
                // A cancel such as XY@ does not tell its type, so it is held as an extended
                // boolean with BOOLEAN_CANCELLED. That is why the "@" for extended capabilities is
                // handled here and not for numbers or strings.
                if (x.type == qe::ext_type::boolean) out += x.number == qe::BOOLEAN_CANCELLED ? "@" : "";
                if (x.type == qe::ext_type::number) out += "#" + std::to_string(x.number);
                if (x.type == qe::ext_type::string) out += "=" + shown(x.str.text);
                out += "\n";
                break;
            }
        }
    }
    // Prints the references that follow the last capability. In an entry with no capabilities this
    // prints them all, as the loop above does not run.
    put_uses_before(e.written.size());
    // Cancelled values count as present, since they differ from the absent marker. With "am,
    // cols@" both sums are 2. A value stored without a record in written, or one recorded twice,
    // makes the sums differ and adds a line that no expected text contains.
    size_t present = 0;
    for (signed char b : e.type.booleans) present += b != qe::BOOLEAN_ABSENT;
    for (int n : e.type.numbers) present += n != qe::NUMBER_ABSENT;
    for (const qe::string_value &s : e.type.strings) present += s.state != qe::value_state::absent;
    if (present != standard_written) out += "  stray values\n";
    return out;
}

// Diagnostic sink: context is the std::string given to set_diagnostic_sink. Appending by length
// keeps bytes that a C string copy would cut at a NUL.
void collect(const char *line, size_t length, void *context) {
    static_cast<std::string *>(context)->append(line, length);
}

struct read_result {
    std::string entries;      // every entry described, in list order
    std::string diagnostics;  // everything the reader wrote
    int errors = 0;
};

// Reads `text` as the file "t.ti" into a fresh list.
read_result read(const std::string &text) {
    // The sink holds a pointer into this local result, so it is removed before returning; a later
    // diagnostic would otherwise be written through a dangling pointer. The entries are described
    // before the list is freed. The counts of the read are left alone, so callers can still ask
    // last_read_counts() for them.
    read_result r;
    qe::free_source_entries();
    qe::_qe_set_source("t.ti");
    qe::set_diagnostic_sink(collect, &r.diagnostics);
    r.errors = qe::read_source_text(text.data(), text.size());
    qe::set_diagnostic_sink(nullptr, nullptr);
    for (const qe::source_entry *e = qe::_qe_head; e != nullptr; e = e->next) r.entries += describe(*e);
    qe::free_source_entries();
    return r;
}

// The source is a std::string and not a C string because some cases contain NUL bytes, which need
// an explicit length, and others are built by repeating a character up to a limit.
struct source_case {
    const char *what;
    std::string source;
    std::string entries;  // unused for the error cases
    const char *diagnostics;
};

// Sources that read cleanly or with warnings: the records and every line
// of diagnostics.
const source_case CASES[] = {
    {"an entry over several lines, with comments and blank lines",
     "# leading comment\n"
     "\n"
     "vt|vt-alias|a video terminal,\n"
     "# comment inside the entry\n"
     "\tam, xenl,\n"
     "\n"
     "    cols#80, it#010, lines#0x18, pairs#0X10,\n"
     "\tcup=\\E[%i%p1%d;%p2%dH, bel=^G,\n",
     "3 vt|vt-alias|a video terminal\n"
     "  am\n  xenl\n  cols#80\n  it#8\n  lines#24\n  pairs#16\n"
     "  cup=\\033[%i%p1%d;%p2%dH\n  bel=\\007\n",
     ""},
    {"several entries on one line each, in file order",
     "a|first, am,\nb|second, bw,\nc, cr=\\r,\n",
     "1 a|first\n  am\n2 b|second\n  bw\n3 c\n  cr=\\015\n", ""},
    {"every backslash escape",
     "e|d, is1=\\E\\e\\n\\l\\r\\t\\b\\f\\s\\^\\\\\\,\\:\\0\\054\\333\\177\\001,\n",
     "1 e|d\n  is1=\\033\\033\\012\\012\\015\\011\\010\\014 ^\\134,:\\200,\\333\\177\\001\n", ""},
    {"caret forms",
     "e|d, is2=^A^a^[^\\^]^^^_^?^Z^z^1,\n",
     "1 e|d\n  is2=\\001\\001\\033\\034\\035\\036\\037\\177\\032\\032\\021\n", ""},
    {"a value-0 escape is stored as \\200",
     "e|d, is1=\\000^@,\n",
     "1 e|d\n  is1=\\200\\200\n",
     "t.ti:1: warning: ^@ is NUL, stored as \\200\n"},
    {"blanks inside a string are kept, a string may go on over lines",
     "e|d, is1= a b ,\n\tis2=first\n\tsecond,\n",
     "1 e|d\n  is1= a b \n  is2=firstsecond\n", ""},
    {"cancels of every type",
     "e|d, am@, cols@, cup@, XY@,\n",
     "1 e|d\n  am@\n  cols@\n  cup@\n  ext XY@\n",
     "t.ti:1: warning: unknown capability 'XY', stored as extended\n"},
    {"use= references, as written, with their lines and places",
     "e|d,\n\tam, use=base,\n\tcols#80,\n\tuse=other-Name, use=base,\n",
     "1 e|d\n  am\n  use=base @2\n  cols#80\n  use=other-Name @4\n  use=base @4\n", ""},
    {"commented-out capabilities are skipped whatever their value",
     "e|d, .am, .cols#zz, .cup=\\E[%d\\,%dH, ..bel=^, .kbs@, cr=\\r,\n",
     "1 e|d\n  cr=\\015\n", ""},
    {"extended capabilities of every type, reported once per name",
     "x|d, AX, U8#1, Cs=\\E]12;%p1%s\\007, kDC3=\\E[3;3~,\ny|d, AX, XT,\n",
     "1 x|d\n  ext AX\n  ext U8#1\n  ext Cs=\\033]12;%p1%s\\007\n  ext kDC3=\\033[3;3~\n"
     "2 y|d\n  ext AX\n  ext XT\n",
     "t.ti:1: warning: unknown capability 'AX', stored as extended\n"
     "t.ti:1: warning: unknown capability 'U8', stored as extended\n"
     "t.ti:1: warning: unknown capability 'Cs', stored as extended\n"
     "t.ti:1: warning: unknown capability 'kDC3', stored as extended\n"
     "t.ti:2: warning: unknown capability 'XT', stored as extended\n"},
    {"numbers at the limits",
     "n|d, cols#0, lines#2147483647, it#017777777777, pairs#0x7fffffff,\n",
     "1 n|d\n  cols#0\n  lines#2147483647\n  it#2147483647\n  pairs#2147483647\n", ""},
    {"carriage returns before the newlines, no newline at the end",
     "w|d,\r\n\tam,\r\n\tcols#80,",
     "1 w|d\n  am\n  cols#80\n", ""},
    {"a capability given twice: the first is kept",
     "e|d, cols#80, cols#90, am, am@, XT, XT=x,\n",
     "1 e|d\n  cols#80\n  am\n  ext XT\n",
     "t.ti:1: warning: capability 'cols' given twice, the first is kept\n"
     "t.ti:1: warning: capability 'am' given twice, the first is kept\n"
     "t.ti:1: warning: unknown capability 'XT', stored as extended\n"
     "t.ti:1: warning: capability 'XT' given twice, the first is kept\n"},
    {"missing separators are reported and read as commas",
     "e|d\n\tam\n\txenl, cols#80 lines#24,\n\tbw",
     "1 e|d\n  am\n  xenl\n  cols#80\n  lines#24\n  bw\n",
     "t.ti:1: warning: missing separator after the names 'e|d'\n"
     "t.ti:2: warning: missing separator at the end of the line\n"
     "t.ti:3: warning: missing separator before 'lines#24'\n"
     "t.ti:4: warning: missing separator at the end of the entry\n"},
    {"escape faults: the character kept, the short octal taken",
     "e|d, is1=\\a\\8\\1x\\01y, is2=^ x, is3=a^,\n",
     "1 e|d\n  is1=a8\\001x\\001y\n  is2=^ x\n  is3=a^\n",
     "t.ti:1: warning: unknown escape '\\a', kept as 'a'\n"
     "t.ti:1: warning: unknown escape '\\8', kept as '8'\n"
     "t.ti:1: warning: octal escape \\1 has fewer than three digits\n"
     "t.ti:1: warning: octal escape \\01 has fewer than three digits\n"
     "t.ti:1: warning: bad caret escape '^ ', kept as '^'\n"
     "t.ti:1: warning: caret at the end of a string, kept as '^'\n"},
    {"a backslash at the end of the text and at the end of a line",
     "e|d, is1=ab\\\n\tcd, is2=x\\",
     "1 e|d\n  is1=abcd\n  is2=x\n",
     "t.ti:1: warning: backslash at the end of a string, dropped\n"
     "t.ti:2: warning: backslash at the end of a string, dropped\n"
     "t.ti:2: warning: missing separator at the end of the entry\n"},
    {"a caret at the end of the text",
     "e|d, is1=x^",
     "1 e|d\n  is1=x^\n",
     "t.ti:1: warning: caret at the end of a string, kept as '^'\n"
     "t.ti:1: warning: missing separator at the end of the entry\n"},
    {"NUL bytes in a string and after an escape",
     std::string("e|d, is1=a\0b\\\0c,\n", sizeof "e|d, is1=a\0b\\\0c,\n" - 1),
     "1 e|d\n  is1=a\\200b\\200c\n",
     "t.ti:1: warning: NUL byte in a string, stored as \\200\n"
     "t.ti:1: warning: NUL byte in a string, stored as \\200\n"},
    {"the longest names field", "n|" + std::string(510, 'd') + ",\n", "1 n|" + std::string(510, 'd') + "\n", ""},
    {"an empty description", "e|, am,\n", "1 e|\n  am\n",
     "t.ti:1: warning: empty description in 'e|'\n"},
    {"empty fields are ignored", "e|d,, am, ,\n", "1 e|d\n  am\n", ""},
};

// The table also pins limits from the accepted side: "n|" plus 510 characters is a names field of
// exactly 512 bytes, and 017777777777 and 0x7fffffff both have to come out as 2147483647.
TEST(SourceReader, ReadsRecordsAndReportsWarnings) {
    for (const source_case &c : CASES) {
        read_result r = read(c.source);
        EXPECT_EQ(r.entries, c.entries) << c.what;
        // The whole text is compared, so an extra, lost or reordered warning fails the case, and
        // an empty expectation demands silence.
        EXPECT_EQ(r.diagnostics, c.diagnostics) << c.what;
        // The return value counts errors alone; a case with four warnings still has to return 0.
        EXPECT_EQ(r.errors, 0) << c.what;
    }
}

// Begins in the first column, so when appended to a faulty source that ends in a newline it starts
// a new entry and closes the faulty one.
const std::string GOOD_NEXT = "ok|next entry, am,\n";

// Each fault drops its entry; the reader goes on with the next one.
const source_case ERRORS[] = {
    {"entry without names", ", am,\n", "", "t.ti:1: error: entry without names\n"},
    {"empty name", "a||b|d, am,\n", "", "t.ti:1: error: empty name in 'a||b|d'\n"},
    {"empty primary name", "|d, am,\n", "", "t.ti:1: error: empty name in '|d'\n"},
    {"blank in a name", "a b|d, am,\n", "", "t.ti:1: error: malformed name 'a b'\n"},
    {"slash in a name", "a/b|d, am,\n", "", "t.ti:1: error: malformed name 'a/b'\n"},
    {"dot-dot as a name", "..|d, am,\n", "", "t.ti:1: error: malformed name '..'\n"},
    {"control character in a name", "a\033b|d,\n", "", "t.ti:1: error: malformed name 'a^[b'\n"},
    {"byte outside ASCII in the only name", "caf\351,\n", "", "t.ti:1: error: malformed name 'caf\\351'\n"},
    {"NUL in the names", std::string("a\0b|d,\n", 7), "",
     "t.ti:1: error: NUL byte in the names field 'a^@b|d'\n"},
    {"names field too long", std::string(100, 'n') + "|" + std::string(412, 'd') + ",\n", "",
     "t.ti:1: error: names field too long (513 bytes, at most 512): "
     "'nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn...'\n"},
    {"capability without a name", "e|d,\n\t=x,\n", "",
     "t.ti:2: error: capability without a name before '='\n"},
    {"cancel without a name", "e|d, @,\n", "", "t.ti:1: error: capability without a name before '@'\n"},
    {"malformed capability name", "e|d, a\001b,\n", "",
     "t.ti:1: error: malformed capability name 'a^Ab'\n"},
    {"capability name with a caret", "e|d, a^b=x,\n", "",
     "t.ti:1: error: malformed capability name 'a^b'\n"},
    {"capability name too long", "e|d, " + std::string(33, 'x') + ",\n", "",
     "t.ti:1: error: capability name too long: 'xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx'\n"},
    {"number written as a string", "e|d, am, cols=80,\n", "",
     "t.ti:1: error: capability 'cols' is a number, not a string\n"},
    {"boolean written as a number", "e|d, am#1,\n", "",
     "t.ti:1: error: capability 'am' is a boolean, not a number\n"},
    {"string written as a boolean", "e|d,\n\tcup,\n", "",
     "t.ti:2: error: capability 'cup' is a string, not a boolean\n"},
    {"number without digits", "e|d, cols#,\n", "", "t.ti:1: error: bad number in cols#\n"},
    {"number with a letter", "e|d, cols#8O,\n", "", "t.ti:1: error: bad number in cols#8O\n"},
    {"octal number with a 9", "e|d, cols#09,\n", "", "t.ti:1: error: bad number in cols#09\n"},
    {"hex prefix alone", "e|d, cols#0x,\n", "", "t.ti:1: error: bad number in cols#0x\n"},
    {"negative number", "e|d, cols#-1,\n", "", "t.ti:1: error: bad number in cols#-1\n"},
    {"number too large", "e|d, cols#2147483648,\n", "",
     "t.ti:1: error: number out of range in cols#2147483648 (at most 2147483647)\n"},
    {"huge number", "e|d, XN#99999999999999999999999999,\n", "",
     "t.ti:1: error: number out of range in XN#99999999999999999999999999 (at most 2147483647)\n"},
    {"octal escape out of range", "e|d, is1=\\777,\n", "",
     "t.ti:1: error: octal escape \\777 out of range\n"},
    {"use as a boolean", "e|d, use,\n", "", "t.ti:1: error: use must be written use=NAME\n"},
    {"use as a number", "e|d, use#1,\n", "", "t.ti:1: error: use must be written use=NAME\n"},
    {"use= without a name", "e|d, use=,\n", "", "t.ti:1: error: use= without a name\n"},
    {"string too long", "e|d, is1=" + std::string(32768, 'x') + ",\n", "",
     "t.ti:1: error: string value too long (over 32767 bytes)\n"},
};

// Several cases sit just past a limit: 100 + 1 + 412 bytes make a names field of 513 where 512 are
// allowed, 32768 bytes of string exceed the limit by one, and so does the number 2147483648.
TEST(SourceReader, ErrorsDropTheEntryAndReadingGoesOn) {
    for (const source_case &c : ERRORS) {
        read_result r = read(c.source + GOOD_NEXT);
        int next_line = 1;
        for (char ch : c.source) next_line += ch == '\n';
        EXPECT_EQ(r.entries, std::to_string(next_line) + " ok|next entry\n  am\n") << c.what;
        EXPECT_EQ(r.diagnostics, c.diagnostics) << c.what;
        // One fault must give one error: the rest of the dropped entry may not add further
        // reports.
        EXPECT_EQ(r.errors, 1) << c.what;
    }
}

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

// The last text has indented lines before any entry, but they hold nothing else, so they count as
// blank and not as text outside an entry.
TEST(SourceReader, EmptyAndCommentOnlyTextsHaveNoEntries) {
    for (const char *text : {"", "\n\n", "# only\n# comments", "   \n\t\n"}) {
        read_result r = read(text);
        EXPECT_EQ(r.entries, "") << text;
        EXPECT_EQ(r.diagnostics, "") << text;
    }
}

// Each read first walks to the end of the existing list and links its entries there. Two calls
// must thus give a, b, c in order, without replacing the head.
TEST(SourceReader, ReadsAppendToTheList) {
    qe::free_source_entries();
    const std::string first = "a|d, am,\n", second = "b|d, bw,\nc|d, am,\n";
    ASSERT_EQ(qe::read_source_text(first.data(), first.size()), 0);
    ASSERT_EQ(qe::read_source_text(second.data(), second.size()), 0);
    std::string names;
    for (const qe::source_entry *e = qe::_qe_head; e != nullptr; e = e->next) names += e->type.names + ";";
    EXPECT_EQ(names, "a|d;b|d;c|d;");
    qe::free_source_entries();
    // Freeing must also reset the head, because the next read starts its walk from it and would
    // follow freed entries.
    EXPECT_EQ(qe::_qe_head, nullptr);
}

// The set of names already warned about belongs to a single read. If it outlived the read, the
// second call here would return no diagnostics.
TEST(SourceReader, UnknownNamesAreReportedAgainInTheNextRead) {
    EXPECT_EQ(read("a|d, XT,\n").diagnostics, "t.ti:1: warning: unknown capability 'XT', stored as extended\n");
    EXPECT_EQ(read("a|d, XT,\n").diagnostics, "t.ti:1: warning: unknown capability 'XT', stored as extended\n");
}

// The two warnings are the unknown XT and the escape \q. XT is in the entry that cols#x causes to
// be dropped, which shows that a warning stays counted even when its entry is not kept.
TEST(SourceReader, CountsOfTheLastRead) {
    read_result r = read("a|d, XT, cols#x,\nb|d, is1=\\q,\n");
    EXPECT_EQ(r.errors, 1);
    EXPECT_EQ(qe::last_read_counts().errors, 1);
    EXPECT_EQ(qe::last_read_counts().warnings, 2);
}

// --- The stream reader -------------------------------------------------------

// Runs `body` with standard error going to a temporary file; returns what
// was written there.
template <typename F>
std::string capture_stderr(F body) {
    // Flushing first sends text already buffered to the old destination, so that it does not end
    // up in the captured output. The body has to return normally, since descriptor 2 is put back
    // after it.
    std::fflush(stderr);
    FILE *sink = std::tmpfile();
    int saved = dup(2);
    dup2(fileno(sink), 2);
    body();
    // Output still buffered must reach the temporary file before descriptor 2 is switched back, or
    // it would go to the real standard error and be lost to the caller.
    std::fflush(stderr);
    dup2(saved, 2);
    close(saved);
    std::string out;
    // The duplicated descriptor shares its file offset with sink, so after the writes the offset
    // is at the end and reading without this would return nothing.
    std::rewind(sink);
    char chunk[4096];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, sink)) > 0) out.append(chunk, got);
    std::fclose(sink);
    return out;
}

// The stream is rewound so that the reader starts at the first byte. The caller must close it, as
// the reader leaves it open; closing also removes the temporary file.
FILE *stream_of(const std::string &text) {
    FILE *f = std::tmpfile();
    std::fwrite(text.data(), 1, text.size(), f);
    std::rewind(f);
    return f;
}

// No sink is installed here, so the reports take their default way to standard error. The fault in
// the first entry's second line must drop that entry while the second survives with its warning.
TEST(SourceReader, StreamDiagnosticsGoToStandardErrorWithTheFileName) {
    qe::free_source_entries();
    FILE *in = stream_of("a|d, use=b,\n\tcols=1,\nb|d,\n\tam, is1=\\q,\n");
    std::string err = capture_stderr([&] {
        qe::_qe_set_source("my/terminfo.src");
        qe::_qe_read_entry_source(in, nullptr, 0, 0, nullptr);
    });
    std::fclose(in);
    EXPECT_EQ(err,
              "my/terminfo.src:2: error: capability 'cols' is a number, not a string\n"
              "my/terminfo.src:4: warning: unknown escape '\\q', kept as 'q'\n");
    // Stops the test here if the list is empty, as the checks below dereference the head.
    ASSERT_NE(qe::_qe_head, nullptr);
    EXPECT_EQ(qe::_qe_head->type.names, "b|d");
    EXPECT_EQ(qe::_qe_head->line, 3);
    EXPECT_EQ(qe::_qe_head->next, nullptr);
    qe::free_source_entries();
}

// Silence affects what is written, not what is counted: both warnings of the first entry are
// absent from the output but still appear in the counts.
TEST(SourceReader, SilentDropsWarningsButNotErrors) {
    qe::free_source_entries();
    FILE *in = stream_of("a|d, XT, is1=\\q,\nb|d, cols#x,\n");
    std::string err = capture_stderr([&] {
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
    std::string err = capture_stderr([&] {
        qe::_qe_set_source("/");
        qe::_qe_read_entry_source(dir, nullptr, 0, 0, nullptr);
    });
    std::fclose(dir);
    // The fault concerns the file as a whole, so the message has no line number. The reason comes
    // from the errno of the failed read, saved before parsing could change it.
    EXPECT_EQ(err, "/: error: read failed: Is a directory\n");
    // The read error is reported after the text received so far, here none, has been parsed. It
    // must still be added to the counts of that read.
    EXPECT_EQ(qe::last_read_counts().errors, 1);
    EXPECT_EQ(qe::_qe_head, nullptr);

    // The source name set above is still in force, which is why the message begins with "/"
    // although there is no stream.
    err = capture_stderr([&] { qe::_qe_read_entry_source(nullptr, nullptr, 0, 0, nullptr); });
    EXPECT_EQ(err, "/: error: no file to read\n");
    qe::_qe_set_source(nullptr);
}

// Reading names[0] is sound because the hook is called for entries that parsed without error, and
// an entry without names is an error.
int keep_only_b(qe::source_entry *entry) { return entry->type.names[0] == 'b'; }

// Dropping c between two kept entries checks that the link runs from b straight to bb, and
// dropping a checks that the head is the first entry kept. The reader deletes what the hook
// refuses, so the hook must not hold on to it.
TEST(SourceReader, HookChoosesTheEntriesKept) {
    qe::free_source_entries();
    FILE *in = stream_of("a|d, am,\nb|d, am,\nc|d, am,\nbb|d, bw,\n");
    qe::_qe_read_entry_source(in, nullptr, 0, 0, keep_only_b);
    std::fclose(in);
    std::string names;
    for (const qe::source_entry *e = qe::_qe_head; e != nullptr; e = e->next) names += e->type.names + ";";
    EXPECT_EQ(names, "b|d;bb|d;");
    qe::free_source_entries();
}

// --- Tracing -----------------------------------------------------------------

TEST(SourceReader, EachTraceLevelAddsItsLines) {
    // The counts in the entry lines follow from this text: the skipped .bw is not a capability, so
    // the first entry has one, while the cancel XT@ is counted and gives the second entry two.
    const std::string text = "a|d,\n\tam, .bw, use=b,\nb|d, cols#1, XT@,\n";
    const std::string warning = "t.ti:3: warning: unknown capability 'XT', stored as extended\n";
    const std::string summary = "t.ti: trace: 2 entries, 0 errors, 1 warnings\n";
    const std::string entry_a = "t.ti:1: trace: entry 'a|d': 1 capabilities, 1 use=\n";
    const std::string entry_b = "t.ti:3: trace: entry 'b|d': 2 capabilities, 0 use=\n";
    const std::string level1 = entry_a + warning + entry_b + summary;
    const std::string level2 = "t.ti:2: trace: boolean am\n"
                               "t.ti:2: trace: skipped .bw\n"
                               "t.ti:2: trace: use=b\n" +
                               entry_a + "t.ti:3: trace: number cols\n" + warning +
                               "t.ti:3: trace: cancelled extended XT\n" + entry_b + summary;
    const std::string level3 = "t.ti:1: trace: entry start, 4 bytes\n"
                               "t.ti:2: trace: continuation, 16 bytes\n"
                               "t.ti:2: trace: boolean am\n"
                               "t.ti:2: trace: skipped .bw\n"
                               "t.ti:2: trace: use=b\n" +
                               entry_a + "t.ti:3: trace: entry start, 17 bytes\n"
                               "t.ti:3: trace: number cols\n" + warning +
                               "t.ti:3: trace: cancelled extended XT\n" + entry_b + summary;
    struct level_case {
        unsigned level;
        std::string expected;
    };
    // Level 9 is binary 1001: it must act like level 3, which shows that the level is compared as
    // a number and not tested bit by bit.
    const level_case levels[] = {{0, warning}, {1, level1}, {2, level2}, {3, level3}, {9, level3}};
    for (const level_case &c : levels) {
        // Bits outside 13 to 16 do not count.
        qe::_qe_tracing = (c.level << TRACE_SHIFT) | 0x1FFFu | (1u << 17);
        read_result r = read(text);
        // Reset before the check, so that the trace word does not leak into later tests, whose
        // diagnostics would then contain trace lines.
        qe::_qe_tracing = 0;
        EXPECT_EQ(r.diagnostics, c.expected) << "level " << c.level;
    }
}

// --- Hostile input -----------------------------------------------------------

TEST(SourceReader, AHundredMegabyteLineIsRejectedInOnePass) {
    // The string is 100 MiB against a limit of 32767 bytes, and the message must stay short and
    // the next entry readable.
    std::string text = "big|d, is1=";
    text.append(100u << 20, 'x');
    text += ",\nok|d, am,\n";
    read_result r = read(text);
    EXPECT_EQ(r.entries, "2 ok|d\n  am\n");
    EXPECT_EQ(r.diagnostics, "t.ti:1: error: string value too long (over 32767 bytes)\n");
    // With no comma the whole line is taken as the names field, far over its limit. Only the
    // number of errors is checked here, not the wording.
    std::string names(100u << 20, 'n');
    read_result n = read(names + "\n");
    EXPECT_EQ(n.entries, "");
    EXPECT_EQ(n.errors, 1);
}

// Every prefix of a source with every construct reads without a crash or a
// leak, and the counts agree with the lines written.
TEST(SourceReader, EveryTruncationReadsCleanly) {
    // The cuts fall inside numbers, escapes and names. After "cols#" the number has no digits,
    // which is an error; one byte later "cols#0" is valid and lacks just its separator.
    const std::string text =
        "# c\nvt|vt-a|d,\n\tam, cols#0x50, it#010, .bw,\n\tcup=\\E[%i%p1%d;%p2%dH, is1=\\0^?^[\\054\\,\\\\,\n"
        "\tXT, Cs=\\E]12;%p1%s\\007, kbs@, use=other,\nother|o, bel=^G,\n";
    for (size_t length = 0; length <= text.size(); ++length) {
        read_result r = read(text.substr(0, length));
        // Each report must fill exactly one line, so the newlines equal errors plus warnings. A
        // quoted control character printed raw, or a report written but not counted, would break
        // the equality. Tracing has to be off, as its lines are not counted.
        size_t lines = 0;
        for (char ch : r.diagnostics) lines += ch == '\n';
        EXPECT_EQ(lines, static_cast<size_t>(qe::last_read_counts().errors + qe::last_read_counts().warnings))
            << length;
    }
}

// Pseudo-random bytes drawn from the characters that matter to the syntax.
TEST(SourceReader, RandomTextNeverBreaksTheReader) {
    const char alphabet[] = "a|b,#=@.\\^\n\t 0x9E\r\001\377use";
    // A fixed seed makes every run produce the same texts, so a failure can be repeated.
    unsigned state = 12345;
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        // Lengths run from 0 to 199, each used 15 times over the 3000 rounds.
        size_t length = round % 200;
        for (size_t i = 0; i < length; ++i) {
            state = state * 1103515245u + 12345u;
            // The low bits of such a generator repeat after short periods, so the index is taken
            // from bit 16 upwards. The unsigned multiplication above wraps around by definition.
            text += alphabet[(state >> 16) % (sizeof alphabet)];  // the final NUL included
        }
        read_result r = read(text);
        size_t lines = 0;
        for (char ch : r.diagnostics) lines += ch == '\n';
        // Stops at the first failing text and prints it through shown(), so that its control bytes
        // can be read and the input rebuilt.
        ASSERT_EQ(lines, static_cast<size_t>(qe::last_read_counts().errors + qe::last_read_counts().warnings))
            << shown(text);
    }
}

}  // namespace

/*
 * Checks the source parser from two sides: whole sources go through the testkit's read, and one
 * hand-built entry text goes straight into parse_entry. The whole sources sit in two tables, one
 * for input that keeps its entries and one for faults that drop an entry, and a loop over each
 * table compares the resulting records, diagnostics and error count as exact text. A fault case is
 * read together with a good entry placed after it, which shows that dropping one entry leaves the
 * next intact. The direct test skips the line reader, so it can pick offsets and line numbers
 * itself and check how the two are matched.
 */
#include "source/source_fields.h"

#include <gtest/gtest.h>

#include <string>

#include "source_description.h"

namespace {

using testkit::read;
using testkit::read_result;

// One row of a table: a source and the exact text expected from reading it. Both tables share the
// type, but the error loop works out the expected entries itself instead of taking them from the
// row.
struct source_case {
    // Streamed into each expectation, since a failure inside the loop would otherwise not tell
    // which row it came from.
    const char *what;
    // A std::string because some rows hold NUL bytes. Those rows must pass their length
    // explicitly, as a plain literal would be cut at the first NUL.
    std::string source;
    // One header per entry, its starting line and names, then its capabilities indented by two
    // spaces. User-defined ones are marked "ext", use= references carry "@" and the line they were
    // written on, and unprintable bytes appear as octal, so a stored escape character reads \033.
    std::string entries;  // unused for the error cases
    // The complete diagnostics in the order they are reported; an empty string means that none may
    // appear.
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
    {"several entries on one line each, in file order", "a|first, am,\nb|second, bw,\nc, cr=\\r,\n",
     "1 a|first\n  am\n2 b|second\n  bw\n3 c\n  cr=\\015\n", ""},
    {"every backslash escape",
     "e|d, is1=\\E\\e\\n\\l\\r\\t\\b\\f\\s\\^\\\\\\,\\:\\0\\054\\333\\177\\001,\n",
     "1 e|d\n  is1=\\033\\033\\012\\012\\015\\011\\010\\014 ^\\134,:\\200,\\333\\177\\001\n", ""},
    {"caret forms", "e|d, is2=^A^a^[^\\^]^^^_^?^Z^z^1,\n",
     "1 e|d\n  is2=\\001\\001\\033\\034\\035\\036\\037\\177\\032\\032\\021\n", ""},
    {"a value-0 escape is stored as \\200", "e|d, is1=\\000^@,\n", "1 e|d\n  is1=\\200\\200\n",
     "t.ti:1: warning: ^@ is NUL, stored as \\200\n"},
    {"blanks inside a string are kept, a string may go on over lines",
     "e|d, is1= a b ,\n\tis2=first\n\tsecond,\n", "1 e|d\n  is1= a b \n  is2=firstsecond\n", ""},
    {"cancels of every type", "e|d, am@, cols@, cup@, XY@,\n",
     "1 e|d\n  am@\n  cols@\n  cup@\n  ext XY@\n",
     "t.ti:1: warning: unknown capability 'XY', stored as extended\n"},
    {"use= references, as written, with their lines and places",
     "e|d,\n\tam, use=base,\n\tcols#80,\n\tuse=other-Name, use=base,\n",
     "1 e|d\n  am\n  use=base @2\n  cols#80\n  use=other-Name @4\n  use=base @4\n", ""},
    {"commented-out capabilities are skipped whatever their value",
     "e|d, .am, .cols#zz, .cup=\\E[%d\\,%dH, ..bel=^, .kbs@, cr=\\r,\n", "1 e|d\n  cr=\\015\n", ""},
    {"extended capabilities of every type, reported once per name",
     "x|d, AX, U8#1, Cs=\\E]12;%p1%s\\007, kDC3=\\E[3;3~,\ny|d, AX, XT,\n",
     "1 x|d\n  ext AX\n  ext U8#1\n  ext Cs=\\033]12;%p1%s\\007\n  ext kDC3=\\033[3;3~\n"
     "2 y|d\n  ext AX\n  ext XT\n",
     "t.ti:1: warning: unknown capability 'AX', stored as extended\n"
     "t.ti:1: warning: unknown capability 'U8', stored as extended\n"
     "t.ti:1: warning: unknown capability 'Cs', stored as extended\n"
     "t.ti:1: warning: unknown capability 'kDC3', stored as extended\n"
     "t.ti:2: warning: unknown capability 'XT', stored as extended\n"},
    {"numbers at the limits", "n|d, cols#0, lines#2147483647, it#017777777777, pairs#0x7fffffff,\n",
     "1 n|d\n  cols#0\n  lines#2147483647\n  it#2147483647\n  pairs#2147483647\n", ""},
    {"carriage returns before the newlines, no newline at the end", "w|d,\r\n\tam,\r\n\tcols#80,",
     "1 w|d\n  am\n  cols#80\n", ""},
    {"a capability given twice: the first is kept", "e|d, cols#80, cols#90, am, am@, XT, XT=x,\n",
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
    {"a backslash at the end of the text and at the end of a line", "e|d, is1=ab\\\n\tcd, is2=x\\",
     "1 e|d\n  is1=abcd\n  is2=x\n",
     "t.ti:1: warning: backslash at the end of a string, dropped\n"
     "t.ti:2: warning: backslash at the end of a string, dropped\n"
     "t.ti:2: warning: missing separator at the end of the entry\n"},
    {"a caret at the end of the text", "e|d, is1=x^", "1 e|d\n  is1=x^\n",
     "t.ti:1: warning: caret at the end of a string, kept as '^'\n"
     "t.ti:1: warning: missing separator at the end of the entry\n"},
    {"NUL bytes in a string and after an escape",
     std::string("e|d, is1=a\0b\\\0c,\n", sizeof "e|d, is1=a\0b\\\0c,\n" - 1),
     "1 e|d\n  is1=a\\200b\\200c\n",
     "t.ti:1: warning: NUL byte in a string, stored as \\200\n"
     "t.ti:1: warning: NUL byte in a string, stored as \\200\n"},
    {"the longest names field", "n|" + std::string(510, 'd') + ",\n",
     "1 n|" + std::string(510, 'd') + "\n", ""},
    {"an empty description", "e|, am,\n", "1 e|\n  am\n",
     "t.ti:1: warning: empty description in 'e|'\n"},
    {"empty fields are ignored", "e|d,, am, ,\n", "1 e|d\n  am\n", ""},
};

// Numbers are compared after decoding, so the base must have been recognised: it#010 is expected
// as 8, lines#0x18 as 24 and it#017777777777 as 2147483647, the largest value allowed.
TEST(SourceFields, ReadsRecordsAndReportsWarnings) {
    for (const source_case &c : CASES) {
        // A separate read per row restarts line numbers at 1 and forgets the unknown names already
        // warned about. Two rows use XT and both expect its warning, which a shared read would
        // give only once.
        read_result r = read(c.source);
        EXPECT_EQ(r.entries, c.entries) << c.what;
        // Order counts as well as wording: for "XT, XT=x" the unknown-name warning comes before
        // the one about the name given twice.
        EXPECT_EQ(r.diagnostics, c.diagnostics) << c.what;
        // Warnings must not count as errors, even in rows that expect several of them.
        EXPECT_EQ(r.errors, 0) << c.what;
    }
}

// Starts in the first column, because that is what ends the faulty entry before it and begins a
// new one. It uses only a standard capability with its proper type and separators, so it adds no
// diagnostics of its own.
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
    {"byte outside ASCII in the only name", "caf\351,\n", "",
     "t.ti:1: error: malformed name 'caf\\351'\n"},
    {"NUL in the names", std::string("a\0b|d,\n", 7), "",
     "t.ti:1: error: NUL byte in the names field 'a^@b|d'\n"},
    {"names field too long", std::string(100, 'n') + "|" + std::string(412, 'd') + ",\n", "",
     "t.ti:1: error: names field too long (513 bytes, at most 512): "
     "'nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn...'\n"},
    {"capability without a name", "e|d,\n\t=x,\n", "",
     "t.ti:2: error: capability without a name before '='\n"},
    {"cancel without a name", "e|d, @,\n", "",
     "t.ti:1: error: capability without a name before '@'\n"},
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

TEST(SourceFields, ErrorsDropTheEntryAndReadingGoesOn) {
    for (const source_case &c : ERRORS) {
        // The row's source has to end in a newline; without it the good entry would run on as part
        // of the faulty line and never be read as an entry.
        read_result r = read(c.source + GOOD_NEXT);
        int next_line = 1;
        for (char ch : c.source) next_line += ch == '\n';
        // Nothing of the faulty entry may remain, not even capabilities that were fine before the
        // fault, such as the am in "am, cols=80".
        EXPECT_EQ(r.entries, std::to_string(next_line) + " ok|next entry\n  am\n") << c.what;
        EXPECT_EQ(r.diagnostics, c.diagnostics) << c.what;
        // Exactly one error, so a dropped entry is reported once and the good one after it adds
        // none.
        EXPECT_EQ(r.errors, 1) << c.what;
    }
}

// The parser over a hand-made entry text: joins drop out of values and
// every field gets the line it started on.
TEST(SourceFields, ParsesAJoinedEntryText) {
    qe::entry_text e;
    // Offsets in the joined text: names at 0 to 3, a join at 4, "is1=ab" at 5 to 10, a join at 11,
    // "cd, use=y," at 12 to 21, a join at 22 and "am" at 23 and 24. The first piece is made a
    // std::string because SOURCE_JOIN is a single character, and adding that to a literal would
    // move a pointer instead of joining text.
    e.text = std::string("x|d,") + qe::SOURCE_JOIN + "is1=ab" + qe::SOURCE_JOIN + "cd, use=y," +
             qe::SOURCE_JOIN + "am";
    // Each offset points just past a join, as the reader records it. The line numbers start at 7
    // and skip 8 and 11, as they would around comments or blank lines, so counting joins cannot
    // give the right answer.
    e.lines = {{0, 7}, {5, 9}, {12, 10}, {23, 12}};
    EXPECT_EQ(e.line_at(0), 7);
    EXPECT_EQ(e.line_at(4), 7);  // the join after the names
    EXPECT_EQ(e.line_at(5), 9);
    EXPECT_EQ(e.line_at(11), 9);  // a join belongs to the line it ends
    EXPECT_EQ(e.line_at(12), 10);
    EXPECT_EQ(e.line_at(23), 12);
    // Past the 25 bytes of text the last line is still the answer, so a fault found at the end of
    // the entry has a line to name.
    EXPECT_EQ(e.line_at(99), 12);

    qe::source_entry out;
    qe::parse_scratch scratch;
    std::string diagnostics;
    qe::source_report report;
    report.file_name = "p";
    // The string is handed over as the sink's context and filled during the parse, so it must
    // outlive the calls that report through it.
    report.sink = qe::diagnostic_sink{testkit::append_diagnostic, &diagnostics};
    // Stops the test on failure, since an entry that parse_entry rejects is meant to be dropped
    // and its contents are not worth comparing.
    ASSERT_TRUE(qe::parse_entry(e, &out, scratch, report));
    EXPECT_EQ(testkit::describe(out), "0 x|d\n  is1=abcd\n  use=y @10\n  am\n");
    // Only the missing comma after "am" is reported. The join inside is1 is part of a value, and
    // the other two follow a comma, so none of them counts as a missing separator.
    EXPECT_EQ(diagnostics, "p:12: warning: missing separator at the end of the entry\n");
    EXPECT_EQ(report.counts.warnings, 1);
}

}  // namespace

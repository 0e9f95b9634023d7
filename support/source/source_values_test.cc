/*
 * Checks both decoders against tables of inputs, with one loop per table, and then a string decode
 * that starts in the middle of a text. Outputs are preset to marker values, so a row that fails to
 * decode also shows that the decoder left them alone. Notes are flattened to text, which compares
 * their order, offset, severity and wording in one go.
 */
#include "source/source_values.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using qe::number_status;

// One input and its expected outcome. The value of a row that is not ok is a filler that the test
// does not compare.
struct number_case {
    const char *digits;
    number_status status;
    int value;  // when ok
};

// The largest value appears in decimal, octal and hexadecimal, and so does the number one above
// it, which pins the bound in each base. Signs are malformed because the decoder takes digits
// alone.
const number_case NUMBER_CASES[] = {
    {"80", number_status::ok, 80},
    {"0", number_status::ok, 0},
    {"010", number_status::ok, 8},
    {"0x18", number_status::ok, 24},
    {"0X1f", number_status::ok, 31},
    {"0xFF", number_status::ok, 255},
    {"2147483647", number_status::ok, 2147483647},
    {"017777777777", number_status::ok, 2147483647},
    {"0x7fffffff", number_status::ok, 2147483647},
    {"", number_status::malformed, 0},
    {"0x", number_status::malformed, 0},
    {"08", number_status::malformed, 0},
    {"12a", number_status::malformed, 0},
    {"0xg", number_status::malformed, 0},
    {"-1", number_status::malformed, 0},
    {"+1", number_status::malformed, 0},
    {"2147483648", number_status::out_of_range, 0},
    {"0x80000000", number_status::out_of_range, 0},
    {"020000000000", number_status::out_of_range, 0},
    // The range is checked digit by digit, before a later stray character.
    {"99999999999x", number_status::out_of_range, 0},
};

TEST(SourceValues, NumbersInEachBaseAndTheirFaults) {
    for (const number_case &c : NUMBER_CASES) {
        SCOPED_TRACE(c.digits);
        // No row decodes to a negative number, so finding -12345 afterwards proves that nothing
        // was written.
        int value = -12345;
        EXPECT_EQ(qe::decode_number(c.digits, std::string(c.digits).size(), &value), c.status);
        EXPECT_EQ(value, c.status == number_status::ok ? c.value : -12345);
    }
}

// The text is a std::string because some rows hold NUL bytes, which must be built with an explicit
// length to survive.
struct string_case {
    const char *what;
    std::string text;  // the value starts at 0
    bool quiet;
    bool ok;
    std::string value;  // when ok
    size_t end;         // when ok
    const char *notes;  // "OFFSET w|e MESSAGE\n" each
};

// Backslashes are doubled for C++, so the row of named escapes holds 13 two-character escapes and
// ends at 26. An expected value is split in two where a hex escape would otherwise swallow the b
// after it. The rows of 32767 and 32768 bytes sit on either side of the length bound, and the
// quiet row of 40000 passes it without an error.
const string_case STRING_CASES[] = {
    {"plain bytes up to the comma", "abc,def", false, true, "abc", 3, ""},
    {"up to the end of the text", "abc", false, true, "abc", 3, ""},
    {"an empty value", ",", false, true, "", 0, ""},
    {"joins are dropped", "ab\ncd,", false, true, "abcd", 5, ""},
    {"every named escape", "\\E\\e\\n\\l\\r\\t\\b\\f\\s\\^\\\\\\,\\:", false, true,
     "\033\033\n\n\r\t\b\f ^\\,:", 26, ""},
    {"octal escapes, \\0 and \\000 stored as \\200", "\\054\\333\\177\\0\\000", false, true,
     "\x2c\xdb\x7f\x80\x80", 18, ""},
    {"caret forms", "^A^a^[^?^_", false, true, "\x01\x01\x1b\x7f\x1f", 10, ""},
    {"^@ is NUL", "x^@", false, true, "x\x80", 3, "1 w ^@ is NUL, stored as \\200\n"},
    {"a NUL byte", std::string("a\0b", 3), false, true,
     "a\x80"
     "b",
     3, "1 w NUL byte in a string, stored as \\200\n"},
    {"a backslash before a NUL byte", std::string("\\\0", 2), false, true, "\x80", 2,
     "0 w NUL byte in a string, stored as \\200\n"},
    {"a caret at the end", "ab^", false, true, "ab^", 3,
     "2 w caret at the end of a string, kept as '^'\n"},
    {"a caret before the comma", "^,", false, true, "^", 1,
     "0 w caret at the end of a string, kept as '^'\n"},
    {"a caret before a blank", "^ x", false, true, "^ x", 3,
     "0 w bad caret escape '^ ', kept as '^'\n"},
    {"a caret before a control character", "^\x01", false, true, "^\x01", 2,
     "0 w bad caret escape '^^A', kept as '^'\n"},
    {"a backslash at the end", "ab\\", false, true, "ab", 3,
     "2 w backslash at the end of a string, dropped\n"},
    {"a backslash before a join", "a\\\nb", false, true, "ab", 4,
     "1 w backslash at the end of a string, dropped\n"},
    {"an unknown escape keeps its character", "\\q\\\x1b", false, true, "q\x1b", 4,
     "0 w unknown escape '\\q', kept as 'q'\n2 w unknown escape '\\^[', kept as '^['\n"},
    {"short octal escapes", "\\1,\\12x", false, true, "\x01", 2,
     "1 w octal escape \\1 has fewer than three digits\n"},
    {"a short octal escape before a non-digit", "\\12x", false, true, "\x0ax", 4,
     "1 w octal escape \\12 has fewer than three digits\n"},
    {"an octal escape out of range", "ab\\400", false, false, "", 0,
     "3 e octal escape \\400 out of range\n"},
    {"warnings before the error are kept in order", "\\q\\777", false, false, "", 0,
     "0 w unknown escape '\\q', kept as 'q'\n3 e octal escape \\777 out of range\n"},
    {"quiet: no notes, an octal escape out of range skipped", "\\q\\777x", true, true, "qx", 7, ""},
    {"a value of the longest length", std::string(32767, 'a'), false, true, std::string(32767, 'a'),
     32767, ""},
    {"a value one byte too long", std::string(32768, 'a') + ",", false, false, "", 0,
     "0 e string value too long (over 32767 bytes)\n"},
    {"quiet: a long value is only measured", std::string(40000, 'a') + ",b", true, true,
     std::string(40000, 'a'), 40000, ""},
};

TEST(SourceValues, StringsTheirEscapesAndNotes) {
    for (const string_case &c : STRING_CASES) {
        SCOPED_TRACE(c.what);
        std::string value;
        // No successful row ends at 12345, so the marker cannot be mistaken for a result.
        size_t end = 12345;
        std::vector<qe::value_note> notes;
        // Passes the size along with the data, so a NUL byte inside the text does not cut it
        // short.
        bool ok = qe::decode_string(c.text.data(), c.text.size(), 0, c.quiet, &value, &end, &notes);
        EXPECT_EQ(ok, c.ok);
        if (c.ok) {
            EXPECT_EQ(value, c.value);
            EXPECT_EQ(end, c.end);
        } else {
            // The value is not compared after an error, as it may hold a decoded beginning, such
            // as "ab" for the row with \400.
            EXPECT_EQ(end, 12345u);
        }
        std::string shown;
        for (const qe::value_note &n : notes) {
            // Offsets count from the start of the text. In the row \q\777 the warning is at 0, its
            // backslash, but the octal error is at 3, the first digit and not the backslash at 2.
            shown += std::to_string(n.offset) + (n.error ? " e " : " w ") + n.message + "\n";
        }
        EXPECT_EQ(shown, c.notes);
    }
}

TEST(SourceValues, DecodingStartsWhereAskedAndAppends) {
    const std::string text = "cup=\\E[%i%p1%d;%p2%dH, bel=^G,";
    // The preset text must still be in front afterwards, since the decoder appends.
    std::string value = "kept:";
    size_t end = 0;
    std::vector<qe::value_note> notes;
    // Offset 4 is the first character after "cup=".
    ASSERT_TRUE(qe::decode_string(text.data(), text.size(), 4, false, &value, &end, &notes));
    EXPECT_EQ(value, "kept:\033[%i%p1%d;%p2%dH");
    // The end is an offset into the whole text, 21 here, and not a length counted from the start
    // offset.
    EXPECT_EQ(end, text.find(','));
    // The % sequences are plain characters to the decoder, so they raise no notes.
    EXPECT_TRUE(notes.empty());
}

}  // namespace

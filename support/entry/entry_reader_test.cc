/*
 * Checks the readers of compiled terminfo entries from bytes and from files: good entries must
 * decode to the expected record, and damaged ones must be refused with the record left empty. Many
 * tests take a default raw_entry, change a few fields, turn it into bytes with bytes_of and read
 * it back. The full reader is compared with records built by hand; the names and number readers
 * are then compared with the full reader on the same input. Records are often filled with
 * dumb_record before a call, so that anything the reader fails to clear shows up.
 */
#include "entry/entry_reader.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

#include "entry_samples.h"
#include "entry_writer.h"
#include "temp_dir.h"

namespace {

using qe::cap_type;
using qe::termtype;
using qe::value_state;
using testkit::bytes_of;
using testkit::expected_base_record;
using testkit::raw_entry;

// The data() pointer of a std::string is not null even when the string is empty, so this wrapper
// passes empty input as a valid pointer with size 0. Tests of a null pointer have to call
// qe::read_entry_bytes directly.
int read_bytes(const std::string &bytes, termtype &record) {
    return qe::read_entry_bytes(reinterpret_cast<const unsigned char *>(bytes.data()), bytes.size(),
                                &record);
}

// Takes the same arguments as read_bytes, so one byte string can be put through both readers and
// the results compared.
int read_names(const std::string &bytes, termtype &record) {
    return qe::read_entry_bytes_names(reinterpret_cast<const unsigned char *>(bytes.data()),
                                      bytes.size(), &record);
}

// A record as the names reader leaves it: the names and nothing else.
bool holds_only_names(const termtype &t, const std::string &names) {
    // The vectors must be truly empty, not filled with absent values: a record whose numbers are
    // all -1 fails this check, although it holds no capability.
    return t.names == names && t.booleans.empty() && t.numbers.empty() && t.strings.empty() &&
           t.extended.empty();
}

// The names reader gives the full reader's result for the bytes, and on
// success the same names with nothing decoded besides.
void expect_names_reader_agrees(const std::string &bytes, const std::string &label) {
    // The full reader's result is the yardstick, so the check works for good and bad bytes alike.
    // It says nothing about whether the full reader is right; the tests that compare whole records
    // cover that.
    termtype full;
    const int expected = read_bytes(bytes, full);
    // Starting from a filled record shows that the reader clears booleans, numbers, strings and
    // extended capabilities itself instead of relying on a fresh record.
    termtype names_only = testkit::dumb_record();  // whatever it held must go
    EXPECT_EQ(read_names(bytes, names_only), expected) << label;
    if (expected > 0) {
        EXPECT_TRUE(holds_only_names(names_only, full.names)) << label;
    } else {
        EXPECT_TRUE(testkit::is_empty_record(names_only)) << label;
    }
}

TEST(EntryReader, ReadsAHandWrittenLegacyEntry) {
    termtype record;
    // A fatal assertion, because comparing the fields of a record that was not read would only add
    // noise.
    ASSERT_EQ(read_bytes(testkit::dumb_entry_bytes(), record), 1);
    // first_difference returns an empty string for equal records; otherwise its text lands in the
    // failure message.
    EXPECT_EQ(testkit::first_difference(record, testkit::dumb_record()), "");
}

TEST(EntryReader, ReadsTheExtendedSectionOfBothFormats) {
    raw_entry legacy;
    termtype record;
    ASSERT_EQ(read_bytes(bytes_of(legacy), record), 1);
    EXPECT_EQ(testkit::first_difference(record, expected_base_record()), "");

    // The same record object is read into again, so the second comparison also shows that nothing
    // of the legacy entry survives the wide one.
    raw_entry wide;
    wide.magic = qe::NUMBER32_MAGIC;
    // The wide format stores numbers in 32 bits: 65536 and 2147483647 do not fit a signed 16-bit
    // field. The negative values keep their meaning at this width, -1 for absent and -2 for
    // cancelled.
    wide.numbers = {80, -1, 24, -2, 65536, 2147483647};
    wide.extended.numbers = {100000};
    termtype expected = expected_base_record();
    expected.numbers[3] = qe::NUMBER_CANCELLED;
    expected.numbers[4] = 65536;
    expected.numbers[5] = 2147483647;
    // Extended capabilities are listed booleans first, then numbers, then strings. With one
    // boolean in the base entry, the only number is therefore at index 1.
    expected.extended[1].number = 100000;
    ASSERT_EQ(read_bytes(bytes_of(wide), record), 1);
    EXPECT_EQ(testkit::first_difference(record, expected), "");
}

// One tolerated oddity: change alters a default raw_entry before it is serialized, and expect
// makes the matching change to the record the reader should give. An expect that does nothing
// states that the oddity must not be visible in the result.
struct lenient_case {
    const char *what;
    std::function<void(raw_entry &)> change;
    std::function<void(termtype &)> expect;  // applied to the base record
};

// Oddities older or newer writers produce, or that do no harm: read, not refused.
TEST(EntryReader, IsLenientOnFormat) {
    // clang-format off
    const lenient_case cases[] = {
        {"more standard capabilities than the library knows",
         [](raw_entry &e) {
             // Three booleans more than the record has room for. The reader has to step over all
             // of them in the bytes to find the numbers, yet keep only the first
             // STANDARD_BOOLEANS.
             e.booleans = std::string(qe::STANDARD_BOOLEANS, '\0') + "\1\1\1";
             // The line above cleared every standard boolean, so the one that is set in the base
             // record is set again to match it.
             e.booleans[1] = 1;
             e.numbers.resize(qe::STANDARD_NUMBERS + 4, 7);
             // The added offsets are all 0, and offset 0 is the first string of the table, the
             // bell character. Many capabilities may share one standard string, unlike extended
             // values.
             e.offsets.resize(qe::STANDARD_STRINGS + 5, 0);
         },
         [](termtype &t) {
             // The default entry has three numbers and three string offsets, which resize keeps,
             // so the filler values begin at index 3. The surplus 4 numbers and 5 strings appear
             // nowhere in the record.
             for (int i = 3; i < qe::STANDARD_NUMBERS; ++i) t.numbers[static_cast<size_t>(i)] = 7;
             for (int i = 3; i < qe::STANDARD_STRINGS; ++i) t.strings[static_cast<size_t>(i)] = {value_state::present, "\a"};
         }},
        {"fewer capabilities than the library knows",
         [](raw_entry &e) {
             // Values an entry leaves out at the end of a section read as absent, just as if they
             // had been stored as absent.
             e.booleans = "";
             e.numbers = {};
             // One absent offset is kept because an entry with a string table but no string
             // offsets at all is refused; bad_cases has that case.
             e.offsets = {-1};
         },
         [](termtype &t) {
             t.booleans[1] = 0;
             t.numbers[0] = t.numbers[2] = -1;
             t.strings[1] = t.strings[2] = {};
         }},
        {"cancelled values",
         [](raw_entry &e) {
             // The byte 0xFE is -2 as a signed char, the cancelled mark that numbers and string
             // offsets also use.
             e.booleans[0] = static_cast<char>(0xFE);
             e.numbers[1] = -2;
             e.offsets[0] = -2;
         },
         [](termtype &t) {
             t.booleans[0] = qe::BOOLEAN_CANCELLED;
             t.numbers[1] = qe::NUMBER_CANCELLED;
             // Only the state changes, since this capability has no text in the base record.
             t.strings[0].state = value_state::cancelled;
         }},
        {"illegal values read as absent",
         [](raw_entry &e) {
             // Of the out-of-range values only -2 means cancelled. A boolean of 2, a number of -3
             // and an offset of -7 mean nothing, so they fall back to absent and do not spoil the
             // rest of the entry.
             e.booleans[1] = 2;
             e.numbers[0] = -3;
             e.offsets[1] = -7;
         },
         [](termtype &t) {
             t.booleans[1] = 0;
             t.numbers[0] = -1;
             t.strings[1] = {};
         }},
        {"a names field of the largest size",
         [](raw_entry &e) { e.names = "t|" + std::string(qe::MAX_NAMES_SIZE - 3, 'd') + '\0'; },
         [](termtype &t) { t.names = "t|" + std::string(qe::MAX_NAMES_SIZE - 3, 'd'); }},
        {"values not in name order, names after the furthest value",
         [](raw_entry &e) {
             // The two values are swapped in the table. The string literal holds embedded NULs, so
             // its length is given: 4 bytes for the first value, 5 for the second and 15 for the
             // four names make 24.
             e.extended.table = std::string("\033[Z\0\033[3J\0AX\0U8\0E3\0kcbt2\0", 24);
             // E3 still gets its own text from offset 4 and kcbt2 from offset 0. The names start
             // after the value that ends last, at 4 + 5 = 9, not after the value listed last,
             // which ends at 4.
             e.extended.value_offsets = {4, 0};
         },
         [](termtype &) {}},
        {"names in no order",
         [](raw_entry &e) { e.extended.name_offsets = {0, 3, 9, 6}; },
         [](termtype &t) { std::swap(t.extended[2].name, t.extended[3].name); }},
        {"an absent extended string",
         [](raw_entry &e) {
             // Without the 4-byte value of kcbt2 the table shrinks from 24 to 20 bytes, and the
             // names begin at offset 5.
             e.extended.table = std::string("\033[3J\0AX\0U8\0E3\0kcbt2\0", 20);
             e.extended.value_offsets = {0, -1};
             // The fourth field counts the strings in the table, here 1 value and 4 names. With
             // both values present it is 6.
             e.extended.header = {1, 1, 2, 5, 20};  // the absent value is not in the table
         },
         [](termtype &t) { t.extended[3].str = {}; }},
        {"bytes after the extended table", [](raw_entry &e) { e.trailer = "later"; }, [](termtype &) {}},
        {"an extended section without capabilities or table",
         [](raw_entry &e) { e.extended = {{0, 0, 0, 0, 0}, "", {}, {}, {}, ""}; },
         [](termtype &t) { t.extended.clear(); }},
        {"bytes after the string table's last NUL, where no string starts",
         [](raw_entry &e) { e.table = std::string("\a\0\r\0zz", 6); }, [](termtype &) {}},
        {"no extended section after an odd standard part, only its pad byte",
         [](raw_entry &e) {
             // Without an extended section the trailer follows the standard part directly, so its
             // single byte can only be a pad byte.
             e.with_extended = false;
             // A fifth table byte makes the standard part 12 + 7 + 2 + 1 pad + 6 + 6 + 5 = 39
             // bytes long. As 39 is odd, one more byte brings it to an even length and is
             // accepted, while a single byte after an even end is refused as a cut header.
             e.table = std::string("\a\0\r\0\0", 5);
             e.trailer = std::string(1, '\0');
         },
         [](termtype &t) { t.extended.clear(); }},
    };
    // clang-format on
    for (const lenient_case &c : cases) {
        // Each case gets a fresh entry and a fresh expected record, so changes do not add up from
        // one case to the next.
        raw_entry raw;
        c.change(raw);
        termtype expected = expected_base_record();
        c.expect(expected);
        termtype record;
        EXPECT_EQ(read_bytes(bytes_of(raw), record), 1) << c.what;
        EXPECT_EQ(testkit::first_difference(record, expected), "") << c.what;
        // The names reader has to be as lenient as the full one; otherwise an entry could be
        // readable but missing wherever only names are read.
        termtype names_only;
        EXPECT_EQ(read_names(bytes_of(raw), names_only), 1) << c.what;
        EXPECT_TRUE(holds_only_names(names_only, expected.names)) << c.what;
    }
}

// Numbers start at an even offset, so the reader goes from the last boolean at offset 20 to the
// first number at offset 22. The byte between them carries no data, and an entry must not be
// refused for what it contains.
TEST(EntryReader, PadByteValueIsIgnored) {
    raw_entry raw;  // 12 + 7 + 2 is odd: the pad byte sits at offset 21
    std::string bytes = bytes_of(raw);
    bytes[21] = 'x';
    termtype record;
    ASSERT_EQ(read_bytes(bytes, record), 1);
    EXPECT_EQ(testkit::first_difference(record, expected_base_record()), "");
}

// One kind of damage to a default raw_entry. There is no expected record, because a refused entry
// always has to leave an empty one. The label is a std::string since some labels are built at run
// time.
struct bad_case {
    std::string what;
    std::function<void(raw_entry &)> change;
};

// Shared by the tests of the full reader and the names reader, so a case added here is checked
// against both. The extended headers are variations of the good {1, 1, 2, 6, 24}: one boolean, one
// number, two strings, 2 values plus 4 names in the table, and 24 table bytes. The names start at
// 9, so a value at offset 20, inside "kcbt2", ends at 24 and leaves no room for names. Name offset
// 2 is the NUL that ends "AX", hence an empty name.
std::vector<bad_case> bad_cases() {
    // clang-format off
    std::vector<bad_case> cases = {
        {"screen dump magic 0433", [](raw_entry &e) { e.magic = 0433; }},
        {"screen dump magic 0435", [](raw_entry &e) { e.magic = 0435; }},
        {"byte-swapped magic", [](raw_entry &e) { e.magic = 0x1A01; }},
        {"zero magic", [](raw_entry &e) { e.magic = 0; }},
        {"names size 0", [](raw_entry &e) { e.names_size = 0; }},
        {"negative names size", [](raw_entry &e) { e.names_size = -1; }},
        {"names over the limit",
         [](raw_entry &e) { e.names = "t|" + std::string(qe::MAX_NAMES_SIZE - 2, 'd') + '\0'; }},
        {"names without their NUL", [](raw_entry &e) { e.names = "t|test"; }},
        {"names with an early NUL", [](raw_entry &e) { e.names = std::string("t\0|test\0", 8); }},
        {"empty primary name", [](raw_entry &e) { e.names = std::string("|test\0", 6); }},
        {"empty names", [](raw_entry &e) { e.names = std::string(1, '\0'); }},
        {"negative boolean count", [](raw_entry &e) { e.boolean_count = -1; }},
        {"negative number count", [](raw_entry &e) { e.number_count = -1; }},
        {"negative string count", [](raw_entry &e) { e.string_count = -1; }},
        {"negative table size", [](raw_entry &e) { e.table_size = -1; }},
        {"boolean count past the end", [](raw_entry &e) { e.boolean_count = 30000; }},
        {"number count past the end", [](raw_entry &e) { e.number_count = 1000; }},
        {"string count past the end", [](raw_entry &e) { e.string_count = 1000; }},
        {"table size past the end", [](raw_entry &e) {
             // The extended section is dropped because its bytes would otherwise fill the gap: the
             // table would then reach into them instead of past the end of the entry.
             e.with_extended = false;
             e.table_size = 5;
         }},
        {"string offset at the table's end", [](raw_entry &e) { e.offsets[2] = 4; }},
        {"string offset far past the table", [](raw_entry &e) { e.offsets[2] = 30000; }},
        {"unterminated string", [](raw_entry &e) { e.table = std::string("\a\0\r\r", 4); }},
        {"string offset past the table's last NUL", [](raw_entry &e) {
             // The same table is accepted in the lenient cases. What makes it bad here is a string
             // that starts at offset 4, in the "zz" that no NUL ends.
             e.table = std::string("\a\0\r\0zz", 6);
             e.offsets[2] = 4;
         }},
        {"a string table without string offsets", [](raw_entry &e) { e.offsets = {}; }},
        {"table too small for its strings", [](raw_entry &e) {
             // With size 3 the table ends right after the carriage return at offset 2, so that
             // string loses its NUL. The extended section is left out to keep the fault in the
             // table alone.
             e.with_extended = false;
             e.table_size = 3;
         }},
        {"negative extended boolean count", [](raw_entry &e) { e.extended.header = {-1, 1, 2, 6, 24}; }},
        {"negative extended number count", [](raw_entry &e) { e.extended.header = {1, -1, 2, 6, 24}; }},
        {"negative extended string count", [](raw_entry &e) { e.extended.header = {1, 1, -1, 6, 24}; }},
        {"negative extended table size", [](raw_entry &e) { e.extended.header = {1, 1, 2, 6, -1}; }},
        {"extended counts past the end", [](raw_entry &e) { e.extended.header = {1, 1, 200, 6, 24}; }},
        {"extended table past the end", [](raw_entry &e) { e.extended.header = {1, 1, 2, 6, 25}; }},
        {"extended table cutting its last name", [](raw_entry &e) { e.extended.header = {1, 1, 2, 6, 23}; }},
        // The library walks that many strings and runs past the table.
        {"a string count field past the strings the table holds",
         [](raw_entry &e) { e.extended.header = {1, 1, 2, 7, 24}; }},
        {"a negative string count field", [](raw_entry &e) { e.extended.header = {1, 1, 2, -1, 24}; }},
        {"a string count field below the strings present",
         [](raw_entry &e) { e.extended.header = {1, 1, 2, 5, 24}; }},
        {"two values sharing one string", [](raw_entry &e) { e.extended.value_offsets = {0, 0}; }},
        // The library finds the names at the sum of the values' lengths: one
        // byte further on here, and past the table when more is shared.
        {"a value inside a string no value starts",
         [](raw_entry &e) { e.extended.value_offsets = {1, 5}; }},
        // The library frees such a table twice when it lets the
        // description go, as setupterm itself does for a generic type.
        {"an extended table without extended capabilities",
         [](raw_entry &e) {
             e.extended = {{0, 0, 0, 0, 2}, "", {}, {}, {}, std::string("\0\0", 2)};
         }},
        {"an extended table of one byte without extended capabilities",
         [](raw_entry &e) { e.extended = {{0, 0, 0, 0, 1}, "", {}, {}, {}, "x"}; }},
        {"extended value offset past the table", [](raw_entry &e) { e.extended.value_offsets = {0, 24}; }},
        {"names pushed past the table by a value", [](raw_entry &e) { e.extended.value_offsets = {0, 20}; }},
        {"negative extended name offset", [](raw_entry &e) { e.extended.name_offsets = {0, -1, 6, 9}; }},
        {"extended name offset past the table", [](raw_entry &e) { e.extended.name_offsets = {0, 3, 6, 100}; }},
        {"duplicate extended names", [](raw_entry &e) { e.extended.name_offsets = {0, 3, 6, 6}; }},
        {"a string named as a boolean", [](raw_entry &e) { e.extended.name_offsets = {0, 3, 0, 9}; }},
        {"a name given twice, the names in no order", [](raw_entry &e) { e.extended.name_offsets = {0, 3, 9, 0}; }},
        {"empty extended name", [](raw_entry &e) { e.extended.name_offsets = {0, 3, 6, 2}; }},
        {"entry over the size cap", [](raw_entry &e) { e.trailer = std::string(qe::MAX_ENTRY_SIZE, 'x'); }},
    };
    // clang-format on
    // 1 to 9 stray bytes after the standard part: a cut extended header.
    for (int stray = 1; stray < static_cast<int>(qe::EXT_HEADER_SIZE); ++stray) {
        // The default standard part is 38 bytes long. That is even, so no pad byte is due and even
        // one stray byte counts as the start of an extended header that is too short.
        cases.push_back(
            {std::to_string(stray) + " stray bytes after the standard part", [stray](raw_entry &e) {
                 // The count is captured by value because the lambda runs long after this loop has
                 // ended; a reference to the loop variable would dangle.
                 e.with_extended = false;
                 e.trailer = std::string(static_cast<size_t>(stray), '\1');
             }});
    }
    return cases;
}

TEST(EntryReader, RejectsBadHeadersAndSections) {
    termtype base;
    // If the unchanged entry were refused, every case below would pass for the wrong reason, so
    // the test stops here in that event.
    ASSERT_EQ(read_bytes(bytes_of(raw_entry{}), base), 1) << "the base entry is good";
    for (const bad_case &c : bad_cases()) {
        raw_entry raw;
        c.change(raw);
        termtype record = testkit::dumb_record();  // must come back empty
        // The cases accept any result of 0 or less, so a change in which failure code is returned
        // does not break them. An entry taken as good does.
        EXPECT_LE(read_bytes(bytes_of(raw), record), 0) << c.what;
        EXPECT_TRUE(testkit::is_empty_record(record)) << c.what;
    }
}

TEST(EntryReader, RejectsHeadersTooShort) {
    const std::string full = bytes_of(raw_entry{});
    // Sizes 0 to 11, each one short of a full header. Here the exact code matters: bytes that were
    // available but too few are malformed, not unreadable.
    for (size_t size = 0; size < qe::HEADER_SIZE; ++size) {
        termtype record = testkit::dumb_record();
        EXPECT_EQ(read_bytes(full.substr(0, size), record), qe::ENTRY_MALFORMED) << size;
        EXPECT_TRUE(testkit::is_empty_record(record)) << size;
    }
    termtype record;
    // A null pointer with size 0 is handled like empty input, and the record is still given.
    EXPECT_EQ(qe::read_entry_bytes(nullptr, 0, &record), qe::ENTRY_MALFORMED);
    // Good bytes with no record to fill must give a failure result, not a crash.
    EXPECT_LE(qe::read_entry_bytes(reinterpret_cast<const unsigned char *>(full.data()),
                                   full.size(), nullptr),
              0);
}

// The names reader checks an entry exactly as the full reader does: it
// refuses every malformed entry the full reader refuses.
TEST(EntryNamesReader, RejectsWhatTheFullReaderRejects) {
    // Result and record are checked directly first, then against the full reader. The direct check
    // keeps the test meaningful even if both readers were wrong in the same way.
    for (const bad_case &c : bad_cases()) {
        raw_entry raw;
        c.change(raw);
        const std::string bytes = bytes_of(raw);
        termtype record = testkit::dumb_record();
        EXPECT_LE(read_names(bytes, record), 0) << c.what;
        EXPECT_TRUE(testkit::is_empty_record(record)) << c.what;
        expect_names_reader_agrees(bytes, c.what);
    }
    const std::string full = bytes_of(raw_entry{});
    // The size check has to come before any header field is read, for this reader as for the full
    // one.
    for (size_t size = 0; size < qe::HEADER_SIZE; ++size) {
        termtype record = testkit::dumb_record();
        EXPECT_EQ(read_names(full.substr(0, size), record), qe::ENTRY_MALFORMED) << size;
        EXPECT_TRUE(testkit::is_empty_record(record)) << size;
    }
    termtype record;
    EXPECT_EQ(qe::read_entry_bytes_names(nullptr, 0, &record), qe::ENTRY_MALFORMED);
    EXPECT_LE(qe::read_entry_bytes_names(reinterpret_cast<const unsigned char *>(full.data()),
                                         full.size(), nullptr),
              0);
}

TEST(EntryNamesReader, AcceptsWhatTheFullReaderAccepts) {
    termtype record;
    // Exact names are given here instead of a comparison with the full reader, so an error common
    // to both would still be noticed.
    ASSERT_EQ(read_names(testkit::dumb_entry_bytes(), record), 1);
    EXPECT_TRUE(holds_only_names(record, "dumb|80-column dumb tty"));
    ASSERT_EQ(read_names(bytes_of(raw_entry{}), record), 1);
    EXPECT_TRUE(holds_only_names(record, "t|test"));
    // A record that held a whole entry keeps nothing of it.
    record = testkit::dumb_record();
    ASSERT_EQ(read_names(bytes_of(raw_entry{}), record), 1);
    EXPECT_TRUE(holds_only_names(record, "t|test"));
}

// Where the standard part of a compiled entry ends, from its header alone.
size_t standard_end(const std::string &bytes) {
    // Header fields are 16-bit little-endian. The casts to unsigned char stop a byte such as 0xFF
    // from being sign-extended and spilling into the high byte. Counts are taken as unsigned, so
    // this is meant for entries that a reader has already accepted.
    auto field = [&](size_t at) {
        return static_cast<size_t>(static_cast<unsigned char>(bytes[at]) |
                                   static_cast<unsigned char>(bytes[at + 1]) << 8);
    };
    // The magic decides only the width of the numbers; string offsets take 2 bytes in both
    // formats.
    size_t width = field(0) == static_cast<size_t>(qe::NUMBER32_MAGIC) ? 4 : 2;
    size_t end = qe::HEADER_SIZE + field(2) + field(4);
    // Names and booleans are padded to an even length before the numbers. For the default entry
    // this is 12 + 7 + 2 = 21, rounded up to 22, then 3 * 2 for the numbers, 3 * 2 for the offsets
    // and 4 for the table, which gives 38.
    return end + end % 2 + field(6) * width + field(8) * 2 + field(10);
}

// Every proper prefix of an entry is refused and leaves the record empty,
// except the one that ends exactly with the standard part (with or without
// its pad byte): that is a complete entry without an extended section.
void expect_every_truncation_rejected(const std::string &full, const std::string &label) {
    termtype whole;
    // A fatal assertion leaves only this helper, not the calling test. It also guards standard_end
    // below, which relies on a complete and valid header.
    ASSERT_EQ(read_bytes(full, whole), 1) << label;
    const size_t end = standard_end(full);
    // Taken from the full decode, so a prefix without the extended section must still give every
    // standard value unchanged.
    termtype without_extended = whole;
    without_extended.extended.clear();
    for (size_t size = 0; size < full.size(); ++size) {
        termtype record = testkit::dumb_record();
        int result = read_bytes(full.substr(0, size), record);
        // The second condition applies only to an odd end. For an end of 39 both 39 and 40 bytes
        // are complete; for 38 the prefix of 39 bytes has one stray byte and must be refused. An
        // entry that stops at its standard part never gets here, as only proper prefixes are
        // tried.
        if (size == end || (size == end + 1 && end % 2 != 0)) {
            EXPECT_EQ(result, 1) << label << " cut to " << size;
            EXPECT_EQ(testkit::first_difference(record, without_extended), "")
                << label << " cut to " << size;
        } else {
            EXPECT_LE(result, 0) << label << " cut to " << size;
            EXPECT_TRUE(testkit::is_empty_record(record)) << label << " cut to " << size;
        }
    }
}

// Covers present, cancelled and absent values, standard and extended, in one record. The tests
// encode it twice, once with numbers that all fit 16 bits and once with one that does not.
termtype rich_record(bool wide) {
    termtype t = qe::empty_termtype();
    t.names = "rich|rich-alias|a record with every kind of value";
    t.booleans[0] = 1;
    t.booleans[5] = qe::BOOLEAN_CANCELLED;
    t.numbers[0] = 132;
    // 65536 is more than a signed 16-bit field can hold, so an entry containing it needs the
    // 32-bit number format. 64 fits the legacy one.
    t.numbers[14] = wide ? 65536 : 64;
    t.numbers[15] = qe::NUMBER_CANCELLED;
    t.strings[10] = {value_state::present, "\033[%i%p1%d;%p2%dH"};
    t.strings[37] = {value_state::cancelled, ""};
    t.strings[146] = {value_state::present, "``aaffggjjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~"};
    // Booleans come first, then numbers, then strings, with ascending names inside each type. The
    // last one, E3, is an absent string, which has a name but no value in the table.
    t.extended = {
        {"AX", cap_type::boolean, 1, {}},
        {"XT", cap_type::boolean, 1, {}},
        {"U8", cap_type::number, 1, {}},
        {"Cs", cap_type::string, 0, {value_state::present, "\033]12;%p1%s\007"}},
        {"E3", cap_type::string, 0, {}},
    };
    return t;
}

TEST(EntryReader, RejectsEveryTruncationOfOurOwnEntries) {
    for (bool wide : {false, true}) {
        // Declared inside the loop so that no bytes or error text carry over from the other
        // format.
        std::string bytes, error;
        ASSERT_TRUE(qe::encode_entry(rich_record(wide), bytes, &error)) << error;
        expect_every_truncation_rejected(bytes, wide ? "32-bit entry" : "legacy entry");
    }
    // Entries that encode_entry did not produce are cut as well, so the result does not rest on
    // the layout of one writer.
    expect_every_truncation_rejected(bytes_of(raw_entry{}), "hand-written entry");
    expect_every_truncation_rejected(testkit::dumb_entry_bytes(), "dumb");
}

void expect_names_reader_agrees_on_every_prefix(const std::string &full, const std::string &label) {
    // Unlike the truncation check of the full reader, this includes the whole entry, so agreement
    // is tested on acceptance as well as on refusal.
    for (size_t size = 0; size <= full.size(); ++size) {
        expect_names_reader_agrees(full.substr(0, size), label + " cut to " + std::to_string(size));
    }
}

TEST(EntryNamesReader, AgreesWithTheFullReaderOnEveryTruncation) {
    for (bool wide : {false, true}) {
        std::string bytes, error;
        ASSERT_TRUE(qe::encode_entry(rich_record(wide), bytes, &error)) << error;
        expect_names_reader_agrees_on_every_prefix(bytes, wide ? "32-bit entry" : "legacy entry");
    }
    expect_names_reader_agrees_on_every_prefix(bytes_of(raw_entry{}), "hand-written entry");
    expect_names_reader_agrees_on_every_prefix(testkit::dumb_entry_bytes(), "dumb");
    const std::string installed = testkit::read_file("/lib/terminfo/x/xterm-256color");
    // An empty string means the file could not be used, as on systems that keep terminfo
    // elsewhere. The rest of the test still counts, so this part is left out without marking the
    // test as skipped.
    if (!installed.empty()) expect_names_reader_agrees_on_every_prefix(installed, "xterm-256color");
}

// The number reader gives the standard numbers as the full reader decodes
// them (values, absent, cancelled, 32-bit ones), and all NUMBER_ABSENT where
// the full reader refuses the bytes.
void expect_number_reader_agrees(const std::string &bytes, const std::string &label) {
    termtype full;
    const int expected_result = read_bytes(bytes, full);
    // Left uninitialized, since the reader must write every element, also when it refuses the
    // bytes. An element it missed would most likely differ from the expected value below.
    int numbers[qe::STANDARD_NUMBERS];
    // Any refusal by the full reader corresponds to ENTRY_MALFORMED here, because the input is
    // bytes in memory and nothing has to be opened.
    EXPECT_EQ(qe::read_entry_numbers(reinterpret_cast<const unsigned char *>(bytes.data()),
                                     bytes.size(), numbers),
              expected_result > 0 ? 1 : qe::ENTRY_MALFORMED)
        << label;
    for (size_t index = 0; index < qe::STANDARD_NUMBERS; ++index) {
        // Refused bytes must give only absent numbers, even if some had been readable before the
        // damage was reached. A caller that ignores the result then sees no half-decoded entry.
        const int expected = expected_result > 0 ? full.numbers[index] : qe::NUMBER_ABSENT;
        EXPECT_EQ(numbers[index], expected) << label << " number " << index;
    }
}

TEST(EntryNumberReader, AgreesWithTheFullReader) {
    for (bool wide : {false, true}) {
        std::string bytes, error;
        ASSERT_TRUE(qe::encode_entry(rich_record(wide), bytes, &error)) << error;
        const std::string label = wide ? "32-bit entry" : "legacy entry";
        expect_number_reader_agrees(bytes, label);
        int numbers[qe::STANDARD_NUMBERS];
        qe::read_entry_numbers(reinterpret_cast<const unsigned char *>(bytes.data()), bytes.size(),
                               numbers);
        // A fixed value, independent of the full reader: if both readers cut 65536 down to 16
        // bits, they would agree with each other and only this line would fail.
        EXPECT_EQ(numbers[14], wide ? 65536 : 64) << label;
        // Takes every seventh prefix, from the empty one upwards; the whole entry was compared
        // above.
        for (size_t size = 0; size < bytes.size(); size += 7)
            expect_number_reader_agrees(bytes.substr(0, size),
                                        label + " cut to " + std::to_string(size));
    }
    expect_number_reader_agrees(bytes_of(raw_entry{}), "hand-written entry");
    expect_number_reader_agrees(testkit::dumb_entry_bytes(), "dumb");
    const std::string installed = testkit::read_file("/lib/terminfo/x/xterm-256color");
    if (!installed.empty()) expect_number_reader_agrees(installed, "xterm-256color");
}

TEST(EntryReader, RejectsEveryTruncationOfAnInstalledEntry) {
    const std::string installed = testkit::read_file("/lib/terminfo/x/xterm-256color");
    // The installed file is the whole subject of this test, so it is reported as skipped when
    // there is nothing to read, instead of passing without a check.
    if (installed.empty()) GTEST_SKIP() << "no installed xterm-256color";
    expect_every_truncation_rejected(installed, "xterm-256color");
}

// An entry with `count` standard string offsets, all absent but the one at
// `at`, which is `offset`; the table is "\a\0\r\0".
std::string entry_with_offset(size_t count, size_t at, int offset) {
    // The default table is kept, so offset 3 is its last NUL and 4 is its size: the last good
    // offset and the first bad one.
    raw_entry raw;
    raw.offsets.assign(count, -1);
    raw.offsets[at] = offset;
    return bytes_of(raw);
}

// Offsets are checked many at a time, with a last block that overlaps the
// one before: a bad one is found wherever it sits, in any count.
TEST(EntryReader, FindsABadStringOffsetAtEveryPosition) {
    for (size_t count : {1, 2, 15, 16, 17, 31, 32, 33, 40, 63, 64, 65, 96, 97, 414, 500}) {
        // Trying each position also reaches the offsets that two overlapping blocks both cover and
        // those that only the last block covers.
        for (size_t at = 0; at < count; ++at) {
            const std::string label =
                std::to_string(count) + " offsets, the one at " + std::to_string(at);
            termtype record;
            // A string that starts on the final NUL is valid and empty. This is different from
            // absent, which the state check below tells apart.
            ASSERT_EQ(read_bytes(entry_with_offset(count, at, 3), record), 1)
                << label << " at the last NUL";
            // Positions from STANDARD_STRINGS on have no slot in the record, so there is no value
            // to look at. Their offsets are still checked, as the refusals below require.
            if (at < static_cast<size_t>(qe::STANDARD_STRINGS)) {
                EXPECT_EQ(record.strings[at].state, value_state::present) << label;
                EXPECT_EQ(record.strings[at].text, "") << label;
            }
            EXPECT_LE(read_bytes(entry_with_offset(count, at, 4), record), 0)
                << label << " at the table's end";
            // The largest value a signed 16-bit offset can hold, the opposite extreme to the near
            // miss above.
            EXPECT_LE(read_bytes(entry_with_offset(count, at, 32767), record), 0)
                << label << " far past it";
            expect_names_reader_agrees(entry_with_offset(count, at, 4), label);
            // The lowest 16-bit value tests the sign handling: taken as unsigned it would be 32768
            // and lie past the table. Only agreement between the readers is required here.
            expect_names_reader_agrees(entry_with_offset(count, at, -32768), label);
        }
    }
}

// An entry whose extended section holds `count` string capabilities x0,
// x1, ... all with the value "v" (at offset 0), and no booleans or numbers.
raw_entry with_extended_strings(size_t count) {
    // The header and standard part stay those of the default entry; only the extended section is
    // rebuilt.
    raw_entry raw;
    testkit::raw_extended &x = raw.extended;
    x.booleans.clear();
    x.numbers.clear();
    x.name_offsets.clear();
    // One "v" per value, one after the other, as the library expects them.
    x.value_offsets.clear();
    x.table.clear();
    for (size_t i = 0; i < count; ++i) {
        // Each offset is taken before its string is added, so the values lie at 0, 2, 4 and so on.
        // Two values must not share a string, as the reader refuses that.
        x.value_offsets.push_back(static_cast<int>(x.table.size()));
        x.table += std::string("v\0", 2);
    }
    // Name offsets count from the end of the values, not from the start of the table. With count 2
    // the table is "v\0v\0x0\0x1\0", the names start at 4, and the name offsets are 0 and 3.
    const int names_start = static_cast<int>(x.table.size());
    for (size_t i = 0; i < count; ++i) {
        x.name_offsets.push_back(static_cast<int>(x.table.size()) - names_start);
        x.table += "x" + std::to_string(i) + '\0';
    }
    return raw;
}

TEST(EntryReader, FindsABadExtendedOffsetAtEveryPosition) {
    for (size_t count : {1, 31, 32, 33, 65}) {
        const raw_entry good = with_extended_strings(count);
        const int table_size = static_cast<int>(good.extended.table.size());
        termtype record;
        // The unchanged entry has to be readable first; otherwise the refusals below would prove
        // nothing about the changed offset.
        ASSERT_EQ(read_bytes(bytes_of(good), record), 1) << count;
        ASSERT_EQ(record.extended.size(), count);
        // The last capability is the one most likely to be lost by a loop that works in blocks, so
        // its name and value are looked at.
        EXPECT_EQ(record.extended[count - 1].name, "x" + std::to_string(count - 1));
        EXPECT_EQ(record.extended[count - 1].str.text, "v");
        for (size_t at = 0; at < count; ++at) {
            const std::string label =
                std::to_string(count) + " strings, the one at " + std::to_string(at);
            raw_entry value_past = good, name_negative = good, name_past = good;
            // The table size itself is the first offset outside the table.
            value_past.extended.value_offsets[at] = table_size;
            name_negative.extended.name_offsets[at] = -1;
            // Every value takes 2 bytes, so subtracting them leaves the length of the names part.
            // For one string the table has 5 bytes and the names start at 2: a name offset of 3
            // points at 2 + 3 = 5, just past the end.
            name_past.extended.name_offsets[at] =
                table_size - 2 * static_cast<int>(count);  // the names start there
            for (const raw_entry *bad : {&value_past, &name_negative, &name_past}) {
                EXPECT_LE(read_bytes(bytes_of(*bad), record), 0) << label;
                expect_names_reader_agrees(bytes_of(*bad), label);
            }
        }
    }
}

// Names are told apart through a hash set, on the stack for up to 512 of
// them and on the heap beyond: duplicates are found in both, whether the
// two share an offset or not, and across types.
TEST(EntryReader, FindsDuplicateExtendedNamesAmongMany) {
    // 512 and 513 lie on either side of the switch from stack to heap. With 2000 names the table
    // takes 4000 bytes of values and 10890 of names, so all offsets still fit a signed 16-bit
    // field.
    for (size_t count : {2, 100, 512, 513, 2000}) {
        const std::string label = std::to_string(count) + " names";
        const raw_entry good = with_extended_strings(count);
        termtype record;
        ASSERT_EQ(read_bytes(bytes_of(good), record), 1) << label;
        EXPECT_EQ(record.extended.size(), count) << label;
        expect_names_reader_agrees(bytes_of(good), label);

        raw_entry same_offset = good;
        // The last capability now refers to the very bytes of "x0".
        same_offset.extended.name_offsets[count - 1] = same_offset.extended.name_offsets[0];
        raw_entry copied = good;  // the last name is written again at the table's end as "x0"
        copied.extended.name_offsets[count - 1] =
            static_cast<int>(copied.extended.table.size()) -
            2 * static_cast<int>(count);  // the names start there
        // Added only after the offset was computed from the old table size, so that the offset
        // points at this copy. The two names are equal in text but differ in offset, so comparing
        // offsets alone would miss them.
        copied.extended.table += std::string("x0\0", 3);
        raw_entry across_types = good;  // a boolean named like the last string
        across_types.extended.booleans = "\1";
        // The name offsets of booleans come before those of strings, so the new one goes to the
        // front and the existing ones keep their meaning for the strings.
        across_types.extended.name_offsets.insert(across_types.extended.name_offsets.begin(),
                                                  across_types.extended.name_offsets.back());
        raw_entry empty_name = good;  // at the NUL ending "x0"
        empty_name.extended.name_offsets[count / 2] = 2;
        for (const raw_entry *bad : {&same_offset, &copied, &across_types, &empty_name}) {
            EXPECT_LE(read_bytes(bytes_of(*bad), record), 0) << label;
            expect_names_reader_agrees(bytes_of(*bad), label);
        }
    }
}

// An entry whose extended capabilities have these names: booleans, then
// numbers, then strings, each string with the value "v".
raw_entry with_extended_names(const std::vector<std::string> &booleans,
                              const std::vector<std::string> &numbers,
                              const std::vector<std::string> &strings) {
    // The names are written in the order given, without sorting or checking, so that a caller can
    // build entries with unordered, repeated or empty names.
    raw_entry raw;
    testkit::raw_extended &x = raw.extended;
    // One value for each name: every boolean is set and every number is 1. The tests look at the
    // names, so these values only have to be legal.
    x.booleans.assign(booleans.size(), '\1');
    x.numbers.assign(numbers.size(), 1);
    x.name_offsets.clear();
    // One "v" per value, one after the other, as the library expects them.
    x.value_offsets.clear();
    x.table.clear();
    for (size_t i = 0; i < strings.size(); ++i) {
        x.value_offsets.push_back(static_cast<int>(x.table.size()));
        x.table += std::string("v\0", 2);
    }
    // With one name of each type, "AX", "U8" and "E3", the table is "v\0AX\0U8\0E3\0": the names
    // start at 2 and their offsets are 0, 3 and 6.
    const int names_start = static_cast<int>(x.table.size());
    // The three types must be written in this order, because a name is matched to its capability
    // only by its position in the offset list.
    for (const auto *list : {&booleans, &numbers, &strings}) {
        for (const std::string &name : *list) {
            x.name_offsets.push_back(static_cast<int>(x.table.size()) - names_start);
            x.table += name + '\0';
        }
    }
    return raw;
}

// Writers store each type's names in ascending order; the reader checks
// that order first and the three types against each other, and hashes
// names in any other order. Either way an empty or repeated name is refused
// and distinct names are read.
TEST(EntryReader, ExtendedNamesInOrderOrNotAreCheckedAlike) {
    std::vector<std::string> many_booleans, many_strings;
    // Starting at 100 keeps all numbers at three digits, so the order of the strings is the order
    // of the numbers: b100 to b149 and s100 to s199.
    for (int i = 0; i < 50; ++i) many_booleans.push_back("b" + std::to_string(100 + i));
    for (int i = 0; i < 100; ++i) many_strings.push_back("s" + std::to_string(100 + i));
    // Takes the list by value, so the shared lists stay unchanged, and sorts again so that each
    // list is still in ascending order. The repeated name can then be found only by comparing the
    // types: "s100" becomes the last boolean and matches the first string.
    auto with = [](std::vector<std::string> list, const std::string &name) {
        list.push_back(name);
        std::sort(list.begin(), list.end());
        return list;
    };
    struct names_case {
        const char *what;
        std::vector<std::string> booleans, numbers, strings;
        // False means the reader must refuse the entry. An empty name is refused even where the
        // order is right, as "" sorts before any other name.
        bool readable;
    };
    // clang-format off
    const names_case cases[] = {
        {"ascending, as writers store them", {"AX", "XT"}, {"U8"}, {"E3", "kDC3", "kcbt2"}, true},
        {"none of one type", {}, {"U8"}, {"E3", "Ms"}, true},
        {"in another order", {"XT", "AX"}, {"U8"}, {"kcbt2", "E3"}, true},
        {"a boolean named like a string", {"AX"}, {}, {"AX", "BD"}, false},
        {"a number named like a string", {}, {"U8"}, {"E3", "U8"}, false},
        {"a boolean named like a number", {"U8"}, {"U8"}, {"E3"}, false},
        {"repeated next to itself", {}, {}, {"a", "a"}, false},
        {"repeated out of order", {}, {}, {"b", "a", "b"}, false},
        {"an empty name first", {}, {}, {"", "a"}, false},
        {"an empty name out of order", {}, {}, {"b", ""}, false},
        {"many, distinct", many_booleans, {"n1"}, many_strings, true},
        {"many, the first string a boolean too", with(many_booleans, "s100"), {}, many_strings, false},
        {"many, the last string a boolean too", with(many_booleans, "s199"), {}, many_strings, false},
        {"many, a middle boolean a string too", many_booleans, {}, with(many_strings, "b125"), false},
    };
    // clang-format on
    for (const names_case &c : cases) {
        const std::string bytes = bytes_of(with_extended_names(c.booleans, c.numbers, c.strings));
        termtype record;
        // Compares acceptance only, since the cases do not say which failure code an unreadable
        // entry gives.
        EXPECT_EQ(read_bytes(bytes, record) > 0, c.readable) << c.what;
        if (c.readable) {
            // All names must arrive whichever way they were checked; a reader that quietly dropped
            // unordered ones would fail here.
            EXPECT_EQ(record.extended.size(),
                      c.booleans.size() + c.numbers.size() + c.strings.size())
                << c.what;
        }
        expect_names_reader_agrees(bytes, c.what);
    }
}

// Every test gets its own fixture object, and with it a new directory and a record that already
// holds an entry. Files of one test cannot affect another.
class EntryFileTest : public ::testing::Test {
protected:
    testkit::temp_dir dir;
    termtype record = testkit::dumb_record();
};

TEST_F(EntryFileTest, ReadsAFileAndALinkToIt) {
    const std::string path = dir.write_file("d/dumb", testkit::dumb_entry_bytes());
    ASSERT_EQ(qe::read_entry_file(path.c_str(), &record), 1);
    EXPECT_EQ(testkit::first_difference(record, testkit::dumb_record()), "");
    // The target is relative to the directory of the link, so "dumb" means the file beside it.
    ASSERT_EQ(symlink("dumb", (dir.path() + "/d/dumb-alias").c_str()), 0);
    // Emptied so that the names checked below can only come from reading through the link.
    _qe_free_termtype(&record);
    ASSERT_EQ(qe::read_entry_file((dir.path() + "/d/dumb-alias").c_str(), &record), 1);
    EXPECT_EQ(record.names, "dumb|80-column dumb tty");
}

TEST_F(EntryFileTest, FilesThatCannotBeReadLeaveTheRecordEmpty) {
    const std::string fifo = dir.path() + "/fifo";
    // No process has this FIFO open for writing, so a plain blocking open for reading would hang
    // the test. The reader has to return without waiting.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    ASSERT_EQ(symlink("nowhere", (dir.path() + "/dangling").c_str()), 0);
    // Only regular files count as entries. /dev/null could be opened and would give no bytes, yet
    // it is unreadable, while an empty regular file is malformed, as the next test shows.
    const std::string unreadable[] = {dir.path() + "/missing", dir.path(), fifo,
                                      dir.path() + "/dangling", "/dev/null"};
    for (const std::string &path : unreadable) {
        // Filled again for every path, because the previous call has already emptied the record.
        record = testkit::dumb_record();
        EXPECT_EQ(qe::read_entry_file(path.c_str(), &record), qe::ENTRY_UNREADABLE) << path;
        EXPECT_TRUE(testkit::is_empty_record(record)) << path;
    }
    EXPECT_EQ(qe::read_entry_file(nullptr, &record), qe::ENTRY_UNREADABLE);
}

TEST_F(EntryFileTest, MalformedFilesLeaveTheRecordEmpty) {
    // Begins with a complete entry, so its size is the only reason to refuse it: bytes after an
    // entry are otherwise tolerated.
    const std::string huge = testkit::dumb_entry_bytes() + std::string(qe::MAX_ENTRY_SIZE, '\0');
    const std::string files[] = {
        dir.write_file("empty", ""),
        dir.write_file("text", "this is not a compiled entry\n"),
        dir.write_file("huge", huge),
        dir.write_file("cut", testkit::dumb_entry_bytes().substr(0, 200)),
    };
    for (const std::string &path : files) {
        record = testkit::dumb_record();
        EXPECT_EQ(qe::read_entry_file(path.c_str(), &record), qe::ENTRY_MALFORMED) << path;
        EXPECT_TRUE(testkit::is_empty_record(record)) << path;
    }
}

TEST_F(EntryFileTest, NamesReaderGivesTheFullReadersResultForFiles) {
    const std::string good = dir.write_file("d/dumb", testkit::dumb_entry_bytes());
    ASSERT_EQ(symlink("dumb", (dir.path() + "/d/dumb-alias").c_str()), 0);
    const std::string fifo = dir.path() + "/fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string files[] = {
        good,
        dir.path() + "/d/dumb-alias",
        dir.path() + "/missing",
        dir.path(),
        fifo,
        "/dev/null",
        dir.write_file("empty", ""),
        dir.write_file("text", "this is not a compiled entry\n"),
        dir.write_file("huge", testkit::dumb_entry_bytes() + std::string(qe::MAX_ENTRY_SIZE, '\0')),
        dir.write_file("cut", testkit::dumb_entry_bytes().substr(0, 200)),
    };
    for (const std::string &path : files) {
        termtype full;
        const int expected = qe::read_entry_file(path.c_str(), &full);
        record = testkit::dumb_record();
        EXPECT_EQ(qe::read_entry_file_names(path.c_str(), &record), expected) << path;
        // When the full read failed, its names are empty, so this same check then requires a
        // record with nothing in it.
        EXPECT_TRUE(holds_only_names(record, full.names)) << path;
    }
    EXPECT_EQ(qe::read_entry_file_names(nullptr, &record), qe::ENTRY_UNREADABLE);
    EXPECT_TRUE(testkit::is_empty_record(record));
    // A good file with no record to fill must give a failure result.
    EXPECT_LE(qe::read_entry_file_names(good.c_str(), nullptr), 0);

    // The walk's reader, given the size from its own stat of a regular
    // file, agrees too.
    qe::entry_buffer buffer;
    for (const std::string &path : files) {
        struct stat info;
        // stat follows links, so the alias is compared too, while the missing path, the directory,
        // the FIFO and /dev/null are passed over. The size of a regular file is what this reader
        // expects to be given.
        if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
        termtype full;
        const int expected = qe::read_entry_file(path.c_str(), &full);
        qe::entry_names names;
        EXPECT_EQ(qe::read_entry_file_names_sized(path.c_str(), static_cast<size_t>(info.st_size),
                                                  &buffer, &names),
                  expected)
            << path;
        // On failure names.names is null, and building a std::string from a null pointer is
        // undefined, so that case is turned into an empty string by hand. The comparison is made
        // before the next call uses the buffer again.
        EXPECT_EQ(names.names == nullptr ? std::string() : std::string(names.names, names.length),
                  full.names)
            << path;
    }
}

TEST_F(EntryFileTest, TheWalksReaderTrustsOnlyWhatItReads) {
    const std::string bytes = testkit::dumb_entry_bytes();
    const std::string path = dir.write_file("d/dumb", bytes);
    qe::entry_buffer buffer;
    qe::entry_names names;
    // The size matches the file here, which gives a good result to set against the mismatched
    // sizes below.
    ASSERT_EQ(qe::read_entry_file_names_sized(path.c_str(), bytes.size(), &buffer, &names), 1);
    EXPECT_EQ(std::string(names.names, names.length), "dumb|80-column dumb tty");
    // The length leaves out the terminator, but the NUL is there, so the names can also be used as
    // a C string.
    EXPECT_EQ(names.names[names.length], '\0');
    // Grown since the stat: more bytes than it said.
    EXPECT_EQ(qe::read_entry_file_names_sized(path.c_str(), bytes.size() - 1, &buffer, &names),
              qe::ENTRY_MALFORMED);
    // The successful call above had set this pointer, so a failed call must reset it; otherwise a
    // caller could take the names of an earlier file for those of this one.
    EXPECT_EQ(names.names, nullptr);
    // Shrunk since: what is there is checked, and a cut entry is refused.
    const std::string cut = dir.write_file("d/cut", bytes.substr(0, bytes.size() - 2));
    EXPECT_EQ(qe::read_entry_file_names_sized(cut.c_str(), bytes.size(), &buffer, &names),
              qe::ENTRY_MALFORMED);
    // Too large by its stat: not even opened; gone: unreadable.
    EXPECT_EQ(
        qe::read_entry_file_names_sized(path.c_str(), qe::MAX_ENTRY_SIZE + 1, &buffer, &names),
        qe::ENTRY_MALFORMED);
    EXPECT_EQ(qe::read_entry_file_names_sized((dir.path() + "/gone").c_str(), 10, &buffer, &names),
              qe::ENTRY_UNREADABLE);
    // Replaced by a FIFO since: no wait, and not an entry.
    const std::string fifo = dir.path() + "/d/fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_LE(qe::read_entry_file_names_sized(fifo.c_str(), bytes.size(), &buffer, &names), 0);
}

// Files are read whole into a buffer one byte over the cap: an entry of
// exactly the cap is read, one byte more is refused.
TEST_F(EntryFileTest, ReadsAnEntryOfExactlyTheSizeCap) {
    const std::string base = bytes_of(raw_entry{});
    raw_entry at_cap;
    // Filled up with bytes after the extended table, which the reader accepts, so the size can be
    // set exactly without changing what the entry says.
    at_cap.trailer = std::string(qe::MAX_ENTRY_SIZE - base.size(), 'x');
    const std::string bytes = bytes_of(at_cap);
    // Confirms that the trailer adds exactly its own length; with any other size the test would
    // miss the boundary.
    ASSERT_EQ(bytes.size(), qe::MAX_ENTRY_SIZE);
    const std::string fits = dir.write_file("fits", bytes);
    const std::string over = dir.write_file("over", bytes + "x");
    ASSERT_EQ(qe::read_entry_file(fits.c_str(), &record), 1);
    EXPECT_EQ(testkit::first_difference(record, expected_base_record()), "");
    // The record still holds the whole entry from the read above, so this also checks that the
    // names reader clears it.
    ASSERT_EQ(qe::read_entry_file_names(fits.c_str(), &record), 1);
    EXPECT_TRUE(holds_only_names(record, "t|test"));
    EXPECT_EQ(qe::read_entry_file(over.c_str(), &record), qe::ENTRY_MALFORMED);
    EXPECT_EQ(qe::read_entry_file_names(over.c_str(), &record), qe::ENTRY_MALFORMED);
    // The last two calls were both refused; the names left by the accepted entry must be gone.
    EXPECT_TRUE(testkit::is_empty_record(record));
}

TEST(EntryReader, FreedRecordIsEmptyAndReusable) {
    termtype record = testkit::dumb_record();
    qe::_qe_free_termtype(&record);
    EXPECT_TRUE(testkit::is_empty_record(record));
    // Freeing a null pointer must do nothing, as with free().
    qe::_qe_free_termtype(nullptr);
    ASSERT_EQ(read_bytes(bytes_of(raw_entry{}), record), 1);
    EXPECT_EQ(testkit::first_difference(record, expected_base_record()), "");
}

}  // namespace

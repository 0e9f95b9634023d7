/*
 * Checks the entry writer from three sides: encoded bytes are read back into a record, compared
 * with byte layouts put together by hand, and stored as files that the system terminfo library
 * then loads. One table of records feeds both the round trip and the library test, so a new row
 * there is tried against both readers. Each row starts from an empty record that gets its names
 * first and is then changed by the row's function. The directory tests write small entries into a
 * temporary directory held by their fixture and look at the resulting files and links with lstat
 * and readlink.
 */
#include "entry_writer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "entry/entry_reader.h"
#include "entry_samples.h"
#include "loaded_entry.h"
#include "temp_dir.h"
#include "library/terminfo.h"

namespace {

using qe::cap_type;
using qe::string_value;
using qe::termtype;
using qe::value_state;

// A present string may be empty; the state, not the text, tells it from an absent or cancelled
// one.
string_value present(const std::string &text) { return {value_state::present, text}; }
const string_value CANCELLED_STRING = {value_state::cancelled, ""};

// The function may replace the whole record, but has to leave usable names in it, because the
// callers choose names to suit their own test.
struct record_case {
    const char *what;
    std::function<void(termtype &)> fill;  // applied to a record with only its names
};

// Records to store: every kind of value, the ends of every range, both
// number formats. Extended capabilities are listed in the order the writer
// stores them (by type, then name) so the round trip gives them back as given.
// clang-format off
const record_case RECORDS[] = {
    {"names only", [](termtype &) {}},
    {"the dumb terminal", [](termtype &t) {
         // Assigning the dumb record whole would lose the names the caller chose, so they are
         // copied into it first.
         termtype d = testkit::dumb_record();
         d.names = t.names;
         t = d;
     }},
    {"every standard capability present but gn, which the library refuses to load",
     [](termtype &t) {
         std::fill(t.booleans.begin(), t.booleans.end(), 1);
         t.booleans[6] = 0;
         // Number 0 becomes 0, which is a present value and must not come back as absent. Since
         // the values and the strings below differ from index to index, a capability stored one
         // place off shows up as a difference.
         for (size_t i = 0; i < t.numbers.size(); ++i) t.numbers[i] = static_cast<int>(i * 7);
         for (size_t i = 0; i < t.strings.size(); ++i) t.strings[i] = present("s" + std::to_string(i));
     }},
    {"every standard capability cancelled",
     [](termtype &t) {
         // Cancelled is not absent, so no trailing capability can be trimmed here and the three
         // arrays are stored at full length.
         std::fill(t.booleans.begin(), t.booleans.end(), qe::BOOLEAN_CANCELLED);
         std::fill(t.numbers.begin(), t.numbers.end(), qe::NUMBER_CANCELLED);
         std::fill(t.strings.begin(), t.strings.end(), CANCELLED_STRING);
     }},
    {"only the last index of each type",
     [](termtype &t) {
         // All earlier slots stay absent, yet they have to be stored so that the last one keeps
         // its index. The number is 0 to show that trimming goes by absence and not by a zero
         // value.
         t.booleans.back() = 1;
         t.numbers.back() = 0;
         t.strings.back() = present("last");
     }},
    {"string bytes of every kind",
     [](termtype &t) {
         t.strings[0] = present("");
         // Control bytes, bytes above 0x7f, a parameter expression and a padding mark must all
         // come back byte for byte; the writer is not to interpret any of them.
         t.strings[1] = present("\x01\x7f\x80\xff\x1b[%p1%d$<5*/>");
         t.strings[2] = CANCELLED_STRING;
     }},
    {"the largest 16-bit number stays in the legacy format", [](termtype &t) { t.numbers[0] = 32767; }},
    {"a larger number needs the 32-bit format",
     [](termtype &t) {
         // 256 sets a bit in the second byte, 65536 in the third, and 2147483647 is the largest
         // 32-bit signed value. Bytes that were swapped or cut to 16 bits would therefore change
         // at least one of them.
         t.numbers[13] = 256;
         t.numbers[14] = 65536;
         t.numbers[16] = 2147483647;
     }},
    {"extended capabilities of every type and state",
     [](termtype &t) {
         t.numbers[0] = 80;
         // The states are mixed on purpose: boolean 0, number 0 and an empty present string are
         // values that could be mistaken for absent ones, and an absent capability still has to
         // come back with its name.
         t.extended = {
             {"AX", cap_type::boolean, 1, {}},
             {"XA", cap_type::boolean, 0, {}},
             {"XC", cap_type::boolean, qe::BOOLEAN_CANCELLED, {}},
             {"N1", cap_type::number, 0, {}},
             {"N2", cap_type::number, qe::NUMBER_ABSENT, {}},
             {"N3", cap_type::number, qe::NUMBER_CANCELLED, {}},
             {"N4", cap_type::number, 32767, {}},
             {"Cs", cap_type::string, 0, present("\033]12;%p1%s\007")},
             {"E3", cap_type::string, 0, {}},
             {"Ms", cap_type::string, 0, present("\033]52;%p1%s;%p2%s\007")},
             {"S0", cap_type::string, 0, CANCELLED_STRING},
             {"kDC3", cap_type::string, 0, present("")},
         };
     }},
    {"an extended number alone needs the 32-bit format",
     [](termtype &t) { t.extended = {{"RGB", cap_type::number, 100000, {}}}; }},
    {"an odd count of extended booleans before numbers",
     [](termtype &t) {
         // One boolean takes one byte, and numbers in this format start at an even offset, so a
         // padding byte has to come between them.
         t.extended = {{"AX", cap_type::boolean, 1, {}}, {"U8", cap_type::number, 1, {}},
                       {"E3", cap_type::string, 0, present("\033[3J")}};
     }},
    {"a names field far over 128 bytes, as in the installed database",
     [](termtype &t) { t.names += ", " + std::string(400, 'd'); }},
    {"many extended strings",
     [](termtype &t) {
         // The numbers run from 100 to 299 so that all have three digits: insertion order is then
         // also name order, which the comparison needs. With x99 in the list, it would sort after
         // x100.
         for (int i = 100; i < 300; ++i) t.extended.push_back({"x" + std::to_string(i), cap_type::string, 0, present("v")});
     }},
};
// clang-format on

termtype record_for(const record_case &c, const std::string &names) {
    // Names are set before the fill function runs, since some rows keep them and one appends to
    // them.
    termtype t = qe::empty_termtype();
    t.names = names;
    c.fill(t);
    return t;
}

// Hands back the reader's status, for which the tests take 1 as success.
int read_bytes(const std::string &bytes, termtype &record) {
    return qe::read_entry_bytes(reinterpret_cast<const unsigned char *>(bytes.data()), bytes.size(),
                                &record);
}

int magic_of(const std::string &bytes) {
    // The number is stored low byte first: bytes 0x1a 0x01 give 0x1a | 0x01 << 8 = 0x011a. The
    // casts keep a byte above 0x7f from being sign-extended into the upper bits. At least two
    // bytes must be there.
    return static_cast<unsigned char>(bytes[0]) | static_cast<unsigned char>(bytes[1]) << 8;
}

// The encoder's message and the row's description go into the failure text, because many rows
// share these few lines.
TEST(EntryWriter, RoundTrip) {
    for (const record_case &c : RECORDS) {
        const termtype written = record_for(c, "rt|rt-alias|round trip");
        std::string bytes, error;
        ASSERT_TRUE(qe::encode_entry(written, bytes, &error)) << c.what << ": " << error;
        termtype back;
        ASSERT_EQ(read_bytes(bytes, back), 1) << c.what;
        // The helper returns a description of the first mismatch, so an empty string means that
        // the records agree.
        EXPECT_EQ(testkit::first_difference(back, written), "") << c.what;
    }
    termtype longest = qe::empty_termtype();
    // The limit counts the closing NUL. With 512, the names are 2 + 509 = 511 characters, and the
    // NUL brings them to exactly 512; one character more is refused in the table further down.
    longest.names = "n|" + std::string(qe::MAX_NAMES_SIZE - 3, 'd');
    std::string bytes, error;
    ASSERT_TRUE(qe::encode_entry(longest, bytes, &error)) << error;
    termtype back;
    ASSERT_EQ(read_bytes(bytes, back), 1);
    EXPECT_EQ(back.names, longest.names);
}

TEST(EntryWriter, ChoosesTheNumberFormat) {
    struct format_case {
        int standard;
        int extended;
        int magic;
    };
    // One value above 32767, standard or extended, moves the entire entry to the 32-bit format.
    // The last row shows that the negative marks for cancelled and absent do not count as numbers
    // that need more room.
    const format_case cases[] = {
        {32767, 32767, qe::LEGACY_MAGIC},
        {32768, 0, qe::NUMBER32_MAGIC},
        {0, 32768, qe::NUMBER32_MAGIC},
        {qe::NUMBER_CANCELLED, qe::NUMBER_ABSENT, qe::LEGACY_MAGIC},
    };
    for (const format_case &c : cases) {
        termtype t = qe::empty_termtype();
        t.names = "f|format";
        t.numbers[0] = c.standard;
        // The extended number is there in all rows, so its presence alone cannot be what selects
        // the format.
        t.extended = {{"XN", cap_type::number, c.extended, {}}};
        std::string bytes, error;
        ASSERT_TRUE(qe::encode_entry(t, bytes, &error)) << error;
        EXPECT_EQ(magic_of(bytes), c.magic) << c.standard << " " << c.extended;
    }
}

// Counts trimmed to the last capability that is not absent, strings packed
// in capability order, nothing shared: the bytes of existing databases.
TEST(EntryWriter, WritesTheCompactLayoutOfExistingDatabases) {
    std::string bytes, error;
    // The same buffer is used for all three encodings without being cleared, so the comparisons
    // also depend on the encoder replacing what it held.
    ASSERT_TRUE(qe::encode_entry(testkit::dumb_record(), bytes, &error)) << error;
    EXPECT_EQ(bytes, testkit::dumb_entry_bytes());

    ASSERT_TRUE(qe::encode_entry(testkit::expected_base_record(), bytes, &error)) << error;
    // A raw entry with its default fields is the hand-made counterpart of the base record.
    EXPECT_EQ(bytes, testkit::bytes_of(testkit::raw_entry{}));

    termtype only_cancelled = qe::empty_termtype();
    only_cancelled.names = "c|cancelled last";
    // Index 5 makes six stored booleans, index 3 four numbers and index 7 eight string offsets: a
    // cancel as the last item must not be trimmed away.
    only_cancelled.booleans[5] = qe::BOOLEAN_CANCELLED;
    only_cancelled.numbers[3] = qe::NUMBER_CANCELLED;
    only_cancelled.strings[7] = CANCELLED_STRING;
    ASSERT_TRUE(qe::encode_entry(only_cancelled, bytes, &error)) << error;
    testkit::raw_entry raw;
    // The explicit length keeps the closing NUL: 16 characters and one NUL make 17 bytes.
    raw.names = std::string("c|cancelled last\0", 17);
    // Five absent booleans are followed by the cancel, -2 written as the single byte 0xfe.
    raw.booleans = std::string("\0\0\0\0\0\xfe", 6);
    raw.numbers = {-1, -1, -1, -2};
    // In the offsets -1 stands for absent and -2 for cancelled. Neither has bytes in the string
    // table, which is why the table is empty.
    raw.offsets = {-1, -1, -1, -1, -1, -1, -1, -2};
    raw.table = "";
    raw.with_extended = false;
    EXPECT_EQ(bytes, testkit::bytes_of(raw));
}

TEST(EntryWriter, CountsOnlyStoredStringsInTheExtendedHeader) {
    termtype t = testkit::expected_base_record();
    t.extended[3].str = {};  // kcbt2 absent: its value is not in the table
    std::string bytes, error;
    ASSERT_TRUE(qe::encode_entry(t, bytes, &error)) << error;
    testkit::raw_entry raw;
    raw.extended.value_offsets = {0, -1};
    raw.extended.table = std::string("\033[3J\0AX\0U8\0E3\0kcbt2\0", 20);
    // The counts are one boolean, one number and two strings. The fourth field is 5, for one
    // stored value and four names, as the absent kcbt2 has a name but no value. The table takes 5
    // + 3 + 3 + 3 + 6 = 20 bytes, each string with its NUL.
    raw.extended.header = {1, 1, 2, 5, 20};
    EXPECT_EQ(bytes, testkit::bytes_of(raw));
}

TEST(EntryWriter, StoresExtendedCapabilitiesByTypeThenName) {
    termtype t = qe::empty_termtype();
    t.names = "s|sorted";
    // Types and names are both out of order here, so sorting by just one of them would not give
    // the expected list.
    t.extended = {
        {"Zs", cap_type::string, 0, present("z")}, {"XT", cap_type::boolean, 1, {}},
        {"Bn", cap_type::number, 2, {}},           {"As", cap_type::string, 0, present("a")},
        {"AX", cap_type::boolean, 1, {}},          {"An", cap_type::number, 1, {}},
    };
    std::string bytes, error;
    ASSERT_TRUE(qe::encode_entry(t, bytes, &error)) << error;
    termtype back;
    ASSERT_EQ(read_bytes(bytes, back), 1);
    std::vector<std::string> order;
    for (const qe::ext_capability &cap : back.extended) order.push_back(cap.name);
    EXPECT_EQ(order, (std::vector<std::string>{"AX", "XT", "An", "Bn", "As", "Zs"}));
    // Bn has moved from index 2 to 3 and Zs from 0 to 5; their values must have moved with them.
    EXPECT_EQ(back.extended[3].number, 2);
    EXPECT_EQ(back.extended[5].str.text, "z");
}

// The change is applied to a record that could otherwise be stored, and the message has to match
// in full, not in part.
struct refusal_case {
    const char *what;
    std::function<void(termtype &)> spoil;
    std::string message;
};

TEST(EntryWriter, RefusesWhatCannotBeStored) {
    // clang-format off
    const refusal_case cases[] = {
        {"no names", [](termtype &t) { t.names = ""; }, "the entry has no primary name"},
        {"an empty primary name", [](termtype &t) { t.names = "|desc"; }, "the entry has no primary name"},
        {"a NUL in the names", [](termtype &t) { t.names = std::string("a\0b|d", 5); },
         "the names field holds a NUL byte"},
        {"names over the limit", [](termtype &t) { t.names = "n|" + std::string(qe::MAX_NAMES_SIZE - 2, 'd'); },
         "the names field is 513 bytes long, the limit is 512"},
        {"more booleans than the library knows", [](termtype &t) { t.booleans.push_back(1); },
         "the record holds more standard capabilities than the library knows"},
        {"a boolean that is neither set, absent nor cancelled", [](termtype &t) { t.booleans[3] = 2; },
         "boolean 3 has the value 2"},
        {"a negative number", [](termtype &t) { t.numbers[4] = -3; }, "number 4 has the value -3"},
        {"a NUL in a string", [](termtype &t) { t.strings[9] = present(std::string("a\0b", 3)); },
         "string 9 holds a NUL byte"},
        {"an extended capability without a name",
         [](termtype &t) { t.extended = {{"", cap_type::boolean, 1, {}}}; }, "an extended capability has no name"},
        {"an extended name twice",
         [](termtype &t) { t.extended = {{"XX", cap_type::boolean, 1, {}}, {"XX", cap_type::string, 0, present("x")}}; },
         "extended capability XX is given twice"},
        {"an extended capability with a standard name",
         [](termtype &t) { t.extended = {{"cols", cap_type::number, 80, {}}}; },
         "extended capability cols has a standard name"},
        {"an extended boolean of another value",
         [](termtype &t) { t.extended = {{"XB", cap_type::boolean, 3, {}}}; }, "extended boolean XB has the value 3"},
        {"a negative extended number",
         [](termtype &t) { t.extended = {{"XN", cap_type::number, -9, {}}}; }, "extended number XN has the value -9"},
        {"a NUL in an extended string",
         [](termtype &t) { t.extended = {{"XS", cap_type::string, 0, present(std::string("\0", 1))}}; },
         "extended string XS holds a NUL byte"},
        {"a legacy entry over its size limit",
         [](termtype &t) {
             // The sum is 12 bytes of header, 10 of names with the NUL, 400 * 2 = 800 of offsets
             // and 400 * 10 = 4000 of strings: 4822.
             for (int i = 0; i < 400; ++i) t.strings[static_cast<size_t>(i)] = present(std::string(9, 'x'));
         },
         "the entry is 4822 bytes, the limit is 4096"},
        {"a string table past the 16-bit offsets",
         [](termtype &t) {
             // A number above 32767 selects the 32-bit format, so the legacy size limit is not
             // what stops this entry. The table needs 400 * 100 = 40000 bytes, and its last string
             // would start at 39900, beyond the 32767 a signed 16-bit offset can hold.
             t.numbers[0] = 100000;
             for (int i = 0; i < 400; ++i) t.strings[static_cast<size_t>(i)] = present(std::string(99, 'x'));
         },
         "the string table is too large"},
        {"an extended table past the 16-bit offsets",
         [](termtype &t) {
             t.numbers[0] = 100000;
             for (int i = 0; i < 400; ++i) {
                 // The names differ from one another, or the check for repeated names would refuse
                 // the record first. The values alone take 40000 bytes.
                 t.extended.push_back({"x" + std::to_string(i), cap_type::string, 0, present(std::string(99, 'x'))});
             }
         },
         "the extended string table is too large"},
    };
    // clang-format on
    for (const refusal_case &c : cases) {
        termtype t = qe::empty_termtype();
        t.names = "r|refused";
        c.spoil(t);
        // The buffer starts with text in it to show that a refusal empties it instead of leaving
        // old bytes for the caller.
        std::string bytes = "left over", error;
        EXPECT_FALSE(qe::encode_entry(t, bytes, &error)) << c.what;
        EXPECT_EQ(error, c.message) << c.what;
        EXPECT_EQ(bytes, "") << c.what;
    }
}

// --- Writing into a database directory --------------------------------------

class WriteEntryTest : public ::testing::Test {
protected:
    // Only the names vary between calls; the capabilities are those of the dumb terminal. A caller
    // that wants no message still gets a real string passed on for it.
    bool write(const std::string &names, std::string *error = nullptr) {
        termtype t = testkit::dumb_record();
        t.names = names;
        std::string ignored;
        return qe::write_entry(dir.path().c_str(), t, error != nullptr ? error : &ignored);
    }
    std::string link_target(const std::string &relative) const {
        char buffer[4096];
        ssize_t n = readlink((dir.path() + "/" + relative).c_str(), buffer, sizeof buffer);
        // The length comes from readlink, which adds no NUL. A missing path and a regular file
        // both give "(no link)".
        return n < 0 ? "(no link)" : std::string(buffer, static_cast<size_t>(n));
    }
    bool is_regular(const std::string &relative) const {
        struct stat info;
        // With stat a link to a regular file would count as one; lstat looks at the path itself.
        return lstat((dir.path() + "/" + relative).c_str(), &info) == 0 && S_ISREG(info.st_mode);
    }
    bool exists(const std::string &relative) const {
        struct stat info;
        // A link counts as existing even when its target is gone.
        return lstat((dir.path() + "/" + relative).c_str(), &info) == 0;
    }
    termtype read(const std::string &relative) const {
        termtype t;
        // The status is not looked at; the tests judge by the names in the record. Opening the
        // path follows links, so an alias gives the record of the file behind it.
        qe::read_entry_file((dir.path() + "/" + relative).c_str(), &t);
        return t;
    }

    testkit::temp_dir dir;
};

TEST_F(WriteEntryTest, StoresTheFileUnderItsFirstNameAndLinksEachAlias) {
    ASSERT_TRUE(write("vt|vt-alt|x-vt|a terminal"));
    ASSERT_TRUE(is_regular("v/vt"));
    std::string expected_bytes, error;
    termtype t = testkit::dumb_record();
    t.names = "vt|vt-alt|x-vt|a terminal";
    ASSERT_TRUE(qe::encode_entry(t, expected_bytes, &error));
    EXPECT_EQ(testkit::read_file(dir.path() + "/v/vt"), expected_bytes);
    // A link beside the file needs just its name, while one in another letter's directory goes up
    // a level first. Being relative, both still hold when the whole database is moved.
    EXPECT_EQ(link_target("v/vt-alt"), "vt");
    EXPECT_EQ(link_target("x/x-vt"), "../v/vt");
    EXPECT_EQ(read("x/x-vt").names, "vt|vt-alt|x-vt|a terminal");
    EXPECT_FALSE(exists("a")) << "the description gets no link";
}

// The last field is a description only when other names come before it; a lone field is the
// primary name.
TEST_F(WriteEntryTest, ASingleNameIsTheFileName) {
    ASSERT_TRUE(write("solo"));
    EXPECT_TRUE(is_regular("s/solo"));
    EXPECT_EQ(read("s/solo").names, "solo");
}

TEST_F(WriteEntryTest, CreatesAMissingDatabaseDirectory) {
    termtype t = testkit::dumb_record();
    std::string error;
    const std::string fresh = dir.path() + "/fresh";
    ASSERT_TRUE(qe::write_entry(fresh.c_str(), t, &error)) << error;
    EXPECT_TRUE(is_regular("fresh/d/dumb"));
}

TEST_F(WriteEntryTest, ReplacesLinksRatherThanWritingThroughThem) {
    // This leaves the file a/a and the link b/b to ../a/a. Opening b/b for writing in the next
    // step would overwrite a/a, so the link itself has to be replaced.
    ASSERT_TRUE(write("a|b|first"));
    ASSERT_TRUE(write("b|second"));
    EXPECT_TRUE(is_regular("b/b"));
    EXPECT_EQ(read("b/b").names, "b|second");
    EXPECT_EQ(read("a/a").names, "a|b|first") << "the entry the old link pointed at is untouched";

    // The opposite case: a/a is now a regular file and has to give way to a link.
    ASSERT_TRUE(write("c|a|third"));
    EXPECT_EQ(link_target("a/a"), "../c/c") << "an alias replaces a file of that name";
    EXPECT_EQ(read("a/a").names, "c|a|third");
}

TEST_F(WriteEntryTest, RewritingAnEntryReplacesIt) {
    ASSERT_TRUE(write("w|w-alias|old"));
    // Both the file and the link are already in place for this write, which must not fail on them.
    ASSERT_TRUE(write("w|w-alias|new"));
    EXPECT_EQ(read("w/w").names, "w|w-alias|new");
    EXPECT_EQ(read("w/w-alias").names, "w|w-alias|new");
}

TEST_F(WriteEntryTest, RefusesNamesThatCannotBeFileNames) {
    // The bad name is the primary one in the first three and an alias in the last two; an empty
    // alias between two bars is refused as well.
    const char *const refused[] = {"a/b|desc", ".|desc", "..|desc", "ok|a/b|desc", "ok||desc"};
    for (const char *names : refused) {
        std::string error;
        EXPECT_FALSE(write(names, &error)) << names;
        EXPECT_NE(error.find("cannot be a file name"), std::string::npos) << names << ": " << error;
    }
    EXPECT_FALSE(exists("a")) << "nothing is written";
    // The primary name ok is usable on its own, so a missing o directory shows that the aliases
    // are checked before anything is created.
    EXPECT_FALSE(exists("o"));
}

TEST_F(WriteEntryTest, ReportsADirectoryThatCannotBeCreated) {
    // The parent is a regular file, so creating a directory below it fails, and the system's error
    // text ends the message.
    const std::string file = dir.write_file("plain", "x");
    termtype t = testkit::dumb_record();
    std::string error;
    EXPECT_FALSE(qe::write_entry((file + "/db").c_str(), t, &error));
    EXPECT_EQ(error, "cannot create directory " + file + "/db: Not a directory");
}

TEST_F(WriteEntryTest, ReportsAnEntryItCannotEncode) {
    std::string error;
    // The encoder's message must reach the caller of write_entry unchanged.
    EXPECT_FALSE(write("", &error));
    EXPECT_EQ(error, "the entry has no primary name");
}

// --- The system library loads what the writer writes ------------------------

TEST(EntryWriterLibrary, TheLibraryLoadsEveryRecordAsWritten) {
    testkit::temp_dir dir;
    int number = 0;
    for (const record_case &c : RECORDS) {
        // Each case its own name, so every load reads its own file.
        const std::string primary = "qe-lib-" + std::to_string(++number);
        // Two aliases: a link beside the file and one from another directory.
        const std::string near = primary + "-alias", far = "z" + primary;
        const termtype written = record_for(c, primary + "|" + near + "|" + far + "|" + c.what);
        std::string error;
        ASSERT_TRUE(qe::write_entry(dir.path().c_str(), written, &error))
            << c.what << ": " << error;
        for (const std::string &name : {primary, near, far}) {
            ASSERT_TRUE(testkit::load_from_database(dir.path(), name, &error))
                << c.what << ": " << error;
            // The comparison is with the terminal loaded last, so it must directly follow the load
            // of that name.
            const std::vector<std::string> differences = testkit::differences_from_loaded(written);
            EXPECT_EQ(testkit::summary(differences), "") << c.what << " (" << name << ")";
        }
    }
    ti::release_terminal();
}

}  // namespace

/*
 * Checks the listing-line writers against fixed strings and against each other, then runs the
 * directory walk over databases compiled into temporary directories. The line tests capture output
 * through a memory stream, while the walk tests pass `collect` as the hook, which appends what it
 * is handed to the global `seen`. The Walk fixture empties `seen` and notes the working directory
 * before a test and returns there afterwards. Entries arrive in directory order, which is
 * unspecified, so results are sorted, counted or made identical before comparing.
 */
#include "db_walk.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "fixture_db.h"
#include "temp_dir.h"

// The program defines its name; the modules under test print it.
const char *program_name = "termlist_tests";

namespace termlist {
namespace {

template <typename Write>
std::string written(Write write) {
    char *buffer = nullptr;
    size_t size = 0;
    FILE *out = open_memstream(&buffer, &size);
    write(out);
    // The stream brings `buffer` and `size` up to date on a flush or close, so the string can be
    // built only after this. The buffer is then ours to free.
    fclose(out);
    std::string line(buffer, size);
    free(buffer);
    return line;
}

std::string entry_line(const char *first_name, const char *names) {
    return written([&](FILE *out) { write_entry_line(out, first_name, names); });
}

// Derives the first name's length as the hook contract defines it: up to the first bar, or the
// whole string without one. "vt100|vt100-am|dec vt100" gives 5.
std::string listing_line(const std::string &names) {
    const size_t first = names.find('|') == std::string::npos ? names.size() : names.find('|');
    return written([&](FILE *out) { write_listing_line(out, names.c_str(), names.size(), first); });
}

// An empty last field counts as no description, even after an alias. A ten-letter name fills the
// field and a longer one runs past it uncut. Padding follows the shown width: e and an escape byte
// show as three columns, so seven spaces follow.
TEST(EntryLine, NameFieldAndDescription) {
    struct {
        const char *first, *names, *line;
    } const cases[] = {
        {"vt100", "vt100|vt100-am|dec vt100", "vt100     \tdec vt100\n"},
        {"plain", "plain", "plain     \t(No description)\n"},
        {"ends", "ends|", "ends      \t(No description)\n"},
        {"ends", "ends|alias|", "ends      \t(No description)\n"},
        {"tenletters", "tenletters|x", "tenletters\tx\n"},
        {"elevenchars", "elevenchars|y", "elevenchars\ty\n"},
        {"", "|nameless", "          \tnameless\n"},
        {"a", "a|b|spaces  and\ttab", "a         \tspaces  and^Itab\n"},
        // Control characters in caret form; the field counts what is shown.
        {"e\x1b", "e\x1b|\x1b[2Jgone", "e^[       \t^[[2Jgone\n"},
        {"del", "del|x\x7f", "del       \tx^?\n"},
        {"\x01\x02\x03\x04\x05", "\x01\x02\x03\x04\x05|d", "^A^B^C^D^E\td\n"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(entry_line(c.first, c.names), c.line) << c.names;
        // The walk's form, where the first name starts the names string.
        if (std::string(c.names).rfind(std::string(c.first) + "|", 0) == 0 ||
            std::string(c.names) == c.first) {
            // Searching backwards from position 0 can match only there, so the condition is a
            // prefix test. listing_line takes its first name from the names string and is
            // comparable only then.
            EXPECT_EQ(listing_line(c.names), c.line) << c.names;
        }
    }
}

TEST(EntryLine, TheWalksFormAgreesForEveryByteAnywhere) {
    // Each byte value at each place of the eight-byte words the plain-text
    // check reads, in the first name and in the description.
    for (int c = 1; c < 256; ++c) {
        // Growing both parts shifts the byte against the word boundaries. At 16 it has offset 9 in
        // an 18-byte first name, and offset 33 in the whole string, 8 into the description.
        for (size_t at = 0; at < 17; ++at) {
            std::string first = "n" + std::string(at, 'a');
            std::string description = std::string(at, 'd');
            first.insert(first.size() / 2 + 1, 1, static_cast<char>(c));
            description.insert(description.size() / 2, 1, static_cast<char>(c));
            // A bar would end the first name early, so the two forms would be given different
            // first names.
            if (c == '|') continue;
            const std::string names = first + "|alias|" + description;
            ASSERT_EQ(listing_line(names), entry_line(first.c_str(), names.c_str()))
                << c << " at " << at;
        }
    }
}

TEST(DatabaseDir, DirectoriesWeMayReadAndSearch) {
    testkit::temp_dir tmp;
    std::string file = tmp.write_file("file", "x");
    EXPECT_TRUE(is_database_dir(tmp.path().c_str()));
    EXPECT_FALSE(is_database_dir(file.c_str()));
    EXPECT_FALSE(is_database_dir((tmp.path() + "/missing").c_str()));
    // An empty name must not pass for the working directory.
    EXPECT_FALSE(is_database_dir(""));
}

// The entries the hook saw: first name and names string.
std::vector<std::pair<std::string, std::string>> seen;

// Copies both strings, because the walk's storage for names may move as more are kept and is gone
// when the walk returns.
void collect(const char *names, size_t length, size_t first_name_length) {
    EXPECT_EQ(strlen(names), length);
    seen.emplace_back(std::string(names, first_name_length), names);
}

// The walk changes directory and leaves it changed; the tests put it back.
class Walk : public ::testing::Test {
protected:
    void SetUp() override {
        char *cwd = getcwd(nullptr, 0);
        ASSERT_NE(cwd, nullptr);
        start_ = cwd;
        free(cwd);
        seen.clear();
    }
    // Runs after the test's own temp_dir has been destroyed, so it relies on the saved path and
    // not on where the walk ended.
    void TearDown() override { EXPECT_EQ(chdir(start_.c_str()), 0); }
    std::string start_;
};

TEST_F(Walk, HandsEachEntryOnceWithItsRecord) {
    testkit::temp_dir tmp;
    std::string error;
    ASSERT_TRUE(testkit::compile_terminfo(tmp.path() + "/db",
                                          "one|1|first,\n\tcols#80,\ntwo|2|second,\n\tam,\n"
                                          "three|third,\n\tuse=one,\n",
                                          &error))
        << error;
    const char *dirs[] = {nullptr};
    std::string db = tmp.path() + "/db";
    dirs[0] = db.c_str();
    EXPECT_EQ(walk_terminfo_dirs(1, dirs, false, collect), WALK_DONE);
    std::sort(seen.begin(), seen.end());
    // clang-format off
    EXPECT_EQ(seen, (std::vector<std::pair<std::string, std::string>>{
                        {"one", "one|1|first"}, {"three", "three|third"}, {"two", "two|2|second"}}));
    // clang-format on
}

TEST_F(Walk, RelativeNamesHoldForEverySubdirectory) {
    testkit::temp_dir tmp;
    std::string error;
    ASSERT_TRUE(testkit::compile_terminfo(tmp.path() + "/db",
                                          "aa|a,\n\tam,\nbb|b,\n\tam,\ncc|c,\n\tam,\n", &error));
    // From here "db" resolves only against this directory. After entering one subdirectory, the
    // walk must come back before the next name can be found.
    ASSERT_EQ(chdir(tmp.path().c_str()), 0);
    const char *dirs[] = {"db", "./db"};
    EXPECT_EQ(walk_terminfo_dirs(2, dirs, false, collect), WALK_DONE);
    // Three entries under each of two names for one directory. Remembering files by inode saves
    // the second reading, not the second listing.
    EXPECT_EQ(seen.size(), 6u);
}

TEST_F(Walk, NamesAFileItCannotReadByItsPathAndGoesOn) {
    testkit::temp_dir tmp;
    tmp.write_file("db/b/broken", "\x1a\x01");
    std::string error;
    // This entry shares subdirectory b with the broken file, so it is listed only if the walk goes
    // on within a subdirectory; the second database shows that it also goes on to the next
    // directory.
    ASSERT_TRUE(testkit::compile_terminfo(tmp.path() + "/db", "bb|beside it,\n\tam,\n", &error))
        << error;
    ASSERT_TRUE(testkit::compile_terminfo(tmp.path() + "/later", "later|reached,\n\tam,\n", &error))
        << error;
    // An alias of the broken file is a file that cannot be read too.
    ASSERT_EQ(symlink("broken", (tmp.path() + "/db/b/broken-alias").c_str()), 0);
    std::string db = tmp.path() + "/db";
    std::string later = tmp.path() + "/later";
    const char *dirs[] = {db.c_str(), later.c_str()};
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(walk_terminfo_dirs(2, dirs, false, collect), WALK_BAD_ENTRIES);
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find(": malformed terminfo file " + db + "/b/broken.\n"), std::string::npos)
        << err;
    // stat follows the link, so both names lead to one table slot. Whichever comes second is
    // reported from the stored mark, with the same wording but its own path.
    EXPECT_NE(err.find(": malformed terminfo file " + db + "/b/broken-alias.\n"), std::string::npos)
        << err;
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, (std::vector<std::pair<std::string, std::string>>{{"bb", "bb|beside it"},
                                                                      {"later", "later|reached"}}));
}

TEST_F(Walk, AFileOfSeveralNamesIsListedUnderItsFirstNameOnly) {
    // Links of every kind to one entry file: one line, from the file of
    // the first name, wherever that comes in the directory's order.
    testkit::temp_dir tmp;
    std::string error;
    ASSERT_TRUE(testkit::compile_terminfo(tmp.path() + "/db", "mm|m1|m2|linked,\n\tam,\n", &error))
        << error;
    std::string m = tmp.path() + "/db/m/";
    // The file now bears a name that its names string lacks; it is still read as an entry but must
    // not be listed.
    ASSERT_EQ(rename((m + "m1").c_str(), (m + "keep").c_str()), 0);
    ASSERT_EQ(link((m + "mm").c_str(), (m + "hard").c_str()), 0);
    ASSERT_EQ(symlink("mm", (m + "soft").c_str()), 0);
    ASSERT_EQ(symlink("../m/soft", (m + "twice").c_str()), 0);
    std::string db = tmp.path() + "/db";
    // The table lasts for the whole call, so the second pass takes the names from it and must
    // still list the entry once more.
    const char *dirs[] = {db.c_str(), db.c_str()};
    EXPECT_EQ(walk_terminfo_dirs(2, dirs, false, collect), WALK_DONE);
    EXPECT_EQ(seen, (std::vector<std::pair<std::string, std::string>>{{"mm", "mm|m1|m2|linked"},
                                                                      {"mm", "mm|m1|m2|linked"}}));
}

}  // namespace
}  // namespace termlist

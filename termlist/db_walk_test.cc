#include "db_walk.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "fixture_db.h"
#include "temp_dir.h"

// The program defines its name; the modules under test print it.
const char *program_name = "termlist_tests";

namespace termlist {
namespace {

std::string entry_line(const char *first_name, const char *names) {
    char *buffer = nullptr;
    size_t size = 0;
    FILE *out = open_memstream(&buffer, &size);
    write_entry_line(out, first_name, names);
    fclose(out);
    std::string line(buffer, size);
    free(buffer);
    return line;
}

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
    for (const auto &c : cases) EXPECT_EQ(entry_line(c.first, c.names), c.line) << c.names;
}

TEST(DatabaseDir, DirectoriesWeMayReadAndSearch) {
    testkit::temp_dir tmp;
    std::string file = tmp.write_file("file", "x");
    EXPECT_TRUE(is_database_dir(tmp.path().c_str()));
    EXPECT_FALSE(is_database_dir(file.c_str()));
    EXPECT_FALSE(is_database_dir((tmp.path() + "/missing").c_str()));
    EXPECT_FALSE(is_database_dir(""));
}

// The entries the hook saw: first name and names string.
std::vector<std::pair<std::string, std::string>> seen;

void collect(const char *first_name, const qe::termtype &record) { seen.emplace_back(first_name, record.names); }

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
    EXPECT_EQ(walk_terminfo_dirs(1, dirs, false, collect), 0);
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, (std::vector<std::pair<std::string, std::string>>{
                        {"one", "one|1|first"}, {"three", "three|third"}, {"two", "two|2|second"}}));
}

TEST_F(Walk, RelativeNamesHoldForEverySubdirectory) {
    testkit::temp_dir tmp;
    std::string error;
    ASSERT_TRUE(testkit::compile_terminfo(tmp.path() + "/db", "aa|a,\n\tam,\nbb|b,\n\tam,\ncc|c,\n\tam,\n", &error));
    ASSERT_EQ(chdir(tmp.path().c_str()), 0);
    const char *dirs[] = {"db", "./db"};
    EXPECT_EQ(walk_terminfo_dirs(2, dirs, false, collect), 0);
    EXPECT_EQ(seen.size(), 6u);
}

TEST_F(Walk, StopsAtAnEntryItCannotRead) {
    testkit::temp_dir tmp;
    tmp.write_file("db/b/broken", "\x1a\x01");
    const char *dirs[] = {nullptr, nullptr};
    std::string db = tmp.path() + "/db";
    std::string error;
    ASSERT_TRUE(testkit::compile_terminfo(tmp.path() + "/later", "later|not reached,\n\tam,\n", &error));
    std::string later = tmp.path() + "/later";
    dirs[0] = db.c_str();
    dirs[1] = later.c_str();
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(walk_terminfo_dirs(2, dirs, false, collect), 1);
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find(": couldn't open terminfo file broken.\n"), std::string::npos) << err;
    EXPECT_TRUE(seen.empty());
}

}  // namespace
}  // namespace termlist

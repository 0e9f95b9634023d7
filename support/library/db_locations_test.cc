#include "library/db_locations.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "temp_dir.h"

namespace {

using list = std::vector<std::string>;

list split(const std::string &text) {
    list out;
    size_t start = 0;
    for (;;) {
        size_t colon = text.find(':', start);
        std::string element =
            text.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
        if (!element.empty()) out.push_back(element);
        if (colon == std::string::npos) return out;
        start = colon + 1;
    }
}

const list SYSTEM = split(QE_SYSTEM_TERMINFO_DIRS);

list operator+(list a, const list &b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Sets or unsets the three variables for one case, and restores them after.
class DbLocationsTest : public ::testing::Test {
protected:
    static constexpr const char *VARIABLES[] = {"TERMINFO", "HOME", "TERMINFO_DIRS"};

    void SetUp() override {
        for (const char *name : VARIABLES) {
            const char *value = getenv(name);
            saved.push_back(value != nullptr ? std::make_pair(true, std::string(value))
                                             : std::make_pair(false, std::string()));
            unsetenv(name);
        }
    }
    void TearDown() override {
        qe::_qe_last_db();
        for (size_t i = 0; i < saved.size(); ++i) {
            if (saved[i].first) {
                setenv(VARIABLES[i], saved[i].second.c_str(), 1);
            } else {
                unsetenv(VARIABLES[i]);
            }
        }
    }

    static list iterate() {
        list out;
        int state = 0, position = 0;
        qe::_qe_first_db(&state, &position);
        while (const char *location = qe::_qe_next_db(&state, &position)) out.push_back(location);
        qe::_qe_last_db();
        return out;
    }

    std::vector<std::pair<bool, std::string>> saved;
};

struct env_case {
    const char *what;
    const char *terminfo;  // null: unset
    const char *home;
    const char *dirs;
    list expected;
};

TEST_F(DbLocationsTest, SearchOrder) {
    ASSERT_FALSE(SYSTEM.empty());
    // clang-format off
    const env_case cases[] = {
        {"nothing set", nullptr, nullptr, nullptr, SYSTEM},
        {"TERMINFO", "/t", nullptr, nullptr, list{"/t"} + SYSTEM},
        {"HOME", nullptr, "/home/u", nullptr, list{"/home/u/.terminfo"} + SYSTEM},
        {"HOME with a trailing slash", nullptr, "/", nullptr, list{"/.terminfo"} + SYSTEM},
        {"empty values count as unset", "", "", "", SYSTEM},
        {"TERMINFO_DIRS elements in order", nullptr, nullptr, "/a:/b", list{"/a", "/b"} + SYSTEM},
        {"a leading empty element", nullptr, nullptr, ":/a", SYSTEM + list{"/a"} + SYSTEM},
        {"a trailing empty element", nullptr, nullptr, "/a:", list{"/a"} + SYSTEM + SYSTEM},
        {"an empty element inside", nullptr, nullptr, "/a::/b", list{"/a"} + SYSTEM + list{"/b"} + SYSTEM},
        {"relative names kept as written", "rel", nullptr, "x/y", list{"rel", "x/y"} + SYSTEM},
        {"all of them", "/t", "/h", "/a:/b", list{"/t", "/h/.terminfo", "/a", "/b"} + SYSTEM},
        {"duplicates are yielded; the caller drops them", "/lib/terminfo", nullptr, "/lib/terminfo",
         list{"/lib/terminfo", "/lib/terminfo"} + SYSTEM},
    };
    // clang-format on
    for (const env_case &c : cases) {
        for (const char *name : VARIABLES) unsetenv(name);
        if (c.terminfo != nullptr) setenv("TERMINFO", c.terminfo, 1);
        if (c.home != nullptr) setenv("HOME", c.home, 1);
        if (c.dirs != nullptr) setenv("TERMINFO_DIRS", c.dirs, 1);
        EXPECT_EQ(iterate(), c.expected) << c.what;
    }
}

TEST_F(DbLocationsTest, PathsOfAnyLength) {
    const std::string long_path = "/" + std::string(100000, 'x');
    setenv("TERMINFO", long_path.c_str(), 1);
    setenv("HOME", long_path.c_str(), 1);
    setenv("TERMINFO_DIRS", (long_path + ":" + long_path + "y").c_str(), 1);
    EXPECT_EQ(iterate(),
              (list{long_path, long_path + "/.terminfo", long_path, long_path + "y"} + SYSTEM));
}

TEST_F(DbLocationsTest, TheEndStaysTheEnd) {
    int state = 0, position = 0;
    qe::_qe_first_db(&state, &position);
    for (size_t i = 0; i < SYSTEM.size(); ++i)
        ASSERT_NE(qe::_qe_next_db(&state, &position), nullptr);
    EXPECT_EQ(qe::_qe_next_db(&state, &position), nullptr);
    EXPECT_EQ(qe::_qe_next_db(&state, &position), nullptr);
    qe::_qe_last_db();
    EXPECT_EQ(qe::_qe_next_db(&state, &position), nullptr) << "after the last call";
    qe::_qe_last_db();  // twice is harmless
}

TEST_F(DbLocationsTest, StringsStayValidUntilTheLastCall) {
    setenv("TERMINFO", "/first", 1);
    int state = 0, position = 0;
    qe::_qe_first_db(&state, &position);
    const char *first = qe::_qe_next_db(&state, &position);
    ASSERT_STREQ(first, "/first");

    // A second iteration, started meanwhile under another environment, runs
    // on its own and does not disturb the first.
    setenv("TERMINFO", "/second", 1);
    int other_state = 0, other_position = 0;
    qe::_qe_first_db(&other_state, &other_position);
    EXPECT_STREQ(qe::_qe_next_db(&other_state, &other_position), "/second");
    EXPECT_STREQ(first, "/first");
    EXPECT_STREQ(qe::_qe_next_db(&state, &position), SYSTEM[0].c_str());
}

TEST_F(DbLocationsTest, UnstartedOrNullStateYieldsNothing) {
    int state = 0, position = 0;
    EXPECT_EQ(qe::_qe_next_db(&state, &position), nullptr);
    state = 12345;
    EXPECT_EQ(qe::_qe_next_db(&state, &position), nullptr);
    qe::_qe_first_db(nullptr, nullptr);
    EXPECT_EQ(qe::_qe_next_db(nullptr, &position), nullptr);
    qe::_qe_first_db(&state, &position);
    position = -1;
    EXPECT_EQ(qe::_qe_next_db(&state, &position), nullptr);
}

// The winning file and the ones it shadows, in search order, each once;
// locations without the file, and links that lead nowhere, are passed over.
TEST_F(DbLocationsTest, FindsTheWinningFileAndTheOnesItShadows) {
    testkit::temp_dir dir;
    const std::string t = dir.path() + "/t", h = dir.path() + "/h", a = dir.path() + "/a",
                      b = dir.path() + "/b";
    dir.write_file("t/x/xt", "1");
    dir.write_file("a/x/xt", "2");
    dir.write_file("b/o/other", "3");
    mkdir(h.c_str(), 0700);
    mkdir((h + "/.terminfo").c_str(), 0700);
    mkdir((h + "/.terminfo/x").c_str(), 0700);
    ASSERT_EQ(symlink("nowhere", (h + "/.terminfo/x/xt").c_str()), 0);
    setenv("TERMINFO", t.c_str(), 1);
    setenv("HOME", h.c_str(), 1);
    setenv("TERMINFO_DIRS", (a + ":" + b + ":" + a + ":" + t).c_str(), 1);

    qe::entry_search found = qe::find_entry_file("xt");
    EXPECT_EQ(found.found, t + "/x/xt");
    EXPECT_EQ(found.shadowed, list{a + "/x/xt"});

    found = qe::find_entry_file("other");
    EXPECT_EQ(found.found, b + "/o/other");
    EXPECT_TRUE(found.shadowed.empty());

    for (const char *name : {"nosuch", "", static_cast<const char *>(nullptr)}) {
        found = qe::find_entry_file(name);
        EXPECT_TRUE(found.found.empty() && found.shadowed.empty())
            << (name != nullptr ? name : "null");
    }

    // A location that is a file, not a directory, ends the search.
    dir.write_file("db", "not a directory");
    setenv("TERMINFO", (dir.path() + "/db").c_str(), 1);
    EXPECT_TRUE(qe::find_entry_file("xt").found.empty());
}

}  // namespace

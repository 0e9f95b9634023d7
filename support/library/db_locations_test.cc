/*
 * These tests compare the search for terminfo locations with lists written out by hand, both
 * through database_locations and through the iteration of _qe_first_db, _qe_next_db and
 * _qe_last_db. The expected lists are built from SYSTEM, so they follow whatever system list the
 * build sets; that macro must have the same value here as in db_locations.cc. The fixture matters
 * because the search reads the process environment and the iterations share one global store.
 * Names, joined paths and entries encoded in TERMINFO are checked from tables or fixed examples.
 */
#include "library/db_locations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "search_environment.h"

namespace {

using list = std::vector<std::string>;

// Splits at each colon and drops empty elements, as the search does for its own system list:
// "a::b" gives "a" and "b". Repeats are kept, though, so SYSTEM matches the search's result only
// while the system list names each location once.
list split(const std::string &text) {
    list out;
    size_t start = 0;
    for (;;) {
        size_t colon = text.find(':', start);
        std::string element =
            text.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
        if (!element.empty()) out.push_back(element);
        // The element after the last colon has been added by now. After a trailing colon, start
        // equals the text's size, which substr accepts and answers with an empty string.
        if (colon == std::string::npos) return out;
        start = colon + 1;
    }
}

const list SYSTEM = split(QE_SYSTEM_TERMINFO_DIRS);

// The left list is taken by value, so appending to it leaves the caller's list, often SYSTEM,
// unchanged.
list operator+(list a, const list &b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Sets or unsets the three variables for one case, and restores them after.
class DbLocationsTest : public ::testing::Test {
protected:
    // The iterations live in a global store that outlasts a test. Releasing them here lets the
    // next test begin with none started, even when this one stopped early or never made the last
    // call.
    void TearDown() override { qe::_qe_last_db(); }

    static list iterate() {
        list out;
        int state = 0, position = 0;
        qe::_qe_first_db(&state, &position);
        while (const char *location = qe::_qe_next_db(&state, &position)) out.push_back(location);
        // The strings in out are copies, so they survive this call. It ends every open iteration,
        // not just this one, so iterate must not be used while a test holds another open.
        qe::_qe_last_db();
        return out;
    }

    testkit::search_environment search;  // the three unset, put back after
};

// In the three variables, null leaves the variable unset while "" sets it to an empty value; the
// search treats these differently for HOME.
struct env_case {
    const char *what;
    const char *terminfo;  // null: unset
    const char *home;
    const char *dirs;
    list expected;
};

// Each location once, the first time it comes.
list once(const list &locations) {
    list out;
    for (const std::string &location : locations)
        if (std::find(out.begin(), out.end(), location) == out.end()) out.push_back(location);
    return out;
}

// The rule that the library shows under strace (db_locations.h);
// tests/search_rule checks the same table against the library itself.
TEST_F(DbLocationsTest, SearchOrder) {
    // An empty system list would make the SYSTEM[0] below an access out of range.
    ASSERT_FALSE(SYSTEM.empty());
    const std::string first = SYSTEM[0];
    // clang-format off
    const env_case cases[] = {
        {"nothing set", nullptr, nullptr, nullptr, SYSTEM},
        {"TERMINFO", "/t", nullptr, nullptr, list{"/t"} + SYSTEM},
        {"HOME", nullptr, "/home/u", nullptr, list{"/home/u/.terminfo"} + SYSTEM},
        {"HOME joined as written", nullptr, "/", nullptr, list{"//.terminfo"} + SYSTEM},
        {"HOME with a trailing slash", nullptr, "/home/u/", nullptr, list{"/home/u//.terminfo"} + SYSTEM},
        {"an empty HOME is the root's", nullptr, "", nullptr, list{"/.terminfo"} + SYSTEM},
        {"empty TERMINFO and TERMINFO_DIRS count as unset", "", nullptr, "", SYSTEM},
        {"TERMINFO_DIRS elements in order", nullptr, nullptr, "/a:/b", list{"/a", "/b"} + SYSTEM},
        {"a leading empty element", nullptr, nullptr, ":/a", once(list{first, "/a"} + SYSTEM)},
        {"a trailing empty element", nullptr, nullptr, "/a:", once(list{"/a", first} + SYSTEM)},
        {"an empty element inside", nullptr, nullptr, "/a::/b", once(list{"/a", first, "/b"} + SYSTEM)},
        {"only empty elements", nullptr, nullptr, ":::", SYSTEM},
        {"relative names kept as written", "rel", nullptr, "x/y", list{"rel", "x/y"} + SYSTEM},
        {"all of them", "/t", "/h", "/a:/b", list{"/t", "/h/.terminfo", "/a", "/b"} + SYSTEM},
        {"duplicates dropped, the first kept", SYSTEM.back().c_str(), nullptr, "/x:/x:/x/",
         once(list{SYSTEM.back(), "/x", "/x/"} + SYSTEM)},
        {"a system location moved forward", nullptr, nullptr, SYSTEM.back().c_str(), once(list{SYSTEM.back()} + SYSTEM)},
        {"an encoded entry is a location too", "hex:1a01", nullptr, nullptr, list{"hex:1a01"} + SYSTEM},
    };
    // clang-format on
    for (const env_case &c : cases) {
        // Every row starts from all three unset, so no value is carried over from the row before.
        for (const char *name : {"TERMINFO", "HOME", "TERMINFO_DIRS"}) unsetenv(name);
        if (c.terminfo != nullptr) setenv("TERMINFO", c.terminfo, 1);
        if (c.home != nullptr) setenv("HOME", c.home, 1);
        if (c.dirs != nullptr) setenv("TERMINFO_DIRS", c.dirs, 1);
        EXPECT_EQ(iterate(), c.expected) << c.what;
        EXPECT_EQ(qe::database_locations(), c.expected) << c.what;
    }
}

TEST_F(DbLocationsTest, PathsOfAnyLength) {
    const std::string long_path = "/" + std::string(100000, 'x');
    setenv("TERMINFO", long_path.c_str(), 1);
    setenv("HOME", long_path.c_str(), 1);
    setenv("TERMINFO_DIRS", (long_path + ":" + long_path + "y").c_str(), 1);
    // TERMINFO_DIRS holds two elements, but the first repeats TERMINFO and is dropped, which
    // leaves three locations before the system list.
    EXPECT_EQ(iterate(), (list{long_path, long_path + "/.terminfo", long_path + "y"} + SYSTEM));
}

// A long TERMINFO_DIRS gives each location once: 100,000 colons are the
// system list, and 100,000 elements, half of them repeats, are 50,000.
TEST_F(DbLocationsTest, EachLocationOnceHoweverLongTheList) {
    setenv("TERMINFO_DIRS", std::string(100000, ':').c_str(), 1);
    // Each of the 100,001 empty elements stands for the first system location, and all but one are
    // dropped.
    EXPECT_EQ(iterate(), SYSTEM);
    std::string dirs;
    // k % 50000 makes the second half repeat the first. Each element is followed by a colon, so
    // the value also ends with an empty element.
    for (int k = 0; k < 100000; ++k) dirs += "/d" + std::to_string(k % 50000) + ":";
    setenv("TERMINFO_DIRS", dirs.c_str(), 1);
    const list locations = qe::database_locations();
    // The trailing empty element adds the first system location after the 50,000 names, and the
    // system list's own copy of it is then dropped, so the total grows by SYSTEM.size() and no
    // more.
    ASSERT_EQ(locations.size(), 50000 + SYSTEM.size());
    EXPECT_EQ(locations[0], "/d0");
    EXPECT_EQ(locations[49999], "/d49999");
    EXPECT_EQ(locations[50000], SYSTEM[0]) << "the trailing empty element";
}

// Names the library refuses before any search.
TEST(SearchableName, TheNamesTheLibraryRefusesOutright) {
    // clang-format off
    const struct { const char *name; bool searched; } cases[] = {
        {"xterm", true}, {".x", true}, {"a.b", true}, {"x y", true},
        {nullptr, false}, {"", false}, {".", false}, {"..", false},
        {"a/b", false}, {"/", false}, {"../../../../etc/passwd", false},
    };
    // clang-format on
    for (const auto &c : cases)
        EXPECT_EQ(qe::searchable_name(c.name), c.searched) << (c.name ? c.name : "null");
    // The limit is inclusive: 512 bytes are searched, 513 are refused.
    EXPECT_TRUE(qe::searchable_name(std::string(qe::MAX_SEARCHED_NAME, 'a').c_str()));
    EXPECT_FALSE(qe::searchable_name(std::string(qe::MAX_SEARCHED_NAME + 1, 'a').c_str()));
}

// entry_path works on its arguments alone, so this needs no fixture. Slashes are not merged.
TEST(EntryPath, JoinedAsTheLibraryJoinsThem) {
    EXPECT_EQ(qe::entry_path("/d", "xterm"), "/d/x/xterm");
    EXPECT_EQ(qe::entry_path("/d/", "xterm"), "/d//x/xterm");
    EXPECT_EQ(qe::entry_path("/d", ".x"), "/d/./.x");
}

TEST_F(DbLocationsTest, TheEndStaysTheEnd) {
    int state = 0, position = 0;
    qe::_qe_first_db(&state, &position);
    for (size_t i = 0; i < SYSTEM.size(); ++i)
        ASSERT_NE(qe::_qe_next_db(&state, &position), nullptr);
    // At the end the position stays equal to the list's size, so asking again gives null again.
    EXPECT_EQ(qe::_qe_next_db(&state, &position), nullptr);
    EXPECT_EQ(qe::_qe_next_db(&state, &position), nullptr);
    qe::_qe_last_db();
    // The state still holds 1, but with the store gone the call returns before it looks up any
    // list.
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
    // This iteration gets the next list number, 2, and a list of its own, so the first one's
    // strings do not move.
    qe::_qe_first_db(&other_state, &other_position);
    EXPECT_STREQ(qe::_qe_next_db(&other_state, &other_position), "/second");
    EXPECT_STREQ(first, "/first");
    // The first list was built whole when TERMINFO was "/first", so its second location is the
    // system list's first, not "/second".
    EXPECT_STREQ(qe::_qe_next_db(&state, &position), SYSTEM[0].c_str());
}

TEST_F(DbLocationsTest, UnstartedOrNullStateYieldsNothing) {
    int state = 0, position = 0;
    // Nothing has been started, so there is no store and the state's value does not matter.
    EXPECT_EQ(qe::_qe_next_db(&state, &position), nullptr);
    state = 12345;
    EXPECT_EQ(qe::_qe_next_db(&state, &position), nullptr);
    qe::_qe_first_db(nullptr, nullptr);
    EXPECT_EQ(qe::_qe_next_db(nullptr, &position), nullptr);
    qe::_qe_first_db(&state, &position);
    // A negative position is refused before it is converted to an unsigned index.
    position = -1;
    EXPECT_EQ(qe::_qe_next_db(&state, &position), nullptr);
}

// TERMINFO's value as an entry in itself: "hex:" with digits of either
// case, or "b64:" padded; anything else is no entry.
TEST_F(DbLocationsTest, AnEntryHeldInTerminfo) {
    // clang-format off
    const struct { const char *value; bool decodes; const char *bytes; } cases[] = {
        {"hex:1a01ff", true, "\x1a\x01\xff"},
        {"hex:1A01FF", true, "\x1a\x01\xff"},
        {"hex:1a0", false, ""},
        {"hex:zz1a", false, ""},
        {"hex:", false, ""},
        {"HEX:1a01", false, ""},
        {"b64:GgE=", true, "\x1a\x01"},
        {"b64:GgH/", true, "\x1a\x01\xff"},
        {"b64:GgE", false, ""},
        {"b64:Gg=E", false, ""},
        {"b64:", false, ""},
        {"/usr/share/terminfo", false, ""},
    };
    // clang-format on
    for (const auto &c : cases) {
        setenv("TERMINFO", c.value, 1);
        std::string bytes;
        EXPECT_EQ(qe::encoded_entry(bytes), c.decodes) << c.value;
        // The bytes are compared only on success, since a failed decoding may leave part of its
        // output behind.
        if (c.decodes) {
            // The expected value is read as a C string, so a row's bytes cannot include a zero
            // byte.
            EXPECT_EQ(bytes, c.bytes) << c.value;
        }
    }
    unsetenv("TERMINFO");
    std::string bytes;
    EXPECT_FALSE(qe::encoded_entry(bytes));
}

}  // namespace

#include "search_list.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "library/db_locations.h"
#include "fixture_db.h"
#include "search_environment.h"
#include "temp_dir.h"

namespace termlist {
namespace {

// Sets the locations' variables for one test and puts them back after.
class SearchList : public ::testing::Test {
protected:
    void TearDown() override { qe::_qe_last_db(); }
    testkit::search_environment search_;  // the three unset, put back after
};

TEST_F(SearchList, UsableLocationsInOrderEachOnce) {
    testkit::temp_dir tmp;
    std::string a = tmp.path() + "/a", c = tmp.path() + "/c", home = tmp.path() + "/home";
    ASSERT_EQ(mkdir(a.c_str(), 0755), 0);
    ASSERT_EQ(mkdir(c.c_str(), 0755), 0);
    ASSERT_EQ(mkdir(home.c_str(), 0755), 0);
    ASSERT_EQ(mkdir((home + "/.terminfo").c_str(), 0755), 0);
    std::string file = tmp.write_file("file", "not a directory");
    setenv("TERMINFO", file.c_str(), 1);
    setenv("HOME", home.c_str(), 1);
    setenv("TERMINFO_DIRS",
           (c + ":" + a + ":" + c + ":" + tmp.path() + "/missing:" + a + "/").c_str(), 1);

    std::vector<std::string> all = searched_directories(true);
    ASSERT_GE(all.size(), 4u);
    EXPECT_EQ(all[0], home + "/.terminfo");
    EXPECT_EQ(all[1], c);
    EXPECT_EQ(all[2], a);
    EXPECT_EQ(all[3], a + "/");
    for (size_t i = 4; i < all.size(); ++i)
        EXPECT_EQ(all[i].rfind(tmp.path(), 0), std::string::npos) << all[i];

    // Without -a: the first usable location that holds an entry. None of
    // these holds one, so the search goes on to the system's locations.
    for (const std::string &dir : searched_directories(false)) {
        EXPECT_EQ(dir.rfind(tmp.path(), 0), std::string::npos) << dir;
    }
    std::string error;
    ASSERT_TRUE(testkit::compile_terminfo(a, "ina|in a,\n\tam,\n", &error)) << error;
    EXPECT_EQ(searched_directories(false), std::vector<std::string>{a});
    ASSERT_TRUE(testkit::compile_terminfo(home + "/.terminfo", "inhome|at home,\n\tam,\n", &error))
        << error;
    EXPECT_EQ(searched_directories(false), std::vector<std::string>{home + "/.terminfo"});
}

TEST_F(SearchList, TheFirstLocationWithAnEntryPassesOverOnesWithout) {
    testkit::fixture_db tmp;
    // Like a system directory that holds only a README; then one whose
    // only entry file is an alias of an entry stored elsewhere, and one
    // whose only file does not read; then one with an entry.
    std::string readme = tmp.dir() + "/readme";
    tmp.write_file("readme/README", "no entries here\n");
    std::string aliased = tmp.add_database("aliased", "real|the real one,\n\tam,\n");
    ASSERT_EQ(rename((aliased + "/r/real").c_str(), (aliased + "/r/alias").c_str()), 0);
    tmp.write_file("broken/b/broken", "not an entry");
    std::string good = tmp.add_database("good", "good|listed,\n\tam,\n");
    setenv("TERMINFO", readme.c_str(), 1);
    unsetenv("HOME");
    setenv("TERMINFO_DIRS", (tmp.dir() + "/broken:" + aliased + ":" + good + ":" + readme).c_str(),
           1);
    EXPECT_EQ(searched_directories(false), std::vector<std::string>{good});
}

TEST_F(SearchList, CensusCountsWhatAListingShows) {
    testkit::fixture_db tmp;
    std::string db = tmp.add_database("db",
                                      "one|first|alias of one,\n\tam,\n"
                                      "two|second,\n\tam,\n"
                                      "three|third,\n\tam,\n");
    tmp.write_file("db/README", "a file beside the subdirectories\n");
    tmp.write_file("db/z/junk", "not an entry");
    tmp.write_file("db/z/junk2", "");
    ASSERT_EQ(mkdir((db + "/z/deeper").c_str(), 0755), 0);  // no regular file: not counted
    location_census all = take_census(db.c_str());
    EXPECT_EQ(all.kind, location_kind::DATABASE);
    EXPECT_EQ(all.entries, 3u);  // "first" is an alias: read, not counted
    EXPECT_EQ(all.unreadable_files, 2u);
    EXPECT_EQ(take_census(db.c_str(), 1).entries, 1u);  // stops once enough are found

    struct {
        std::string path;
        location_kind kind;
    } const kinds[] = {
        {tmp.dir() + "/missing", location_kind::MISSING},
        {db + "/README/below", location_kind::MISSING},
        {"", location_kind::MISSING},
        {db + "/README", location_kind::NOT_DIRECTORY},
        {tmp.dir(), location_kind::DATABASE},
    };
    for (const auto &k : kinds) {
        location_census c = take_census(k.path.c_str());
        EXPECT_EQ(c.kind, k.kind) << k.path;
        EXPECT_EQ(c.entries, 0u) << k.path;
    }
}

}  // namespace
}  // namespace termlist

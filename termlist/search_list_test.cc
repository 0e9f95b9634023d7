#include "search_list.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "db_locations.h"
#include "temp_dir.h"

namespace termlist {
namespace {

// Sets the locations' variables for one test and puts them back after.
class SearchList : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char *name : NAMES) {
            const char *value = getenv(name);
            saved_.emplace_back(value != nullptr, value != nullptr ? value : "");
        }
    }
    void TearDown() override {
        for (size_t i = 0; i < saved_.size(); ++i) {
            if (saved_[i].first) setenv(NAMES[i], saved_[i].second.c_str(), 1);
            else unsetenv(NAMES[i]);
        }
        qe::_qe_last_db();
    }
    static constexpr const char *NAMES[] = {"TERMINFO", "HOME", "TERMINFO_DIRS"};
    std::vector<std::pair<bool, std::string>> saved_;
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
    setenv("TERMINFO_DIRS", (c + ":" + a + ":" + c + ":" + tmp.path() + "/missing:" + a + "/").c_str(), 1);

    std::vector<std::string> all = searched_directories(true);
    ASSERT_GE(all.size(), 4u);
    EXPECT_EQ(all[0], home + "/.terminfo");
    EXPECT_EQ(all[1], c);
    EXPECT_EQ(all[2], a);
    EXPECT_EQ(all[3], a + "/");
    for (size_t i = 4; i < all.size(); ++i) EXPECT_EQ(all[i].rfind(tmp.path(), 0), std::string::npos) << all[i];

    EXPECT_EQ(searched_directories(false), std::vector<std::string>{home + "/.terminfo"});
    setenv("TERMINFO", c.c_str(), 1);
    EXPECT_EQ(searched_directories(false), std::vector<std::string>{c});
}

}  // namespace
}  // namespace termlist

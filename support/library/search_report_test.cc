#include "library/search_report.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "search_environment.h"

namespace {

// The system list of the build, each element followed by ", ".
std::string system_list() {
    std::string text;
    const std::string list = QE_SYSTEM_TERMINFO_DIRS;
    size_t start = 0;
    for (;;) {
        const size_t colon = list.find(':', start);
        const std::string element =
            list.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
        if (!element.empty()) text += element + ", ";
        if (colon == std::string::npos) return text;
        start = colon + 1;
    }
}

// The search's variables unset for each test, and put back after.
class SearchReport : public ::testing::Test {
private:
    testkit::search_environment environment_;
};

TEST_F(SearchReport, EveryLocationInSearchOrderInVisibleForm) {
    std::string system = system_list();
    ASSERT_GE(system.size(), 2u);
    system.resize(system.size() - 2);  // the last one has no separator after it

    EXPECT_EQ(qe::search_list_text(), system);

    setenv("TERMINFO", "/fixture/db", 1);
    setenv("HOME", "/home/\x1b]2;x\a", 1);  // a name from outside never drives the terminal
    setenv("TERMINFO_DIRS", "/first:/second\x9b", 1);
    EXPECT_EQ(qe::search_list_text(),
              "/fixture/db, /home/^[]2;x^G/.terminfo, /first, /secondM-^[, " + system);

    // An empty element of TERMINFO_DIRS stands for the first system
    // location, and each location is named once.
    const std::string first = system.substr(0, system.find(", "));
    const std::string rest = system.size() > first.size() ? system.substr(first.size()) : "";
    setenv("TERMINFO_DIRS", ":/after", 1);
    unsetenv("TERMINFO");
    unsetenv("HOME");
    EXPECT_EQ(qe::search_list_text(), first + ", /after" + rest);

    // 100,000 colons make no long line.
    setenv("TERMINFO_DIRS", (std::string(100000, ':') + "/after").c_str(), 1);
    EXPECT_EQ(qe::search_list_text(), first + ", /after" + rest);
}

}  // namespace

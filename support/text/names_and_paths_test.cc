/*
 * Checks the string helpers against literal inputs, and the stat-based ones against a real
 * directory and file made for the test.
 */
#include "text/names_and_paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "temp_dir.h"

namespace qe {
namespace {

TEST(Helpers, RootnameAndBasename) {
    EXPECT_STREQ(_qe_rootname("/usr/bin/reset"), "reset");
    EXPECT_STREQ(_qe_rootname("reset"), "reset");
    // Nothing follows the last '/', so the result is empty and not "dir".
    EXPECT_STREQ(_qe_rootname("./dir/"), "");
    EXPECT_STREQ(_qe_basename("/bin/tcsh"), "tcsh");
    EXPECT_STREQ(_qe_basename(""), "");
}

TEST(Helpers, FirstName) {
    EXPECT_STREQ(_qe_first_name("vt100|vt100-am|dec vt100"), "vt100");
    EXPECT_STREQ(_qe_first_name("plain"), "plain");
    EXPECT_STREQ(_qe_first_name("|x"), "");
    // The long name forces the static buffer to grow; the short name after it reuses that space
    // and must be cut off by its own terminator.
    std::string longer(100000, 'n');
    EXPECT_EQ(std::string(_qe_first_name((longer + "|d").c_str())), longer);
    EXPECT_STREQ(_qe_first_name("a|b"), "a");
}

TEST(Helpers, NameMatch) {
    const char *names = "x|xa|the x terminal";
    EXPECT_TRUE(_qe_name_match(names, "x", "|"));
    EXPECT_TRUE(_qe_name_match(names, "xa", "|"));
    EXPECT_TRUE(_qe_name_match(names, "the x terminal", "|"));
    EXPECT_FALSE(_qe_name_match(names, "xb", "|"));
    EXPECT_FALSE(_qe_name_match(names, "", "|"));
    // Fields end at every '|', so a sought name that contains one can't equal a field.
    EXPECT_FALSE(_qe_name_match(names, "x|xa", "|"));
    // Two separators in a row enclose an empty field, which the empty name matches; the string
    // above has none.
    EXPECT_TRUE(_qe_name_match("a||b", "", "|"));
}

TEST(Helpers, PathKinds) {
    testkit::temp_dir dir;
    std::string file = dir.write_file("f", "x");
    EXPECT_TRUE(_qe_is_abs_path("/etc/termcap"));
    EXPECT_FALSE(_qe_is_abs_path("vt100|x:co#80:"));
    EXPECT_FALSE(_qe_is_abs_path(""));
    EXPECT_TRUE(_qe_is_dir_path(dir.path().c_str()));
    EXPECT_FALSE(_qe_is_dir_path(file.c_str()));
    EXPECT_TRUE(_qe_is_file_path(file.c_str()));
    EXPECT_FALSE(_qe_is_file_path(dir.path().c_str()));
    EXPECT_FALSE(_qe_is_file_path((dir.path() + "/missing").c_str()));
}

TEST(Helpers, DoallocGrowsAndKeepsContents) {
    char *block = static_cast<char *>(_qe_doalloc(nullptr, 4));
    ASSERT_NE(block, nullptr);
    block[0] = 'q';
    // Growing from 4 bytes to 1 MiB may move the block, and the first byte has to come along.
    block = static_cast<char *>(_qe_doalloc(block, 1 << 20));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block[0], 'q');
    free(block);
}

}  // namespace
}  // namespace qe

#include "where_from.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "captured_output.h"

namespace termlist {
namespace {

std::string location_line(const char *location, const location_census &census) {
    return testkit::captured_output([&](FILE *out) { write_location_line(out, location, census); });
}

TEST(LocationLine, WhatEachLocationHolds) {
    struct {
        const char *location;
        location_census census;
        const char *line;
    } const cases[] = {
        {"/a", {location_kind::MISSING, 0, 0}, "/a\tmissing\n"},
        {"/b", {location_kind::NOT_DIRECTORY, 0, 0}, "/b\tnot a directory\n"},
        {"/c", {location_kind::UNREADABLE, 0, 0}, "/c\tcannot be read\n"},
        {"/d", {location_kind::DATABASE, 0, 0}, "/d\t0 entries\n"},
        {"/e", {location_kind::DATABASE, 1, 0}, "/e\t1 entry\n"},
        {"/f", {location_kind::DATABASE, 1822, 1}, "/f\t1822 entries, 1 unreadable file\n"},
        {"/g", {location_kind::DATABASE, 0, 3}, "/g\t0 entries, 3 unreadable files\n"},
        // A location from the environment is shown, not obeyed.
        {"/h\x1b[2J\x9b" "2J\xc2\x9b" "2J\xc3\xa9", {location_kind::MISSING, 0, 0},
         "/h^[[2JM-^[2JM-^[2J\xc3\xa9\tmissing\n"},
    };
    for (const auto &c : cases) EXPECT_EQ(location_line(c.location, c.census), c.line) << c.line;
}

}  // namespace
}  // namespace termlist

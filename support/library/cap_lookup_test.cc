/*
 * Checks find_capability from two sides: chosen names with fixed indexes, and a walk over the
 * library's own tables. Only the first can catch a shifted table order, since the walk takes its
 * expected indexes from those same tables.
 */
#include "library/cap_lookup.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

namespace {

using qe::cap_type;

struct lookup_case {
    const char *name;
    bool known;
    cap_type type;
    int index;
};

// Indexes count from 0 within a type, so box1 at 413 is the last of the 414 standard strings.
// Where known is false, type and index go unchecked.
const lookup_case CASES[] = {
    {"bw", true, cap_type::boolean, 0},
    {"am", true, cap_type::boolean, 1},
    {"xenl", true, cap_type::boolean, 4},
    {"cols", true, cap_type::number, 0},
    {"it", true, cap_type::number, 1},
    {"pairs", true, cap_type::number, 14},
    {"cbt", true, cap_type::string, 0},
    {"cup", true, cap_type::string, 10},
    {"acsc", true, cap_type::string, 146},
    {"setcolor", true, cap_type::string, 376},
    {"box1", true, cap_type::string, 413},
    {"AX", false, cap_type::boolean, -1},
    {"XT", false, cap_type::boolean, -1},
    {"Cs", false, cap_type::boolean, -1},
    {"", false, cap_type::boolean, -1},
    {"cu", false, cap_type::boolean, -1},
    {"cupx", false, cap_type::boolean, -1},
    {"co", false, cap_type::boolean, -1},  // a termcap code, not a capname
};

TEST(CapLookup, FindsStandardNamesAndNothingElse) {
    for (const lookup_case &c : CASES) {
        qe::capability_id id;
        ASSERT_EQ(qe::find_capability(c.name, &id), c.known) << c.name;
        if (!c.known) continue;
        EXPECT_EQ(id.type, c.type) << c.name;
        EXPECT_EQ(id.index, c.index) << c.name;
    }
}

// Every name of the library's tables comes back as itself, and no name
// belongs to two capabilities (the lookup could not tell them apart).
TEST(CapLookup, EveryTableNameRoundTrips) {
    // Shared by the three types, so a string named like a boolean is caught too.
    std::set<std::string> seen;
    for (cap_type type : {cap_type::boolean, cap_type::number, cap_type::string}) {
        // Bounded by the library's full count, not looked_up_count: a newly named 415th string
        // would fail the lookup at index 414.
        for (int i = 0; i < ti::standard_count(type); ++i) {
            const char *name = ti::cap_name(type, i);
            ASSERT_NE(name, nullptr);
            EXPECT_TRUE(seen.insert(name).second) << "duplicate capname " << name;
            qe::capability_id id;
            ASSERT_TRUE(qe::find_capability(name, &id)) << name;
            EXPECT_EQ(id.type, type) << name;
            EXPECT_EQ(id.index, i) << name;
        }
    }
}

}  // namespace

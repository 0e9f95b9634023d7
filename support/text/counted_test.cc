/*
 * Checks the wording for counts around 1, where the noun changes.
 */
#include "text/counted.h"

#include <gtest/gtest.h>

namespace {

TEST(Counted, TheNounAgreesWithTheCount) {
    EXPECT_EQ(qe::counted(0, "capability", "capabilities"), "0 capabilities");
    EXPECT_EQ(qe::counted(1, "capability", "capabilities"), "1 capability");
    EXPECT_EQ(qe::counted(2, "capability", "capabilities"), "2 capabilities");
    EXPECT_EQ(qe::counted(11, "entry", "entries"), "11 entries");
    EXPECT_STREQ(qe::plural(1, "entry", "entries"), "entry");
    // 21 ends in 1 but still takes the plural: the whole count decides, not its last digit.
    EXPECT_STREQ(qe::plural(21, "entry", "entries"), "entries");
}

}  // namespace

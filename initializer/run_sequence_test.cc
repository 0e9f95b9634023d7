#include "run_sequence.h"

#include <gtest/gtest.h>

namespace {

// Started with an empty argument vector (argc 0, as some systems allow),
// there is no invocation name to take: the built-in one stays, and the run
// goes on to its first check instead of reading through a null name. In a
// death test standard error is no terminal, so the run ends there.
TEST(RunSequence, EmptyArgumentVectorKeepsTheBuiltInName) {
    char *argv[] = {nullptr};
    EXPECT_EXIT(run_initializer(0, argv), testing::ExitedWithCode(1),
                "^varn: standard error: [^\n]+\n\n$");
}

}  // namespace

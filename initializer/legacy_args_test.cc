#include "legacy_args.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace varn;

// Runs the rewrite over copies of `words` and returns the words afterwards.
std::vector<std::string> rewritten(std::vector<std::string> words) {
    std::vector<char *> argv;
    for (std::string &word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    EXPECT_TRUE(rewrite_legacy_args(argv.data()));
    std::vector<std::string> result;
    for (size_t i = 0; argv[i] != nullptr; ++i) {
        result.emplace_back(argv[i]);
        if (argv[i] != words[i].data()) free(argv[i]);  // a replacement is the caller's
    }
    return result;
}

struct legacy_case {
    std::vector<std::string> words;
    std::vector<std::string> expected;
};

TEST(LegacyArgs, RewritesTheOldForms) {
    const legacy_case cases[] = {
        {{"varn", "-"}, {"varn", "-q"}},
        {{"varn", "-e"}, {"varn", "-e^H"}},
        {{"varn", "-i"}, {"varn", "-i^C"}},
        {{"varn", "-k"}, {"varn", "-k^U"}},
        {{"varn", "-e", "-Q"}, {"varn", "-e^H", "-Q"}},
        {{"varn", "-e", "-"}, {"varn", "-e^H", "-q"}},
        {{"varn", "-e", "-e"}, {"varn", "-e^H", "-e^H"}},
        {{"varn", "-k", "-i", "vt100"}, {"varn", "-k^U", "-i", "vt100"}},
        // An option followed by a word of its own keeps it as its argument.
        {{"varn", "-e", "x"}, {"varn", "-e", "x"}},
        {{"varn", "-e", "^H"}, {"varn", "-e", "^H"}},
        {{"varn", "-i", "vt100"}, {"varn", "-i", "vt100"}},
        // Only the exact words are rewritten.
        {{"varn", "-ex"}, {"varn", "-ex"}},
        {{"varn", "--"}, {"varn", "--"}},
        {{"varn", "-q"}, {"varn", "-q"}},
        {{"varn", "-E"}, {"varn", "-E"}},
        {{"varn", "e"}, {"varn", "e"}},
        {{"varn", ""}, {"varn", ""}},
        {{"varn"}, {"varn"}},
        // The invocation name is examined like every other word.
        {{"-"}, {"-q"}},
        {{"-e", "vt100"}, {"-e", "vt100"}},
    };
    for (const legacy_case &c : cases) {
        EXPECT_EQ(rewritten(c.words), c.expected)
            << "first word after the name: " << (c.words.size() > 1 ? c.words[1] : "-");
    }
}

TEST(LegacyArgs, ReplacementsAreWritableCopies) {
    // A mapping option may take the rewritten word as its rule and cut it.
    std::string name = "varn", m = "-m", dash = "-";
    char *argv[] = {name.data(), m.data(), dash.data(), nullptr};
    ASSERT_TRUE(rewrite_legacy_args(argv));
    EXPECT_NE(argv[2], dash.data());
    EXPECT_STREQ(argv[2], "-q");
    argv[2][1] = '\0';
    EXPECT_STREQ(argv[2], "-");
    EXPECT_EQ(argv[0], name.data());  // words left alone are the same storage
    free(argv[2]);
}

TEST(LegacyArgs, EmptyVector) {
    char *argv[] = {nullptr};
    EXPECT_TRUE(rewrite_legacy_args(argv));
    EXPECT_EQ(argv[0], nullptr);
}

}  // namespace

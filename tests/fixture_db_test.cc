/*
 * Checks the fixture compiler by writing small databases into temporary directories and reading
 * them back through the library. One three-entry source serves the tests of inheritance, aliases
 * and repeated compiles, and a table of faulty sources pins the diagnostics. The last test sets
 * the reader's global state by hand, so it clears that state at both ends.
 */
#include "fixture_db.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "source_reader.h"
#include "temp_dir.h"
#include "terminfo.h"

namespace {

// Loads `type` from the database `directory` through the library.
bool load_from(const std::string &directory, const char *type) {
    // The environment is changed for the whole process and stays changed; each call points
    // TERMINFO at its own directory and drops an inherited search list.
    setenv("TERMINFO", directory.c_str(), 1);
    unsetenv("TERMINFO_DIRS");
    int error = 0;
    return ti::setup_terminal(type, 1, &error) == 0;
}

const char CHAIN[] =
    "# a base, a variant of it and a variant of the variant\n"
    "qe-base|qe base terminal,\n"
    "\tam, xenl,\n"
    "\tcols#80, lines#24, it#8,\n"
    "\tbel=^G, cr=\\r, clear=\\E[H\\E[2J, hts=\\EH, tbc=\\E[3g,\n"
    "\tsmkx=\\E[?1h, rmkx=\\E[?1l,\n"
    "\tAX, U8#1, Cs=\\E]12;%p1%s\\007,\n"
    "qe-mid|qe-mid-alias|qe middle terminal,\n"
    "\tcols#132, smkx@, use=qe-base,\n"
    "qe-top|qe top terminal,\n"
    "\tlines#0x30, XT, Ms=\\E]52;%p1%s;%p2%s\\007, AX@, use=qe-mid-alias,\n";

TEST(FixtureDb, CompiledChainLoadsThroughTheLibrary) {
    testkit::temp_dir dir;
    std::string error;
    ASSERT_TRUE(testkit::compile_terminfo(dir.path(), CHAIN, &error)) << error;

    ASSERT_TRUE(load_from(dir.path(), "qe-top"));
    EXPECT_STREQ(ti::term_names(), "qe-top|qe top terminal");
    EXPECT_EQ(ti::get_flag("am"), 1);
    EXPECT_EQ(ti::get_flag("xenl"), 1);
    EXPECT_EQ(ti::get_flag("bw"), 0);
    EXPECT_EQ(ti::get_number("cols"), 132);  // from qe-mid, before qe-base
    EXPECT_EQ(ti::get_number("lines"), 48);  // its own, hexadecimal
    EXPECT_EQ(ti::get_number("it"), 8);
    EXPECT_STREQ(ti::get_string("bel"), "\007");
    EXPECT_STREQ(ti::get_string("clear"), "\033[H\033[2J");
    EXPECT_TRUE(ti::is_absent_string(ti::get_string("smkx")));  // cancelled in qe-mid
    EXPECT_STREQ(ti::get_string("rmkx"), "\033[?1l");
    // Extended capabilities, inherited and its own; AX cancelled.
    EXPECT_EQ(ti::get_flag("XT"), 1);
    EXPECT_EQ(ti::get_number("U8"), 1);
    EXPECT_STREQ(ti::get_string("Cs"), "\033]12;%p1%s\007");
    EXPECT_STREQ(ti::get_string("Ms"), "\033]52;%p1%s;%p2%s\007");
    // Compared with "not 1" rather than 0, so the test does not depend on how a cancelled extended
    // flag is reported.
    EXPECT_NE(ti::get_flag("AX"), 1);

    // The base keeps the values its variants cancelled or replaced: AX, smkx and cols#80.
    ASSERT_TRUE(load_from(dir.path(), "qe-base"));
    EXPECT_EQ(ti::get_flag("AX"), 1);
    EXPECT_STREQ(ti::get_string("smkx"), "\033[?1h");
    EXPECT_EQ(ti::get_number("cols"), 80);
}

TEST(FixtureDb, AliasesAreLinksToThePrimaryFile) {
    testkit::temp_dir dir;
    std::string error;
    ASSERT_TRUE(testkit::compile_terminfo(dir.path(), CHAIN, &error)) << error;
    struct stat primary {}, alias {};
    ASSERT_EQ(stat((dir.path() + "/q/qe-mid").c_str(), &primary), 0);
    ASSERT_EQ(stat((dir.path() + "/q/qe-mid-alias").c_str(), &alias), 0);
    // stat follows symbolic links, so equal inodes hold for a hard link and for a symbolic one
    // alike.
    EXPECT_EQ(primary.st_ino, alias.st_ino);
    ASSERT_TRUE(load_from(dir.path(), "qe-mid-alias"));
    EXPECT_STREQ(ti::term_names(), "qe-mid|qe-mid-alias|qe middle terminal");
}

struct failing_case {
    const char *source;
    const char *diagnostics;
};

// Errors make the compile fail with the whole diagnostic text.
const failing_case FAILING[] = {
    {"a|desc, cols=80,\n", "fixture:1: error: capability 'cols' is a number, not a string\n"},
    {"a|desc, use=missing,\n", "fixture:1: error: use=missing: no such entry\n"},
    {"a|desc, use=b,\nb|desc, use=a,\n",
     "fixture:2: error: use=a: the references make a loop\n"
     "fixture:1: error: use=b: that entry cannot be resolved\n"},
    {"\tam,\nx|desc, am,\n", "fixture:1: error: text outside any entry\n"},
};

TEST(FixtureDb, ErrorsFailWithTheirDiagnostics) {
    for (const failing_case &c : FAILING) {
        testkit::temp_dir dir;
        std::string error;
        EXPECT_FALSE(testkit::compile_terminfo(dir.path(), c.source, &error)) << c.source;
        EXPECT_EQ(error, c.diagnostics) << c.source;
    }
}

// The helper leaves the caller's list, level and sink as they were, and
// frees its own entries (the sanitizer build checks the latter).
TEST(FixtureDb, LeavesTheReaderStateAlone) {
    qe::free_source_entries();
    qe::_qe_set_source("mine");
    // 15 is the length of the text in bytes, its newline included.
    ASSERT_EQ(qe::read_source_text("mine|desc, am,\n", 15), 0);
    qe::source_entry *mine = qe::_qe_head;
    // Any level but 0 would do: the helper sets 0 while it works, so a missed restore would show.
    qe::_qe_tracing = 2u << 13;
    testkit::temp_dir dir;
    std::string error;
    // Entries left over from one round would show in the next round's messages or in the list
    // checked below.
    for (int round = 0; round < 3; ++round) {
        ASSERT_TRUE(testkit::compile_terminfo(dir.path(), CHAIN, &error)) << error;
        // Only the warnings about the extended names, once each, every time.
        EXPECT_EQ(error,
                  "fixture:7: warning: unknown capability 'AX', stored as extended\n"
                  "fixture:7: warning: unknown capability 'U8', stored as extended\n"
                  "fixture:7: warning: unknown capability 'Cs', stored as extended\n"
                  "fixture:11: warning: unknown capability 'XT', stored as extended\n"
                  "fixture:11: warning: unknown capability 'Ms', stored as extended\n");
    }
    EXPECT_EQ(qe::_qe_head, mine);
    // Still a single entry: nothing from the fixture was linked behind it.
    EXPECT_EQ(mine->next, nullptr);
    EXPECT_EQ(qe::_qe_tracing, 2u << 13);
    EXPECT_STREQ(qe::current_source(), "mine");
    // Back to no entries, no tracing and no source name, as this state outlives the test.
    qe::_qe_tracing = 0;
    qe::free_source_entries();
    qe::_qe_set_source(nullptr);
}

}  // namespace

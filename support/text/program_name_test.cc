#include "text/program_name.h"

#include <cstdlib>

#include <gtest/gtest.h>

#include <string>

namespace {

struct name_case {
    const char *name;
    const char *reference;
    bool same;
};

const name_case NAME_CASES[] = {
    {"reset", "reset.exe", true},
    {"reset.exe", "reset.exe", true},
    {"reset.EXE", "reset.exe", true},
    {"Reset", "reset.exe", false},
    {".exe", "reset.exe", false},
    {"reset.exe.exe", "reset.exe", false},
    {"rese", "reset.exe", false},
    {"resetexe", "reset.exe", false},
    {"", "reset.exe", false},
    {"init", "init.exe", true},
    {"init.ExE", "init.exe", true},
    {"INIT", "init.exe", false},
    {"x.exe", "x", true},
};

TEST(SameProgramName, Table) {
    for (const name_case &c : NAME_CASES) {
        std::string name = c.name, reference = c.reference;
        EXPECT_EQ(same_program_name(c.name, c.reference), c.same)
            << c.name << " vs " << c.reference;
        EXPECT_EQ(name, c.name) << "the name is never changed";
        EXPECT_EQ(reference, c.reference);
    }
}

TEST(DropExeSuffix, ShortensOnlyTheConsideredPart) {
    size_t length = 5;
    drop_exe_suffix("x.exe", length);
    EXPECT_EQ(length, 1u);
    length = 4;
    drop_exe_suffix(".exe", length);
    EXPECT_EQ(length, 4u);
    length = 5;  // "a.exe" of "a.exe.txt"
    drop_exe_suffix("a.exe.txt", length);
    EXPECT_EQ(length, 1u);
    length = 9;
    drop_exe_suffix("a.exe.txt", length);
    EXPECT_EQ(length, 9u);
    length = 0;
    drop_exe_suffix("", length);
    EXPECT_EQ(length, 0u);
}

}  // namespace

namespace {

// The name for messages comes from argv[0] without its directory; without
// an argv[0] at all the name set at start stays, and nothing reads through
// the missing one.
TEST(TakeProgramName, LastComponentOrTheBuiltInName) {
    const char *const before = program_name;
    char path[] = "/usr/local/bin/reset";
    char bare[] = "varn";
    char *with_path[] = {path, nullptr};
    char *without_path[] = {bare, nullptr};
    char *empty[] = {nullptr};

    program_name = "built-in";
    take_program_name(0, empty);
    EXPECT_STREQ(program_name, "built-in");
    take_program_name(1, with_path);
    EXPECT_STREQ(program_name, "reset");
    take_program_name(1, without_path);
    EXPECT_STREQ(program_name, "varn");
    program_name = before;
}

// A name that holds control characters (a link named so, or exec with
// any argv[0]) is shown in visible form; the directory is never looked at.
TEST(TakeProgramName, ControlCharactersComeOutVisible) {
    const char *const before = program_name;
    char titled[] = "/tmp/\x1b]2;x/re\x1b]2;X\x07set";
    char csi[] =
        "\xc2\x9b"
        "2Jvarn";
    char *args[] = {titled, nullptr};
    take_program_name(1, args);
    EXPECT_STREQ(program_name, "re^[]2;X^Gset");
    // A name in visible form is a copy that lives as long as the program;
    // the test gives each back.
    free(const_cast<char *>(program_name));
    args[0] = csi;
    take_program_name(1, args);
    EXPECT_STREQ(program_name, "M-^[2Jvarn");
    free(const_cast<char *>(program_name));
    EXPECT_STREQ(shown_name("tabs", "x"), "tabs");
    program_name = before;
}

}  // namespace

/*
 * Feeds program_refusal paths that fail at each of its checks, and two that pass them all.
 */
#include "text/program_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "temp_dir.h"

namespace {

using qe::program_refusal;

TEST(ProgramFile, OnlyAnAbsolutePathToAnExecutableFileIsAProgram) {
    testkit::temp_dir dir;
    const std::string program = dir.write_file("prog", "#!/bin/sh\n");
    // chmod sets the modes outright, so the two files differ in their execute bits whatever the
    // umask is.
    ASSERT_EQ(chmod(program.c_str(), 0755), 0);
    const std::string plain = dir.write_file("plain", "#!/bin/sh\n");
    ASSERT_EQ(chmod(plain.c_str(), 0644), 0);
    const struct {
        std::string value;
        const char *refusal;
    } cases[] = {
        {program, nullptr},
        {"/bin/true", nullptr},
        {"echo PWNED > " + dir.path() + "/pwned; true", "not an absolute path"},
        {"prog", "not an absolute path"},
        {"./prog", "not an absolute path"},
        {"", "not an absolute path"},
        {program + " --with-an-argument", "no such file"},
        {"/bin/sh -c 'echo PWNED'", "no such file"},
        {dir.path(), "not a regular file"},
        {"/dev/null", "not a regular file"},
        {plain, "not executable"},
    };
    // Command lines with arguments are looked up whole, spaces included, as a single file name,
    // hence "no such file" and not a run of /bin/sh.
    for (const auto &c : cases)
        EXPECT_STREQ(program_refusal(c.value.c_str()), c.refusal) << c.value;
}

}  // namespace

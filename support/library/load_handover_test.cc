#include "library/load_handover.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "compile_terminfo.h"
#include "library/db_locations.h"
#include "search_environment.h"
#include "temp_dir.h"

namespace {

std::string entry_bytes(const testkit::temp_dir &dir) {
    std::string error;
    EXPECT_TRUE(
        testkit::compile_terminfo(dir.path(), "qe-hand|qe-alias|handed over,\n\tam,\n", &error))
        << error;
    return testkit::read_file(dir.path() + "/q/qe-hand");
}

const unsigned char *data(const std::string &bytes) {
    return reinterpret_cast<const unsigned char *>(bytes.data());
}

// The private directory: owner-only, one file c/NAME with the bytes,
// reached through a descriptor, and gone after.
TEST(LoadHandover, APrivateDirectoryWithTheOneFile) {
    testkit::temp_dir db, parent;
    const std::string bytes = entry_bytes(db);
    ASSERT_FALSE(bytes.empty());
    for (const char *name : {"qe-hand", ".qe-hand"}) {
        const char *parents[] = {"relative-is-refused", parent.path().c_str(), nullptr};
        qe::load_handover handover;
        ASSERT_TRUE(qe::prepare_handover(name, data(bytes), bytes.size(), parents, &handover));
        ASSERT_EQ(handover.directory.rfind(parent.path() + "/", 0), 0u) << handover.directory;
        struct stat info;
        ASSERT_EQ(stat(handover.directory.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0700u);
        EXPECT_EQ(testkit::read_file(qe::entry_path(handover.terminfo, name)), bytes) << name;
        EXPECT_EQ(testkit::read_file(qe::entry_path(handover.directory, name)), bytes) << name;
        if (stat("/proc/self/fd", &info) == 0) {
            EXPECT_EQ(handover.terminfo.rfind("/proc/self/fd/", 0), 0u) << handover.terminfo;
        }
        const std::string directory = handover.directory;
        qe::remove_handover(&handover);
        EXPECT_NE(stat(directory.c_str(), &info), 0) << "removed";
    }
}

// No directory can be made: the entry itself goes in TERMINFO, which the
// library reads as an entry when the name is one of its names.
TEST(LoadHandover, WithoutADirectoryTheEntryGoesInTerminfo) {
    testkit::temp_dir db;
    const std::string bytes = entry_bytes(db);
    const char *parents[] = {"/nonexistent/parent", nullptr};
    for (const char *name : {"qe-hand", "qe-alias"}) {
        qe::load_handover handover;
        ASSERT_TRUE(qe::prepare_handover(name, data(bytes), bytes.size(), parents, &handover));
        EXPECT_TRUE(handover.directory.empty());
        const testkit::search_environment env({"TERMINFO=" + handover.terminfo});
        std::string decoded;
        ASSERT_TRUE(qe::encoded_entry(decoded)) << handover.terminfo.substr(0, 20);
        EXPECT_EQ(decoded, bytes);
    }
    qe::load_handover handover;
    EXPECT_FALSE(qe::prepare_handover("qe-other", data(bytes), bytes.size(), parents, &handover))
        << "a name the entry does not bear could not be loaded from it";
}

// During the load TERMINFO names the hand-over and HOME and TERMINFO_DIRS
// are unset; after it all three are as they were, set or not.
TEST(LoadHandover, TheEnvironmentIsPutBack) {
    const testkit::search_environment env({"TERMINFO=/mine", "HOME=/home/u", "TERMINFO_DIRS=/a:"});
    setenv("QE_OTHER", "kept", 1);
    qe::load_handover handover;
    handover.terminfo = "/proc/self/fd/9";
    qe::saved_environment saved;
    qe::enter_handover_environment(handover, &saved);
    EXPECT_STREQ(getenv("TERMINFO"), "/proc/self/fd/9");
    EXPECT_EQ(getenv("HOME"), nullptr);
    EXPECT_EQ(getenv("TERMINFO_DIRS"), nullptr);
    EXPECT_STREQ(getenv("QE_OTHER"), "kept") << "the library still sees the other variables";
    qe::restore_environment(saved);
    EXPECT_STREQ(getenv("QE_OTHER"), "kept");
    EXPECT_STREQ(getenv("TERMINFO"), "/mine");
    EXPECT_STREQ(getenv("HOME"), "/home/u");
    EXPECT_STREQ(getenv("TERMINFO_DIRS"), "/a:");
    unsetenv("QE_OTHER");
}

// Where the private directory is made: the user's TMPDIR, then the file
// system in memory, then /tmp; a relative or empty TMPDIR is passed over.
TEST(LoadHandover, TheParentsOfThePrivateDirectory) {
    const std::pair<const char *, std::vector<std::string>> rows[] = {
        {nullptr, {"/dev/shm", "/tmp"}},
        {"/scratch", {"/scratch", "/dev/shm", "/tmp"}},
        {"scratch", {"/dev/shm", "/tmp"}},
        {"", {"/dev/shm", "/tmp"}},
    };
    const char *saved = getenv("TMPDIR");
    const std::string kept = saved != nullptr ? saved : "";
    for (const auto &[tmpdir, expected] : rows) {
        tmpdir != nullptr ? setenv("TMPDIR", tmpdir, 1) : unsetenv("TMPDIR");
        std::vector<std::string> parents;
        for (const char *const *p = qe::temporary_parents(); *p != nullptr; ++p)
            parents.emplace_back(*p);
        EXPECT_EQ(parents, expected) << (tmpdir != nullptr ? tmpdir : "(unset)");
    }
    saved != nullptr ? setenv("TMPDIR", kept.c_str(), 1) : unsetenv("TMPDIR");
}

}  // namespace

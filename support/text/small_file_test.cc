/*
 * Compares each result field and the bytes that read_small_file gives for a table of paths, made
 * in a temporary directory or taken from the system. The `opened` column tells failures caught by
 * the stat before the open (false) from those met while reading (true).
 */
#include "text/small_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <string>

#include "temp_dir.h"

namespace {

// Every kind of file a description may name: only a small regular one is
// read; nothing blocks, and no device is read from.
TEST(SmallFile, OnlyASmallRegularFileIsRead) {
    testkit::temp_dir dir;
    // Full reads of 4096 bytes reach 65536 at the sixteenth, which still passes the size check;
    // the one further byte makes 65537 and gives EFBIG.
    const std::string limit(qe::SMALL_FILE_LIMIT, 't');
    const std::string fifo = dir.path() + "/fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const struct {
        const char *what;
        std::string path;
        int error;
        const char *why;
        bool opened;
        std::string bytes;
    } cases[] = {
        {"a tab file", dir.write_file("tabs", "\033[3g\033H\n"), 0, nullptr, true,
         "\033[3g\033H\n"},
        {"an empty file", dir.write_file("empty", ""), 0, nullptr, true, ""},
        {"exactly the limit", dir.write_file("limit", limit), 0, nullptr, true, limit},
        {"one byte more", dir.write_file("more", limit + "x"), EFBIG, "larger than 65536 bytes",
         true, ""},
        {"missing", dir.path() + "/none", ENOENT, nullptr, false, ""},
        {"a directory", dir.path(), EISDIR, "not a regular file", false, ""},
        {"a FIFO no one writes", fifo, EINVAL, "not a regular file", false, ""},
        {"endless zeros", "/dev/zero", EINVAL, "not a regular file", false, ""},
        {"the terminal", "/dev/tty", EINVAL, "not a regular file", false, ""},
        {"a regular file that cannot be read", "/proc/self/mem", EIO, nullptr, true, ""},
    };
    for (const auto &c : cases) {
        // Old contents must go in the failing cases too, which expect an empty string.
        std::string bytes = "stale";
        const qe::small_file got = qe::read_small_file(c.path.c_str(), &bytes);
        EXPECT_EQ(got.error, c.error) << c.what;
        // EXPECT_STREQ takes two null pointers as equal, so a null `why` needs no case of its own.
        EXPECT_STREQ(got.why, c.why) << c.what;
        EXPECT_EQ(got.opened, c.opened) << c.what;
        // Compared as a bool so that a mismatch prints a size, not 64 KiB of text.
        EXPECT_TRUE(bytes == c.bytes) << c.what << ": " << bytes.size() << " bytes";
    }
}

}  // namespace

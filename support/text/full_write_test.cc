/*
 * Sends data through a pipe, first small and then large, and then tries a descriptor that is not
 * open for writing.
 */
#include "text/full_write.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace {

// Every byte arrives, also more than a pipe takes in one write when a
// reader empties it meanwhile; a descriptor that cannot be written fails.
TEST(FullWrite, EveryByteOrAFailure) {
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    const std::string small = "abc\0def";
    EXPECT_TRUE(qe::write_all(ends[1], small.data(), small.size()));
    char got[16] = {};
    ASSERT_EQ(read(ends[0], got, sizeof got), static_cast<ssize_t>(small.size()));
    EXPECT_EQ(std::string(got, small.size()), small);

    const std::string large(1 << 20, 'x');
    // The writer needs a process of its own: 1 MiB is more than the pipe holds, so it blocks until
    // the parent reads.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(ends[0]);
        // _exit leaves out the exit handlers and buffered output inherited from the parent.
        _exit(qe::write_all(ends[1], large.data(), large.size()) ? 0 : 1);
    }
    // While the parent held this end open, its read loop would never see the end of the data.
    close(ends[1]);
    std::string received;
    char chunk[4096];
    for (ssize_t n; (n = read(ends[0], chunk, sizeof chunk)) > 0;)
        received.append(chunk, static_cast<size_t>(n));
    close(ends[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(received.size(), large.size());

    const int read_only = open("/dev/null", O_RDONLY);
    ASSERT_GE(read_only, 0);
    errno = 0;
    EXPECT_FALSE(qe::write_all(read_only, "x", 1));
    EXPECT_EQ(errno, EBADF);
    close(read_only);
    // With size 0 the loop never starts, so the bad descriptor is not touched.
    EXPECT_TRUE(qe::write_all(-1, "", 0)) << "nothing to write is no failure";
}

}  // namespace

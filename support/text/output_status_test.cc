#include "text/output_status.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "temp_dir.h"

#include "text/program_name.h"

namespace qe {
namespace {

TEST(FlushError, WrittenStreamIsFine) {
    FILE *stream = fopen("/dev/null", "w");
    ASSERT_NE(stream, nullptr);
    fputs("text\n", stream);
    EXPECT_EQ(flush_error(stream), 0);
    fclose(stream);
}

TEST(FlushError, FullDeviceGivesItsErrorNumber) {
    FILE *stream = fopen("/dev/full", "w");
    ASSERT_NE(stream, nullptr);
    fputs("text\n", stream);  // buffered: the failure shows at the flush
    EXPECT_EQ(flush_error(stream), ENOSPC);
    fclose(stream);
}

TEST(FlushError, AnEarlierFailureIsNotForgotten) {
    FILE *stream = fopen("/dev/full", "w");
    ASSERT_NE(stream, nullptr);
    setvbuf(stream, nullptr, _IONBF, 0);
    fputs("text\n", stream);  // fails at once and sets the error flag
    errno = 0;
    EXPECT_EQ(flush_error(stream), EIO);  // nothing left to flush, but the flag stays
    fclose(stream);
}

TEST(FinishOutput, DeliveredOutputIsKeptAndClosed) {
    testkit::temp_dir dir;
    const std::string path = dir.path() + "/out";
    FILE *stream = fopen(path.c_str(), "w");
    ASSERT_NE(stream, nullptr);
    int first_error = 0;
    fputs("80\n", stream);
    EXPECT_EQ(flush_keeping_error(stream, &first_error), 0);
    fputs("24\n", stream);
    EXPECT_EQ(finish_output(stream, first_error), 0);
    EXPECT_EQ(first_error, 0);
    EXPECT_EQ(testkit::read_file(path), "80\n24\n");
}

TEST(FinishOutput, NothingWrittenToAFullDeviceIsNoFailure) {
    FILE *stream = fopen("/dev/full", "w");
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(finish_output(stream, 0), 0);
}

TEST(FinishOutput, AFlushInTheMiddleKeepsTheCause) {
    FILE *stream = fopen("/dev/full", "w");
    ASSERT_NE(stream, nullptr);
    int first_error = 0;
    fputs("first step", stream);
    EXPECT_NE(flush_keeping_error(stream, &first_error), 0);
    EXPECT_EQ(first_error, ENOSPC);
    // The failed flush dropped the bytes: nothing is left for the last
    // flush, and without the kept number only EIO could be told.
    EXPECT_EQ(finish_output(stream, first_error), ENOSPC);
}

TEST(FinishOutput, OnlyTheFirstCauseIsKept) {
    FILE *stream = fopen("/dev/full", "w");
    ASSERT_NE(stream, nullptr);
    int first_error = EPIPE;
    fputs("text", stream);
    EXPECT_NE(flush_keeping_error(stream, &first_error), 0);
    EXPECT_EQ(first_error, EPIPE);
    EXPECT_EQ(finish_output(stream, first_error), EPIPE);
}

// A stream whose descriptor is closed, as standard output is for a program
// started with it closed.
FILE *open_on_closed_descriptor() {
    const int fd = open("/dev/null", O_WRONLY);
    if (fd < 0) return nullptr;
    FILE *stream = fdopen(fd, "w");
    close(fd);
    return stream;
}

TEST(FinishOutput, AClosedDescriptorFailsOnlyWhenSomethingWasWritten) {
    FILE *quiet = open_on_closed_descriptor();
    ASSERT_NE(quiet, nullptr);
    EXPECT_EQ(finish_output(quiet, 0), 0);

    FILE *written = open_on_closed_descriptor();
    ASSERT_NE(written, nullptr);
    fputs("80\n", written);
    EXPECT_EQ(finish_output(written, 0), EBADF);
}

// What a program's own lost-output exit leaves: its status, its message.
[[noreturn]] void lost_with_status_9(int error) {
    fprintf(stderr, "lost: %d\n", error);
    exit(9);
}

// A line written to standard output on `device`, then the last step.
void write_and_finish(const char *device, lost_output lost) {
    program_name = "output_status_test";
    if (freopen(device, "w", stdout) == nullptr) exit(3);
    fputs("text\n", stdout);
    finish_standard_output(lost);
    exit(0);
}

// Output that arrives returns; on a full device the last step reports it
// and fails, the common way or the program's own.
TEST(FinishStandardOutputDeathTest, ALostWriteEndsTheRun) {
    EXPECT_EXIT(write_and_finish("/dev/null", nullptr), testing::ExitedWithCode(0), "^$");
    EXPECT_EXIT(write_and_finish("/dev/full", nullptr), testing::ExitedWithCode(1),
                "^output_status_test: standard output: No space left on device\n$");
    EXPECT_EXIT(write_and_finish("/dev/full", lost_with_status_9), testing::ExitedWithCode(9),
                "^lost: 28\n$");
}

}  // namespace
}  // namespace qe

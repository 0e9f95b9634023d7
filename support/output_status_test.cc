#include "output_status.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>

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

}  // namespace
}  // namespace qe

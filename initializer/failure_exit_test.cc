#include "failure_exit.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "initializer_state.h"
#include "line_modes.h"

#include <cstring>
#include <string>

namespace {

using namespace varn;

std::string message_for(const std::string &name, const std::string &what) {
    char buffer[ERRNO_MESSAGE_SIZE + 16];
    memset(buffer, '#', sizeof buffer);
    format_errno_message(buffer, name.c_str(), what.c_str());
    // Nothing beyond the buffer's 1024 bytes is touched.
    for (size_t i = ERRNO_MESSAGE_SIZE; i < sizeof buffer; ++i) EXPECT_EQ(buffer[i], '#');
    return buffer;
}

TEST(ErrnoMessage, NameColonWhat) {
    EXPECT_EQ(message_for("reset", "standard error"), "reset: standard error");
    EXPECT_EQ(message_for("varn", ""), "varn: ");
    EXPECT_EQ(message_for("", "malloc"), ": malloc");
}

TEST(ErrnoMessage, LongNamesGiveWayToTheBuiltInName) {
    // A prefix of 1012 bytes or more is replaced.
    EXPECT_EQ(message_for(std::string(1009, 'n'), "x"), std::string(1009, 'n') + ": x");
    EXPECT_EQ(message_for(std::string(1010, 'n'), "x"), "varn: x");
    EXPECT_EQ(message_for(std::string(5000, 'n'), "x"), "varn: x");
}

TEST(ErrnoMessage, LongTextIsCut) {
    const std::string path(3000, 'p');
    std::string message = message_for("varn", path);
    EXPECT_EQ(message.size(), 1022u);
    EXPECT_EQ(message, "varn: " + path.substr(0, 1016));
    message = message_for(std::string(1009, 'n'), path);
    EXPECT_EQ(message.size(), 1022u);
    EXPECT_EQ(message.substr(1009, 4), ": pp");
}

TEST(FailureModes, ResetStateOnceWrittenElseTheSettingsFound) {
    // The steps write line settings to standard error: never to the
    // terminal of whoever runs the test.
    const int saved_stderr = dup(STDERR_FILENO);
    ASSERT_GE(saved_stderr, 0);
    const int null_fd = open("/dev/null", O_WRONLY);
    ASSERT_GE(null_fd, 0);
    ASSERT_EQ(dup2(null_fd, STDERR_FILENO), STDERR_FILENO);
    close(null_fd);
    const initializer_state start = state;
    termios found;
    memset(&found, 0, sizeof found);
    found.c_oflag = 0;  // raw: no output processing, no signals, no echo
    found.c_cflag = CS8 | CREAD;
    state.saved_modes = state.tty_modes = found;
    // Init mode: what was found.
    EXPECT_EQ(&failure_modes(), &state.saved_modes);
    // Reset mode: once the reset state is written, that sane state, with
    // output processing on, signals and echo.
    apply_reset_modes();
    ASSERT_EQ(&failure_modes(), &state.reset_state);
    EXPECT_TRUE(failure_modes().c_oflag & OPOST);
    EXPECT_TRUE(failure_modes().c_lflag & ISIG);
    EXPECT_TRUE(failure_modes().c_lflag & ECHO);
    EXPECT_TRUE(failure_modes().c_lflag & ICANON);
    // Output processing turned off for the sequences leaves it so.
    output_processing_off();
    EXPECT_EQ(state.on_line.c_oflag, static_cast<tcflag_t>(ONLCR));
    EXPECT_TRUE(failure_modes().c_oflag & OPOST);
    state = start;
    dup2(saved_stderr, STDERR_FILENO);
    close(saved_stderr);
}

}  // namespace

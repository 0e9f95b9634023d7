#include "failure_exit.h"

#include <gtest/gtest.h>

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

}  // namespace

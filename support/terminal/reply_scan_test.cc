/*
 * Feeds byte strings to the reply scanner and checks what it finds and where it stops. The helpers
 * replies_in and strings_in start a scan at position 0, repeat it until it returns false, turn
 * each find into text and hand back the last position. Three tests are tables run through these
 * helpers; the last one keeps a single position across calls, as a reader does when data arrives
 * in pieces. Many broken frames are followed by a good one, which shows that the scan picks up
 * again after them.
 */
#include "terminal/reply_scan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Every reply found in the data, in the form "?1;2$y" (marker, parameters,
// intermediate, final), and where the scan stopped.
std::vector<std::string> replies_in(const std::string &data, size_t *stop = nullptr) {
    std::vector<std::string> found;
    size_t pos = 0;
    qe::control_reply reply;
    // The position is both input and output: each call goes on from where the last one left it,
    // and after the final, failed call it is the stop.
    while (qe::next_control_reply(data.data(), data.size(), &pos, &reply)) {
        std::string text;
        // A marker of 0 means the sequence had none, and the same goes for the intermediate below,
        // so "\033[c" comes out as plain "c".
        if (reply.marker != 0) text += reply.marker;
        for (size_t i = 0; i < reply.param_count; ++i) {
            if (i > 0) text += ';';
            text += std::to_string(reply.params[i]);
        }
        if (reply.intermediate != 0) text += reply.intermediate;
        text += reply.final;
        // start is the index of the ESC and end is one past the final byte: 2 and 5 for the reply
        // in "ab\033[c".
        EXPECT_EQ(data.substr(reply.start, 2), "\033[") << text;
        EXPECT_EQ(data[reply.end - 1], reply.final) << text;
        found.push_back(text);
    }
    if (stop != nullptr) *stop = pos;
    return found;
}

TEST(ReplyScan, WellFormedRepliesAndNothingElse) {
    struct scan_case {
        const char *what;
        std::string data;
        std::vector<std::string> replies;
    };
    // Seven digits are more than a parameter may have here; the whole sequence is dropped, not
    // reported with a smaller number.
    const std::string big_number = "\033[?" + std::string(7, '9') + "$y";
    // 40 semicolons separate 41 empty parameters, and empty ones count towards the limit too.
    const std::string many = "\033[?" + std::string(40, ';') + "c";
    const std::string long_one = "\033[" + std::string(200, '1') + "c";
    // clang-format off
    const scan_case cases[] = {
        {"a mode report", "\033[?2004;1$y", {"?2004;1$y"}},
        {"keyboard flags and device attributes", "\033[?1u\033[?62;22c", {"?1u", "?62;22c"}},
        {"no parameters", "\033[c", {"c"}},
        {"empty parameters are 0", "\033[?;5c", {"?0;5c"}},
        {"text around replies", "ab\033[?1;2$ycd\033[?64c", {"?1;2$y", "?64c"}},
        {"a string stepped over with ST", "\033P>|tmux 3.3a\033\\\033[?1c", {"?1c"}},
        {"a string stepped over with BEL", "\033]11;rgb:0/0/0\007\033[?1c", {"?1c"}},
        {"a reply inside a string is not one", "\033P\033[?1c", {"?1c"}},
        {"a control byte breaks a sequence", "\033[?1\n;2$y\033[?3c", {"?3c"}},
        {"an ESC breaks a sequence and starts the next", "\033[?1;\033[?2c", {"?2c"}},
        {"digits after an intermediate", "\033[?1$1y\033[c", {"c"}},
        {"two intermediates", "\033[?1$$y\033[c", {"c"}},
        {"a number too large", big_number + "\033[c", {"c"}},
        {"too many parameters", many + "\033[c", {"c"}},
        {"too long", long_one + "\033[c", {"c"}},
        {"a marker in the middle", "\033[1?c\033[c", {"c"}},
        {"ESC and another introducer", "\033M\033(B\033[5n", {"5n"}},
        {"NUL bytes", std::string("\0\033[?1c\0", 7), {"?1c"}},
        {"eight-bit bytes", "\xff\x9b?1c\033[?2c\xc3", {"?2c"}},
    };
    // clang-format on
    for (const scan_case &c : cases) EXPECT_EQ(replies_in(c.data), c.replies) << c.what;
}

// Data that ends inside a sequence or a string leaves the scan where that
// began, so that a reader scans again from there when more arrives; a
// string past its limit is given up.
TEST(ReplyScan, StopsWhereAnUnfinishedFrameBegins) {
    // stop is an index into data: "ab\033[?1;2$" breaks off in a sequence whose ESC is at 2, so 2
    // is expected.
    struct stop_case {
        const char *what;
        std::string data;
        size_t stop;
    };
    // Neither this nor the next one has an end, but the two introducer bytes take each past its
    // limit, so the scan stops at the end of the data and not at the ESC.
    const std::string long_string = "\033P" + std::string(qe::MAX_STRING_LENGTH, 'x');
    const std::string long_sequence = "\033[" + std::string(qe::MAX_REPLY_LENGTH, '1');
    // clang-format off
    const stop_case cases[] = {
        {"all done", "ab\033[c", 5},
        {"a lone ESC", "ab\033", 2},
        {"inside a sequence", "ab\033[?1;2$", 2},
        {"inside a string", "a\033P>|tmux", 1},
        {"a string's ESC at the end", "a\033P>|tmux\033", 1},
        {"a string past its limit", long_string, long_string.size()},
        {"a sequence past its limit", long_sequence, long_sequence.size()},
    };
    // clang-format on
    for (const stop_case &c : cases) {
        size_t stop = 0;
        replies_in(c.data, &stop);
        EXPECT_EQ(stop, c.stop) << c.what;
    }
}

// Every well-formed string in the data, as its introducer and body, and
// where the scan stopped.
std::vector<std::string> strings_in(const std::string &data, size_t *stop = nullptr) {
    std::vector<std::string> found;
    size_t pos = 0;
    qe::string_reply reply;
    while (qe::next_string_reply(data.data(), data.size(), &pos, &reply)) {
        EXPECT_EQ(data[reply.start], '\033');
        // The body begins after the ESC and the introducer byte, and body_end comes before the
        // terminator, so BEL or ST never shows up in the collected text.
        EXPECT_EQ(reply.body, reply.start + 2);
        EXPECT_LE(reply.body_end, reply.end);
        found.push_back(reply.introducer + data.substr(reply.body, reply.body_end - reply.body));
    }
    if (stop != nullptr) *stop = pos;
    return found;
}

TEST(ReplyScan, StringRepliesWellFormedOnly) {
    // npos can't be a real stop, so it serves as the default and is swapped for the data's size
    // when compared.
    constexpr size_t ALL = std::string::npos;
    struct string_case {
        const char *what;
        std::string data;
        std::vector<std::string> strings;
        size_t stop = ALL;  // where the scan stops: ALL for the data's end
    };
    // The limit counts the whole frame: 2 bytes of introducer, MAX_STRING_LENGTH - 4 of body and 2
    // of ST make exactly MAX_STRING_LENGTH.
    const std::string longest = "\033P" + std::string(qe::MAX_STRING_LENGTH - 4, 'x') + "\033\\";
    const std::string too_long = "\033P" + std::string(qe::MAX_STRING_LENGTH, 'x') + "\033\\";
    // Goes after broken strings: getting "P>|a" and nothing else shows that the bad one was
    // dropped and the scan went on.
    const std::string tail = "\033P>|a\033\\";
    // Its ESC the last byte within the bound, its backslash the first past.
    const std::string st_past = "\033P" + std::string(qe::MAX_STRING_LENGTH - 3, 'x') + "\033\\";
    // clang-format off
    const string_case cases[] = {
        {"XTVERSION", "\033P>|tmux 3.3a\033\\", {"P>|tmux 3.3a"}},
        {"two XTGETTCAP answers and DA1", "\033P1+r544e=78\033\\\033P0+r\033\\\033[?1c",
         {"P1+r544e=78", "P0+r"}},
        {"ended by BEL", "\033]10;rgb:0/0/0\007", {"]10;rgb:0/0/0"}},
        {"an empty body", "\033P\033\\", {"P"}},
        {"text and sequences around", "ab\033[?1;2$y\033_x\033\\c", {"_x"}},
        {"a control byte in the body", "\033P1+r\n54\033\\" + tail, {"P>|a"}},
        {"DEL in the body", "\033P1+r\x7f\033\\" + tail, {"P>|a"}},
        {"eight-bit bytes are text", "\033P>|caf\xc3\xa9\033\\", {"P>|caf\xc3\xa9"}},
        {"broken by another ESC", "\033P1+r\033[?1c" + tail, {"P>|a"}},
        {"a string begun inside another", "\033P1+r\033P>|b\033\\", {"P>|b"}},
        {"the longest there is", longest, {"P" + std::string(qe::MAX_STRING_LENGTH - 4, 'x')}},
        {"one byte too long", too_long + tail, {"P>|a"}},
        {"its ST one byte past the bound", st_past + tail, {"P>|a"}},
        {"CSI and ESC alone are no strings", "\033[c\033M\033(B", {}},
        {"unfinished: the scan stops at it", "a\033P>|tmu", {}, 1},
        {"its ESC at the end", "a\033P>|x\033", {}, 1},
        {"a lone ESC", "ab\033", {}, 2},
    };
    // clang-format on
    for (const string_case &c : cases) {
        size_t stop = 0;
        EXPECT_EQ(strings_in(c.data, &stop), c.strings) << c.what;
        EXPECT_EQ(stop, c.stop == ALL ? c.data.size() : c.stop) << c.what;
    }
}

TEST(ReplyScan, FindsTheDeviceAttributesAnswerAcrossPieces) {
    // The second reply also ends in 'c' but carries the marker '>', so it must not be taken for
    // the answer.
    const std::string data = "\033[?1;2$y\033[>84;0;0c\033[?62;22c\033[?5u";
    // Kept from call to call, so each search resumes where the last one stopped.
    size_t pos = 0;
    size_t start = 0;
    size_t end = 0;
    // Delivered byte by byte: found exactly when its last byte arrives.
    for (size_t length = 1; length <= data.size(); ++length) {
        const bool found = qe::find_device_attributes(data.data(), length, &pos, &start, &end);
        const size_t da1 = data.find("\033[?62");
        // The answer starts at 18, after replies of 8 and 10 bytes, and is 9 bytes long: lengths 1
        // to 26 must find nothing, 27 must find it.
        if (length < da1 + 9) {
            EXPECT_FALSE(found) << length;
            EXPECT_LE(pos, length);
            continue;
        }
        EXPECT_TRUE(found) << length;
        EXPECT_EQ(start, da1);
        EXPECT_EQ(end, da1 + 9);
        break;
    }
}

}  // namespace

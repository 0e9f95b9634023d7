/*
 * Feeds terminal replies held in memory to read_capability_answers and compares the outcome,
 * flattened to one line by answers(), with an expected string. Most replies are put together with
 * hex() and dcs(); those whose framing must be unusual or cut short are spelled out in raw bytes.
 * The questions and the check on names are tested apart from the replies.
 */
#include "terminal/capability_request.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hex_text.h"

namespace {

using qe::capability_state;

// The hex of a text, as a terminal writes it.
std::string hex(const std::string &text) { return testkit::hex_text(text); }

// The body starts at the status digit, so dcs("0+r") is the shortest answer the reader takes. The
// ST is added unconditionally, which is why the broken and unfinished cases write their own ESC P.
std::string dcs(const std::string &body) { return "\033P" + body + "\033\\"; }

// The answers as one line: "known=VALUE", "unknown" or "silent" for each
// name, separated by " | ".
std::string answers(const std::string &replies, const std::vector<std::string> &names) {
    std::string text;
    for (const qe::capability_answer &a : qe::read_capability_answers(replies, names)) {
        // An empty text can stand for "no entry yet" because each state adds at least one word,
        // even a boolean, which adds "known=".
        if (!text.empty()) text += " | ";
        switch (a.state) {
            // The value goes in raw, so a decoded control byte such as \007 must appear as itself
            // in the expected string.
            case capability_state::known: text += "known=" + a.value; break;
            case capability_state::unknown: text += "unknown"; break;
            // This is the state each entry starts with, so it also shows that a rejected reply
            // left its entry untouched.
            case capability_state::silent: text += "silent"; break;
        }
    }
    return text;
}

TEST(CapabilityRequest, Questions) {
    // Each byte gives its high digit first: 'T' is 0x54 and 'N' is 0x4E, hence 544E.
    EXPECT_EQ(qe::capability_question("TN"), "\033P+q544E\033\\");
    EXPECT_EQ(qe::capability_question("colors"), "\033P+q636F6C6F7273\033\\");
    EXPECT_EQ(qe::capability_question("RGB"), "\033P+q524742\033\\");
    EXPECT_TRUE(qe::askable_capability_name("setrgbf"));
    // Exactly 64 bytes is still allowed; the list below holds the first length refused, 65.
    EXPECT_TRUE(qe::askable_capability_name(std::string(qe::MAX_CAPABILITY_NAME, 'x')));
    // The bytes of "\xc3\xa9" are refused whether char is signed or not: they are either negative,
    // so below the blank, or above '~'.
    for (const std::string &name :
         {std::string(), std::string("a b"), std::string("a\033"), std::string("caf\xc3\xa9"),
          std::string(qe::MAX_CAPABILITY_NAME + 1, 'x')})
        EXPECT_FALSE(qe::askable_capability_name(name)) << name;
}

TEST(CapabilityRequest, AnswersMatchedToTheirNames) {
    // Three names let a case show which position an answer lands in. With TN answered, a bare
    // "0+r" falls to index 1, colors, and RGB stays silent.
    const std::vector<std::string> three = {"TN", "colors", "RGB"};
    struct answer_case {
        const char *what;
        std::string replies;
        std::vector<std::string> names;
        std::string answers;
    };
    // clang-format off
    const answer_case cases[] = {
        {"a string", dcs("1+r" + hex("TN") + "=" + hex("xterm-kitty")), {"TN"}, "known=xterm-kitty"},
        {"upper-case hex", dcs("1+r544E=" + std::string("78")), {"TN"}, "known=x"},
        {"a boolean", dcs("1+r" + hex("RGB")), {"RGB"}, "known="},
        {"each in its order", dcs("1+r" + hex("TN") + "=" + hex("foot")) + dcs("1+r" + hex("colors") + "=" + hex("256"))
         + dcs("0+r" + hex("RGB")), three, "known=foot | known=256 | unknown"},
        {"out of order, by name", dcs("1+r" + hex("RGB")) + dcs("1+r" + hex("TN") + "=" + hex("x")), three,
         "known=x | silent | known="},
        {"several in one answer", dcs("1+r" + hex("TN") + "=" + hex("a") + ";" + hex("colors") + "=" + hex("8")), three,
         "known=a | known=8 | silent"},
        {"unknown without a name: the first unanswered", dcs("1+r" + hex("TN") + "=" + hex("a")) + dcs("0+r"), three,
         "known=a | unknown | silent"},
        {"unknown by name", dcs("0+r" + hex("colors")), three, "silent | unknown | silent"},
        {"the same name twice", dcs("1+r" + hex("TN") + "=" + hex("a")) + dcs("1+r" + hex("TN") + "=" + hex("b")),
         {"TN", "TN"}, "known=a | known=b"},
        {"nothing: silent", "", three, "silent | silent | silent"},
        {"DA1 and other replies pass", "\033[?62;22c\033[>84;0;0c" + dcs(">|tmux 3.3a"), three,
         "silent | silent | silent"},
        // Garbage is passed over; what is well formed still counts.
        {"a name not asked", dcs("1+r" + hex("XX") + "=" + hex("1")), {"TN"}, "silent"},
        {"an odd hex", dcs("1+r544=78"), {"TN"}, "silent"},
        {"no hex", dcs("1+rTN=xterm"), {"TN"}, "silent"},
        {"a known one without a name", dcs("1+r=" + hex("x")), {"TN"}, "silent"},
        {"an unknown one with a value", dcs("0+r" + hex("TN") + "=" + hex("x")), {"TN"}, "silent"},
        {"another status", dcs("2+r" + hex("TN")), {"TN"}, "silent"},
        {"another string kind", "\033]1+r" + hex("TN") + "=" + hex("x") + "\033\\", {"TN"}, "silent"},
        {"a control byte inside", dcs("1+r" + hex("TN") + "=\n" + hex("x")), {"TN"}, "silent"},
        {"broken, then a good one", "\033P1+r544e" + dcs("1+r" + hex("TN") + "=" + hex("ok")), {"TN"}, "known=ok"},
        {"too long is never read", dcs("1+r" + hex("TN") + "=" + std::string(600, 'a')), {"TN"}, "silent"},
        {"unfinished", "\033P1+r" + hex("TN") + "=" + hex("x"), {"TN"}, "silent"},
        {"a value with control bytes decodes", dcs("1+r" + hex("bel") + "=" + hex("\007")), {"bel"}, "known=\007"},
    };
    // clang-format on
    for (const answer_case &c : cases) EXPECT_EQ(answers(c.replies, c.names), c.answers) << c.what;
}

}  // namespace

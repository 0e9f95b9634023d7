/*
 * Runs raw reply bytes through read_identity and identity_line together, so each case checks both
 * the choice between the two kinds of answer and the line shown for it. The cases cover order,
 * missing parts and strings that are broken, too long or unfinished.
 */
#include "terminal/identity_request.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(IdentityRequest, VersionElseDeviceAttributes) {
    struct identity_case {
        const char *what;
        std::string replies;
        std::string line;  // "" when neither was answered
    };
    // clang-format off
    const identity_case cases[] = {
        {"tmux", "\033P>|tmux 3.3a\033\\\033[>84;0;0c", "tmux 3.3a"},
        {"the version before the attributes, whatever the order", "\033[>1;95;0c\033P>|XTerm(379)\033\\",
         "XTerm(379)"},
        {"the attributes alone", "\033[>1;95;0c", "secondary device attributes 1;95;0"},
        {"attributes without parameters", "\033[>c", "secondary device attributes "},
        {"an empty version", "\033P>|\033\\", ""},
        {"the primary attributes are no answer", "\033[?62;22c", ""},
        {"nothing", "", ""},
        {"another DCS", "\033P1+r544e\033\\", ""},
        {"a version without its bar", "\033P>tmux\033\\", ""},
        // From outside: shown in visible form, bounded, well formed only.
        {"bytes above 127 pass", "\033P>|caf\xc3\xa9 1.0\033\\", "caf\xc3\xa9 1.0"},
        {"a C1 control shown", "\033P>|x\xc2\x9b" "2J\033\\", "xM-^[2J"},
        {"a control byte breaks it", "\033P>|x\ny\033\\\033[>0;1;0c", "secondary device attributes 0;1;0"},
        {"too long", "\033P>|" + std::string(600, 'v') + "\033\\", ""},
        {"unfinished", "\033P>|kitty(0.26", ""},
    };
    // clang-format on
    for (const identity_case &c : cases) {
        // A dropped version string does not end the search: in the case with "x\ny" the newline
        // disqualifies the string, and the attributes after it supply the line.
        const qe::terminal_identity identity = qe::read_identity(c.replies);
        EXPECT_EQ(qe::identity_line(identity), c.line) << c.what;
    }
    // An empty version and no answer both give an empty line, so only the source can tell them
    // apart.
    EXPECT_EQ(qe::read_identity("\033P>|\033\\").source, qe::identity_source::version);
    EXPECT_EQ(qe::read_identity("").source, qe::identity_source::none);
}

}  // namespace

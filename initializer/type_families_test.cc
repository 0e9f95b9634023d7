#include "type_families.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace varn;

// The fallbacks as one line: "name<-rule-index,..." is hard to read, so
// each is "NAME (by RULE from REPLACED)" and they are joined with "; ".
std::string chain_of(const char *name) {
    std::string text;
    for (const family_fallback &f : family_fallbacks(name)) {
        if (!text.empty()) text += "; ";
        text += f.name + " (" + FAMILY_RULES[f.rule].pattern + " from " + f.replaces + ")";
    }
    return text;
}

struct chain_case {
    const char *name;
    std::string chain;
};

TEST(TypeFamilies, EachRuleAndHowTheyChain) {
    // clang-format off
    const chain_case cases[] = {
        {"xterm-kitty", "kitty (xterm-kitty from xterm-kitty); xterm-256color (xterm-kitty from xterm-kitty); "
                        "xterm (*-256color from xterm-256color)"},
        {"xterm-ghostty", "ghostty (xterm-ghostty from xterm-ghostty); xterm-256color (xterm-ghostty from xterm-ghostty); "
                          "xterm (*-256color from xterm-256color)"},
        {"alacritty", "xterm-256color (alacritty from alacritty); xterm (*-256color from xterm-256color)"},
        {"foot", "xterm-256color (foot from foot); xterm (*-256color from xterm-256color)"},
        {"wezterm", "xterm-256color (wezterm from wezterm); xterm (*-256color from xterm-256color)"},
        {"contour", "xterm-256color (contour from contour); xterm (*-256color from xterm-256color)"},
        {"xterm-direct", "xterm-256color (*-direct from xterm-direct); xterm (*-256color from xterm-256color)"},
        {"foot-direct", "foot-256color (*-direct from foot-direct); foot (*-256color from foot-256color); "
                        "xterm-256color (*-256color from foot-256color); xterm (*-256color from xterm-256color)"},
        // The tmux rule comes before the general *-256color one.
        {"tmux-256color", "screen-256color (tmux-256color from tmux-256color); screen (tmux-256color from tmux-256color); "
                          "xterm-256color (*-256color from screen-256color); xterm (*-256color from xterm-256color)"},
        {"qe-emu-256color", "qe-emu (*-256color from qe-emu-256color); xterm-256color (*-256color from qe-emu-256color); "
                            "xterm (*-256color from xterm-256color)"},
        // The type itself is never its own fallback.
        {"xterm-256color", "xterm (*-256color from xterm-256color)"},
        // No rule: no fallback. A suffix wants a stem; names match whole.
        {"vt100", ""},
        {"-256color", ""},
        {"-direct", ""},
        {"xterm-kitty2", ""},
        {"Foot", ""},
        {"", ""},
    };
    // clang-format on
    for (const chain_case &c : cases) EXPECT_EQ(chain_of(c.name), c.chain) << c.name;
}

TEST(TypeFamilies, RulesAsTheMessagesShowThem) {
    // clang-format off
    const char *const texts[] = {
        "xterm-kitty -> kitty -> xterm-256color",
        "xterm-ghostty -> ghostty -> xterm-256color",
        "alacritty -> xterm-256color",
        "foot -> xterm-256color",
        "wezterm -> xterm-256color",
        "contour -> xterm-256color",
        "*-direct -> *-256color",
        "tmux-256color -> screen-256color -> screen",
        "*-256color -> * -> xterm-256color",
    };
    // clang-format on
    ASSERT_EQ(FAMILY_RULE_COUNT, sizeof texts / sizeof texts[0]);
    for (size_t i = 0; i < FAMILY_RULE_COUNT; ++i) EXPECT_EQ(rule_text(FAMILY_RULES[i]), texts[i]);
}

// A long name chains without end in no case: the list stays bounded.
TEST(TypeFamilies, BoundedForAnyName) {
    const std::string name = "a" + std::string(200, 'x') + "-direct";
    EXPECT_LE(family_fallbacks(name.c_str()).size(), MAX_FAMILY_FALLBACKS);
    std::string nested = "z";
    for (int i = 0; i < 50; ++i) nested += "-256color";
    const auto list = family_fallbacks(nested.c_str());
    EXPECT_EQ(list.size(), MAX_FAMILY_FALLBACKS);
}

}  // namespace

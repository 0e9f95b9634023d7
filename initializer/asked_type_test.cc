/*
 * Tests the parts of the choice that need no terminal: mapping a version text to a type, deciding
 * when to ask, and building the candidate list. The inputs are literal answers, so no replies have
 * to be parsed. The list is flattened to one string by candidates_of, so a single comparison
 * covers names, reasons, order and the absence of repeats. The expected strings quote the family
 * rules, so a change to those rules has to be made here too.
 */
#include "asked_type.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace varn;

// Covers each way a name may end: "(" in "kitty(0.26.5)", a blank in "tmux 3.3a", and the end of
// the text in "tmux". The last four cases give "", for a longer word, a name not at the start,
// different case and no text at all.
TEST(AskedType, VersionNames) {
    struct version_case {
        const char *text;
        const char *type;
    };
    // clang-format off
    const version_case cases[] = {
        {"kitty(0.26.5)", "xterm-kitty"},
        {"tmux 3.3a", "tmux-256color"},
        {"WezTerm 20230712-072601-f4abf8fd", "wezterm"},
        {"foot(1.13.1)", "foot"},
        {"XTerm(379)", "xterm-256color"},
        {"ghostty 1.0.0", "xterm-ghostty"},
        {"contour 0.3.12", "contour"},
        {"iTerm2 3.5.0", "xterm-256color"},
        {"tmux", "tmux-256color"},
        // The name must stand whole at the start.
        {"tmuxx 1", ""},
        {"my kitty", ""},
        {"Kitty(1)", ""},
        {"", ""},
    };
    // clang-format on
    for (const version_case &c : cases) EXPECT_EQ(type_for_version(c.text), c.type) << c.text;
}

// Only the exact word counts: "dumb-x" and "unknown" are set values and are left as they are.
TEST(AskedType, WhenToAsk) {
    EXPECT_TRUE(term_needs_asking(nullptr));
    EXPECT_TRUE(term_needs_asking(""));
    EXPECT_TRUE(term_needs_asking("dumb"));
    EXPECT_FALSE(term_needs_asking("dumb-x"));
    EXPECT_FALSE(term_needs_asking("xterm"));
    EXPECT_FALSE(term_needs_asking("unknown"));
}

// The candidates as "NAME (REASON)" joined with "; ".
std::string candidates_of(const qe::capability_answer &tn, const qe::terminal_identity &id) {
    // An empty list gives "", which the cases below use to expect no candidate at all.
    std::string text;
    for (const asked_candidate &c : asked_candidates(tn, id)) {
        if (!text.empty()) text += "; ";
        text += c.name + " (" + c.reason + ")";
    }
    return text;
}

TEST(AskedType, CandidatesInOrder) {
    using qe::capability_state;
    using qe::identity_source;
    const qe::capability_answer kitty{capability_state::known, "xterm-kitty"};
    // A default answer and an explicit unknown are separate states, and neither may give a
    // candidate.
    const qe::capability_answer silent{};
    const qe::capability_answer unknown{capability_state::unknown, ""};
    const qe::terminal_identity none{};
    const qe::terminal_identity tmux{identity_source::version, "tmux 3.3a"};
    const qe::terminal_identity other{identity_source::version, "SomeTerm 1"};
    const qe::terminal_identity da2{identity_source::device_attributes, "84;0;0"};
    // The whole rule is quoted in the reason of each name it adds, so kitty and xterm-256color
    // carry the same text.
    const std::string kitty_rule = "family rule xterm-kitty -> kitty -> xterm-256color";
    // clang-format off
    struct candidate_case {
        // Printed when a case fails, to tell which one it was.
        const char *what;
        qe::capability_answer tn;
        qe::terminal_identity identity;
        std::string candidates;
    };
    // In the first case the kitty rule adds two names, then the wildcard rule applied to
    // xterm-256color adds xterm; its own last step, xterm-256color, is already listed. In the foot
    // case tmux's fallbacks would end in xterm-256color and xterm too, but both came from foot
    // first and keep that reason. In "tmux\xc2\x9b" the byte after the name is neither a blank nor
    // "(", so the name does not match.
    const candidate_case cases[] = {
        {"TN and its family", kitty, none,
         "xterm-kitty (TN xterm-kitty); kitty (TN xterm-kitty, " + kitty_rule + "); "
         "xterm-256color (TN xterm-kitty, " + kitty_rule + "); "
         "xterm (TN xterm-kitty, family rule *-256color -> * -> xterm-256color)"},
        {"XTVERSION when TN says nothing", silent, tmux,
         "tmux-256color (XTVERSION tmux 3.3a); "
         "screen-256color (XTVERSION tmux 3.3a, family rule tmux-256color -> screen-256color -> screen); "
         "screen (XTVERSION tmux 3.3a, family rule tmux-256color -> screen-256color -> screen); "
         "xterm-256color (XTVERSION tmux 3.3a, family rule *-256color -> * -> xterm-256color); "
         "xterm (XTVERSION tmux 3.3a, family rule *-256color -> * -> xterm-256color)"},
        {"TN first, XTVERSION after, each name once", {capability_state::known, "foot"}, tmux,
         "foot (TN foot); xterm-256color (TN foot, family rule foot -> xterm-256color); "
         "xterm (TN foot, family rule *-256color -> * -> xterm-256color); "
         "tmux-256color (XTVERSION tmux 3.3a); "
         "screen-256color (XTVERSION tmux 3.3a, family rule tmux-256color -> screen-256color -> screen); "
         "screen (XTVERSION tmux 3.3a, family rule tmux-256color -> screen-256color -> screen)"},
        {"a name it does not know", unknown, none, ""},
        {"a version the table lacks", silent, other, ""},
        {"the attributes name no type", silent, da2, ""},
        {"a TN with a blank is no name", {capability_state::known, "a b"}, none, ""},
        {"nor one with a control", {capability_state::known, "x\033[2J"}, none, ""},
        {"nor an empty one", {capability_state::known, ""}, none, ""},
        {"a version with more after its name", silent, {identity_source::version, "tmux\xc2\x9b"}, ""},
        {"a plain name of its own", {capability_state::known, "vt220"}, none, "vt220 (TN vt220)"},
    };
    // clang-format on
    for (const candidate_case &c : cases)
        EXPECT_EQ(candidates_of(c.tn, c.identity), c.candidates) << c.what;
}

}  // namespace

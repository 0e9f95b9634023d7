// The family rules of -F auto: for a terminal type that does not load, the
// types of the same family that are likely to be installed. Emulators set
// names of their own (xterm-kitty, foot, wezterm) that a server reached
// over ssh rarely holds; most of them describe an xterm-like terminal.
//
// The rules, in the order they are matched (the first that matches a name
// gives its fallbacks; "*" is the rest of the name before the suffix):
//
//   rule            fallbacks, in order
//   xterm-kitty     kitty, xterm-256color
//   xterm-ghostty   ghostty, xterm-256color
//   alacritty       xterm-256color
//   foot            xterm-256color
//   wezterm         xterm-256color
//   contour         xterm-256color
//   *-direct        *-256color
//   tmux-256color   screen-256color, screen
//   *-256color      *, xterm-256color
//
// The rules chain: a fallback that does not load is itself looked up in
// the table, after the names already queued, so foot-direct gives
// foot-256color, then foot and xterm-256color. Each name is tried once, and
// at most MAX_FAMILY_FALLBACKS names in all.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace varn {

// The word of the -F list that stands for the family rules.
constexpr const char *FAMILY_RULES_WORD = "auto";

constexpr size_t MAX_RULE_FALLBACKS = 2;
constexpr size_t MAX_FAMILY_FALLBACKS = 8;

struct family_rule {
    const char *pattern;                        // a type name, or "*" and a suffix
    const char *fallbacks[MAX_RULE_FALLBACKS];  // "*" stands for the stem; null ends
};

// The table above, in its order.
extern const family_rule FAMILY_RULES[];
extern const size_t FAMILY_RULE_COUNT;

// The index of the first rule that matches `name`, or -1. A suffix pattern
// wants a stem of at least one character ("-direct" alone matches none).
int find_family_rule(const char *name);

// The rule as the table and the messages show it: "*-256color -> * ->
// xterm-256color".
std::string rule_text(const family_rule &rule);

// One fallback: the type, the rule that chose it and the name it stands in
// for (the failed type, or an earlier fallback).
struct family_fallback {
    std::string name;
    int rule = -1;
    std::string replaces;
};

// The fallbacks for `name`, in the order they are tried: the matching
// rule's names, then for each of them in turn its own rule's names, each
// name once and never `name` itself, at most MAX_FAMILY_FALLBACKS.
std::vector<family_fallback> family_fallbacks(const char *name);

}  // namespace varn

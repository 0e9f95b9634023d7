#include "type_families.h"

#include <cstring>

namespace varn {

// clang-format off
const family_rule FAMILY_RULES[] = {
    {"xterm-kitty",   {"kitty", "xterm-256color"}},
    {"xterm-ghostty", {"ghostty", "xterm-256color"}},
    {"alacritty",     {"xterm-256color", nullptr}},
    {"foot",          {"xterm-256color", nullptr}},
    {"wezterm",       {"xterm-256color", nullptr}},
    {"contour",       {"xterm-256color", nullptr}},
    {"*-direct",      {"*-256color", nullptr}},
    {"tmux-256color", {"screen-256color", "screen"}},
    {"*-256color",    {"*", "xterm-256color"}},
};
// clang-format on
const size_t FAMILY_RULE_COUNT = sizeof FAMILY_RULES / sizeof FAMILY_RULES[0];

namespace {

// The stem of `name` under `pattern`: the whole name for an exact pattern,
// the part before the suffix for "*suffix"; false when it does not match.
bool match_pattern(const char *pattern, const char *name, std::string &stem) {
    if (pattern[0] != '*') {
        if (strcmp(pattern, name) != 0) return false;
        stem = name;
        return true;
    }
    const char *suffix = pattern + 1;
    const size_t name_length = strlen(name);
    const size_t suffix_length = strlen(suffix);
    if (name_length <= suffix_length) return false;
    if (strcmp(name + name_length - suffix_length, suffix) != 0) return false;
    stem.assign(name, name_length - suffix_length);
    return true;
}

// A fallback's template with "*" replaced by the stem.
std::string expand(const char *templ, const std::string &stem) {
    std::string out;
    for (const char *at = templ; *at != '\0'; ++at) {
        if (*at == '*')
            out += stem;
        else
            out += *at;
    }
    return out;
}

bool listed(const std::vector<family_fallback> &list, const std::string &name) {
    for (const family_fallback &entry : list)
        if (entry.name == name) return true;
    return false;
}

}  // namespace

int find_family_rule(const char *name) {
    std::string stem;
    for (size_t i = 0; i < FAMILY_RULE_COUNT; ++i)
        if (match_pattern(FAMILY_RULES[i].pattern, name, stem)) return static_cast<int>(i);
    return -1;
}

std::string rule_text(const family_rule &rule) {
    std::string text = rule.pattern;
    for (const char *fallback : rule.fallbacks) {
        if (fallback == nullptr) break;
        text += " -> ";
        text += fallback;
    }
    return text;
}

std::vector<family_fallback> family_fallbacks(const char *name) {
    std::vector<family_fallback> list;
    // Names are expanded in the order they are queued: `name` first, then
    // each fallback, so the later names of a rule come before what the
    // earlier ones chain to.
    std::string current = name;
    for (size_t next = 0;; ++next) {
        const int index = find_family_rule(current.c_str());
        if (index >= 0) {
            std::string stem;
            match_pattern(FAMILY_RULES[index].pattern, current.c_str(), stem);
            for (const char *templ : FAMILY_RULES[index].fallbacks) {
                if (templ == nullptr) break;
                std::string fallback = expand(templ, stem);
                if (fallback == name || listed(list, fallback)) continue;
                if (list.size() == MAX_FAMILY_FALLBACKS) return list;
                list.push_back({fallback, index, current});
            }
        }
        if (next == list.size()) return list;
        current = list[next].name;
    }
}

}  // namespace varn

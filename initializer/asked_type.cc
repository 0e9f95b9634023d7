/*
 * Chooses a terminal type from what the terminal says about itself. type_from_terminal sends all
 * questions in one batch and reads both the TN answer and the identity from the same replies.
 * asked_candidates turns these into an ordered list without repeats, using the version table and
 * the family rules. The first candidate that loads is the result, so the order of the list is the
 * order of preference.
 */
#include "asked_type.h"

#include <unistd.h>

#include <cstring>

#include "library/terminfo.h"
#include "terminal/terminal_query.h"
#include "text/diagnostics.h"
#include "text/visible_text.h"
#include "type_families.h"

namespace varn {

// clang-format off
const version_type VERSION_TYPES[] = {
    {"kitty",     "xterm-kitty"},
    {"ghostty",   "xterm-ghostty"},
    {"WezTerm",   "wezterm"},
    {"foot",      "foot"},
    {"contour",   "contour"},
    {"alacritty", "alacritty"},
    {"XTerm",     "xterm-256color"},
    {"iTerm2",    "xterm-256color"},
    {"tmux",      "tmux-256color"},
};
// clang-format on
const size_t VERSION_TYPE_COUNT = sizeof VERSION_TYPES / sizeof VERSION_TYPES[0];

namespace {

// Dropping an empty name here lets callers pass on type_for_version's "" untested. For a repeated
// name the first reason stays, so the warning names the stronger source.
void add_candidate(std::vector<asked_candidate> &list, const std::string &name,
                   const std::string &reason) {
    if (name.empty()) return;
    for (const asked_candidate &c : list)
        if (c.name == name) return;
    list.push_back({name, reason});
}

// `name`, then its family's fallbacks, each with what chose it.
void add_with_family(std::vector<asked_candidate> &list, const std::string &name,
                     const std::string &reason) {
    add_candidate(list, name, reason);
    for (const family_fallback &f : family_fallbacks(name.c_str()))
        add_candidate(list, f.name, reason + ", family rule " + rule_text(FAMILY_RULES[f.rule]));
}

}  // namespace

std::string type_for_version(const std::string &text) {
    for (const version_type &v : VERSION_TYPES) {
        const size_t length = strlen(v.name);
        // Matches at the start only and by case. For "tmuxx 1" the first four characters match
        // tmux, but the next is 'x', so the test below refuses it and the search goes on.
        if (text.compare(0, length, v.name) != 0) continue;
        if (text.size() == length || text[length] == ' ' || text[length] == '(') return v.type;
    }
    return "";
}

bool term_needs_asking(const char *term) {
    return term == nullptr || term[0] == '\0' || strcmp(term, "dumb") == 0;
}

std::vector<asked_candidate> asked_candidates(const qe::capability_answer &tn,
                                              const qe::terminal_identity &identity) {
    std::vector<asked_candidate> list;
    // The value comes from the terminal, so it must pass as a name before it is used: "a b" is
    // refused. The reason is printed later, hence visible_string.
    if (tn.state == qe::capability_state::known && qe::askable_capability_name(tn.value))
        add_with_family(list, tn.value, "TN " + qe::visible_string(tn.value.c_str()));
    // Device attributes give an identity too, but no name to look up in the table.
    if (identity.source == qe::identity_source::version) {
        add_with_family(list, type_for_version(identity.text),
                        "XTVERSION " + qe::visible_string(identity.text.c_str()));
    }
    return list;
}

bool type_from_terminal(std::string *type) {
    const std::string questions = qe::capability_question("TN") + qe::IDENTITY_QUESTIONS;
    const qe::terminal_answer answer = qe::ask_terminal(questions);
    // Nothing was asked, so there is no answer to report: no warning, and `type` is left alone.
    if (!answer.asked) return false;
    const std::vector<qe::capability_answer> tn =
        qe::read_capability_answers(answer.replies, {"TN"});
    const std::vector<asked_candidate> candidates =
        asked_candidates(tn[0], qe::read_identity(answer.replies));
    // Past this test the list has an entry, which the last warning relies on for candidates[0].
    if (candidates.empty()) {
        qe::warn("the terminal does not say what it is");
        return false;
    }
    for (const asked_candidate &c : candidates) {
        int error = 0;
        if (ti::setup_terminal(c.name.c_str(), STDERR_FILENO, &error) != 0) continue;
        // The run loads it again as its type; this load was only the test.
        ti::release_terminal();
        *type = c.name;
        qe::warn("the terminal says what it is (%s): using %s", c.reason.c_str(),
                 qe::visible_string(c.name.c_str()).c_str());
        return true;
    }
    qe::warn("no type that loads fits what the terminal says (%s)", candidates[0].reason.c_str());
    return false;
}

}  // namespace varn

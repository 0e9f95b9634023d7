// varn -t: when TERM is unset, empty or dumb, the type is asked of the
// terminal itself, in one batch with one end marker: its own name by
// XTGETTCAP TN, and its name and version by XTVERSION. The answers are
// mapped to the best type that loads: TN's name, then its family
// fallbacks (type_families.h), then the type that the XTVERSION name stands
// for and its fallbacks. Over a serial console or a bare ssh login this
// gives a usable TERM. Inside tmux the answers are tmux's (tmux answers
// XTVERSION only, "tmux 3.3a", which gives tmux-256color).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "terminal/capability_request.h"
#include "terminal/identity_request.h"

namespace varn {

// The type an XTVERSION name stands for: the answer begins with `name`,
// followed by its end, a blank or "(" ("kitty(0.26.5)", "tmux 3.3a").
struct version_type {
    const char *name;
    const char *type;
};
extern const version_type VERSION_TYPES[];
extern const size_t VERSION_TYPE_COUNT;

// The type for an XTVERSION text, or "" when the table has none.
std::string type_for_version(const std::string &text);

// Whether TERM calls for asking: unset, empty or "dumb".
bool term_needs_asking(const char *term);

// One type to try, and what chose it, for the warning: "TN",
// "XTVERSION kitty(0.26.5)", or a family rule's text after one of those.
struct asked_candidate {
    std::string name;
    std::string reason;
};

// The types to try for the terminal's answers, in order, each once.
std::vector<asked_candidate> asked_candidates(const qe::capability_answer &tn,
                                              const qe::terminal_identity &identity);

// Asks the controlling terminal and loads the first candidate that loads:
// true with its name in `type` after a warning that says what the
// terminal said and which type it gave. False, with a warning when the
// terminal answered, when no candidate loads or there is no terminal.
bool type_from_terminal(std::string *type);

}  // namespace varn

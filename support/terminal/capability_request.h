// Asking the terminal for a capability by XTGETTCAP: DCS + q, the name's
// bytes in hex, ST. A terminal that knows the name answers DCS 1 + r, the
// name in hex, and for a number or a string "=" and the value in hex (a
// boolean that is set has no value); one that does not answers DCS 0 + r,
// with or without the name. Hex is two digits a byte, of either case.
// Inside tmux the answers are tmux's, which does not answer at all.
#pragma once

#include <string>
#include <vector>

namespace qe {

// The longest capability name asked for; a longer one is never sent.
constexpr size_t MAX_CAPABILITY_NAME = 64;

// The question for one name (one DCS a name: a terminal that meets an
// unknown name among several may answer none after it).
std::string capability_question(const std::string &name);

// A name that may be asked for: 1 to MAX_CAPABILITY_NAME printable ASCII
// bytes, no blank.
bool askable_capability_name(const std::string &name);

enum class capability_state {
    known,    // the terminal knows it: `value` holds its bytes (empty for a boolean)
    unknown,  // it said it does not know it
    silent,   // no answer for it
};

struct capability_answer {
    capability_state state = capability_state::silent;
    std::string value;
};

// The answers for `names`, asked in this order, found among the strings of
// `replies` (what the terminal sent before its end-of-answers marker). An
// answer that names a name goes to the first one of that name still
// unanswered; DCS 0 + r without a name goes to the first unanswered name.
// An answer whose hex does not decode, or that names no name asked for, is
// passed over.
std::vector<capability_answer> read_capability_answers(const std::string &replies,
                                                       const std::vector<std::string> &names);

}  // namespace qe

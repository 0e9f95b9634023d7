// Asking the terminal its name and version: XTVERSION (CSI > q), answered
// by DCS > | text ST, for example "tmux 3.3a"; and, for a terminal that
// does not answer it, the secondary device attributes (CSI > c), answered
// by CSI > Pp ; Pv ; Pc c: a model number, a version and a third number
// (tmux 3.3a answers 84 ; 0 ; 0). Inside tmux both describe tmux.
#pragma once

#include <string>

namespace qe {

// Both questions, XTVERSION first.
constexpr const char IDENTITY_QUESTIONS[] = "\033[>q\033[>c";

enum class identity_source {
    none,               // neither was answered
    version,            // XTVERSION
    device_attributes,  // the secondary device attributes
};

struct terminal_identity {
    identity_source source = identity_source::none;
    // The XTVERSION text as sent (bytes from outside: show it in visible
    // form), or the secondary device attributes' numbers joined by ';'.
    std::string text;
};

// The identity from the replies the terminal sent before its end marker:
// the first XTVERSION answer, else the first secondary device attributes
// answer.
terminal_identity read_identity(const std::string &replies);

// The identity on one line, in visible form: the XTVERSION text, or
// "secondary device attributes 84;0;0".
std::string identity_line(const terminal_identity &identity);

}  // namespace qe

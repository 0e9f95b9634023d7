// The argument of -e, -i and -k. It names one character: one ASCII
// character as itself, or the caret form of one ("^H" for control-H, "^?"
// for DEL, "^@" for NUL, a lone "^" for the caret). An empty argument
// leaves the character undefined. Anything else (a word, a byte of 128 or
// more, a caret before something that has no control character) names no
// character and is refused.
#pragma once

namespace varn {

// True when `text` names one character as above.
bool is_char_option(const char *text);

}  // namespace varn

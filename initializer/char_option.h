// The argument of -e, -i and -k. It names one character: one ASCII
// character as itself, or a caret and any ASCII character, which stands for
// that character's low five bits ("^H" and "^h" for control-H, "^@" for
// NUL, "^1" for control-Q) or, for "^?", DEL; a lone "^" is the caret. An
// empty argument leaves the character undefined. Anything else (a word, a
// byte of 128 or more, a caret and more than one character) names no
// character and is refused.
#pragma once

namespace varn {

// True when `text` names one character as above.
bool is_char_option(const char *text);

// The character an -e, -i or -k argument names: "^x" is control-x, "^?" is
// DEL, a lone "^" is itself, anything else its first byte (0 when empty).
// Bytes above 127 count as themselves, never as "not given".
int parse_char_option(const char *text);

}  // namespace varn

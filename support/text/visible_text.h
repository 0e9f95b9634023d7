// Text from outside (terminal entries, names, file names), written so that it
// cannot drive the user's terminal. C0 controls and DEL come out in caret
// form ("^[" for ESC, "^?" for DEL); C1 controls, whether a raw byte from
// 0x80 to 0x9F or their UTF-8 form (C2 80 to C2 9F), come out as "M-" and
// the caret form of the control 128 below ("M-^[" for CSI). Valid UTF-8
// text and other bytes above 127 pass unchanged.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

namespace qe {

// True when write_visible would rewrite some of the text.
bool has_control_chars(const char *text);

// Writes the text to `out` in visible form.
void write_visible(FILE *out, const char *text);

// The text in visible form, for a message that formats it with %s.
std::string visible_string(const char *text);

// How many bytes write_visible writes for the text.
size_t visible_length(const char *text);

}  // namespace qe

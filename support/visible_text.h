// Text taken from terminal entries, written so that it cannot drive the
// user's terminal: control characters come out in caret form ("^[" for ESC,
// "^?" for DEL). Everything else, bytes above 127 included, passes unchanged.
#pragma once

#include <cstddef>
#include <cstdio>

namespace termlist {

// True when the text holds a byte below 32 or DEL.
bool has_control_chars(const char *text);

// Writes the text to `out` in caret form.
void write_visible(FILE *out, const char *text);

// How many characters write_visible writes for the text.
size_t visible_length(const char *text);

}  // namespace termlist

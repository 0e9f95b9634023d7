// The terminal's whole init or reset sequence, written to standard output.
#pragma once

#include <cstdio>

namespace capquery {

// Runs init_prog, then writes the first and second strings, the margins, the
// tab stops, the init or reset file and the third string, flushing after each
// step. requested_sequence picks the reset strings and file where the
// description has them. Strings go out as stored: no padding is carried out.
// Ends the process with status_for_error(errno) when the file cannot be opened.
void send_init_or_reset();

// Writes `text` to `out`; a null text (an expansion the library refused)
// writes nothing, and the sequence goes on.
void write_text(FILE *out, const char *text);

}  // namespace capquery

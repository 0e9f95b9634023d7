// The terminal's whole init or reset sequence, written to standard output.
#pragma once

#include <cstdio>

namespace capquery {

// Which of the two whole sequences a request asks for.
enum class sequence_request { none, init, reset };

// Runs init_prog, then writes the first and second strings, the margins, the
// tab stops, the init or reset file and the third string, flushing after each
// step. `which` (init or reset) picks the reset strings and file where the
// description has them. Strings go out as stored, less their delays:
// no padding is carried out, and none is written as text.
// The tab stops are set from the line's start: a carriage return goes before
// them and one after. The margins and the stops cover `columns` when it is
// positive (the window's width), else the description's cols.
// Returns 0, or the error number of a file that cannot be opened: its
// message is written, the sequence stops there and the caller exits.
int send_init_or_reset(sequence_request which, int columns);

// Writes `text` to `out` without its delays; a null text (an
// expansion the library refused) writes nothing, and the sequence goes on.
void write_text(FILE *out, const char *text);

}  // namespace capquery

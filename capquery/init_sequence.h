// The terminal's whole init or reset sequence, written to standard output.
#pragma once

#include <cstdio>

namespace capquery {

// Runs init_prog, then writes the first and second strings, the margins, the
// tab stops, the init or reset file and the third string, flushing after each
// step. requested_sequence picks the reset strings and file where the
// description has them. Strings go out as stored, less their delays:
// no padding is carried out, and none is written as text.
// The tab stops are set from the line's start: a carriage return goes before
// them and one after. The margins and the stops cover sequence_columns().
// Ends the process with status_for_error(errno) when the file cannot be opened.
void send_init_or_reset();

// The width that the margin and tab-stop steps cover: the window width set
// with set_window_columns when it is positive, else the description's cols.
void set_window_columns(int columns);
int sequence_columns();

// Writes `text` to `out` without its delays; a null text (an
// expansion the library refused) writes nothing, and the sequence goes on.
void write_text(FILE *out, const char *text);

}  // namespace capquery

// What tabs sends to the terminal: the walk along the line that sets the
// stops, and the ruler of -d.
#pragma once

#include <cstdio>

namespace tabs {

// The output function handed to tputs: one character onto standard output,
// the same buffered stream as everything else tabs writes.
int put_to_stdout(int c);

// Sets a stop at each column of `stops` (ended by the first entry that is not
// positive) by writing blanks from column 1 and sending `set_tab` at each
// stop; stops past `screen_width` are not set. Every byte goes through `put`.
void set_stops(const int *stops, int screen_width, const char *set_tab, int (*put)(int));

// The ruler of -d onto `out`: the list line, a column scale, the expected
// stops, and a line of tabs that the terminal itself expands, so its
// asterisks land on the stops the terminal really has.
void show_ruler(FILE *out, const char *list_text, const int *stops, int screen_width);

// The mark of the ruler's scale at the end of ten-column block `block`
// (from 1, the block of columns 1 to 10): "1" to "9", then "A" to "~" up to
// column 710, and that run again after it. Always printable ASCII.
char block_mark(int block);

// Just the list line, "tabs <list>", the whole of -d's output when no stop
// list could be built.
void show_list_line(FILE *out, const char *list_text);

}  // namespace tabs

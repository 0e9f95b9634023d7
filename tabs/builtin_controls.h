// The tab controls of a terminal that has no description: with TERM unset
// and no -T, tabs loads "ansi+tabs", which a base database may not hold.
// Then it uses the two ECMA-48 controls that description holds, built in.
#pragma once

namespace tabs {

// TBC with parameter 3, clear all tab stops: CSI 3 g.
extern const char BUILTIN_CLEAR_ALL_TABS[];
// HTS, set a tab stop at the cursor: ESC H.
extern const char BUILTIN_SET_TAB[];

// The screen width without a description, as the library would take it for
// one without cols: `columns_variable` (the value of COLUMNS, or null) when
// it is a whole number from 1 up, else `window_columns` (the width the
// terminal reports, 0 for none) when positive, else 80.
int builtin_screen_width(const char *columns_variable, int window_columns);

}  // namespace tabs

// What a program says when a terminal type does not load: which database
// locations were searched, in the library's order, so that the user sees
// where the entry is missing.
#pragma once

#include <string>

#include "text/diagnostics.h"

namespace qe {

// The locations of db_locations.h in search order, each in visible form
// (visible_text.h), separated by ", ". Empty when there is none.
std::string search_list_text();

// "PROGRAM: searched LOCATIONS" on standard error, a line, after the
// program's own "unknown terminal" message. (Inline: the text alone needs no
// program name, and tests link it without one.)
inline void warn_search_list() { warn("searched %s", search_list_text().c_str()); }

}  // namespace qe

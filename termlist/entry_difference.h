// Where two descriptions of the same name differ: for a private copy
// (TERMINFO, ~/.terminfo) that shadows the system's entry, the capabilities
// whose values are not the same, so that a stale copy shows.
#pragma once

#include <string>
#include <vector>

#include "entry/termtype.h"

namespace termlist {

// The names of the capabilities that differ between `a` and `b`, standard
// ones first in the library's order (booleans, numbers, strings), then the
// extended ones by name; "names" first of all when the names strings
// differ. A capability present in one and absent or cancelled in the other
// differs; absent and cancelled differ too. Empty for equal descriptions.
std::vector<std::string> differing_capabilities(const qe::termtype &a, const qe::termtype &b);

// At most `shown` of the names, separated by ", ", and "and N more" after
// them when there are more.
std::string difference_text(const std::vector<std::string> &names, size_t shown);

}  // namespace termlist

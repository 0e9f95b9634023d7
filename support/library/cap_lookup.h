// Capability names to their type and index in the library's tables.
#pragma once

#include "library/terminfo.h"

namespace qe {

struct capability_id {
    cap_type type = cap_type::boolean;
    int index = -1;
};

// The three types in the order the library's lookups try them.
constexpr cap_type LOOKUP_ORDER[] = {cap_type::boolean, cap_type::number, cap_type::string};

// How many standard names of `type` are looked among: those the record
// holds (termtype.h) that the library knows too. A newer library's
// additions would be unknown names, hence extended.
int looked_up_count(cap_type type);

// Finds the standard capability called `name` (a terminfo capname such as
// "cup"). False when the library knows no capability by that name, or one
// past the standard counts of termtype.h.
bool find_capability(const char *name, capability_id *found);

}  // namespace qe

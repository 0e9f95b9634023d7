// Capability names to their type and index in the library's tables.
#pragma once

#include "library/terminfo.h"

namespace qe {

struct capability_id {
    cap_type type = cap_type::boolean;
    int index = -1;
};

// Finds the standard capability called `name` (a terminfo capname such as
// "cup"). False when the library knows no capability by that name, or one
// past the standard counts of termtype.h.
bool find_capability(const char *name, capability_id *found);

}  // namespace qe

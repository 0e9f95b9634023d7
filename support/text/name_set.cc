/*
 * Empties a name set and gives it enough slots: 9 names need 32, since 16 is less than 18.
 */
#include "text/name_set.h"

#include <algorithm>

namespace qe {

void clear_for(name_set &set, size_t count) {
    size_t size = NAME_SET_MIN_SLOTS;
    while (size < 2 * count) size *= 2;
    if (set.slots.size() < size) {
        set.slots.assign(size, 0);
    } else if (set.used != 0) {
        std::fill(set.slots.begin(), set.slots.end(), 0);
    }
    set.mask = set.slots.size() - 1;
    set.used = 0;
}

}  // namespace qe

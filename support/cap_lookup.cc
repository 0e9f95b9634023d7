/*
 * Resolves a capability name to its type and index by binary search in a table that the first
 * lookup fills from the three standard lists and sorts.
 */
#include "cap_lookup.h"

#include <cstdlib>
#include <cstring>

#include "termtype.h"

namespace qe {

namespace {

constexpr int TOTAL_CAPABILITIES = STANDARD_BOOLEANS + STANDARD_NUMBERS + STANDARD_STRINGS;

struct named_capability {
    const char *name;
    capability_id id;
};

// Every standard capability sorted by name, built on first use: a source of
// tens of thousands of entries looks names up millions of times.
named_capability sorted_names[TOTAL_CAPABILITIES];
// Zero also means not yet built; slots from this count on hold no name, so sort and search stop
// here.
int sorted_count = 0;

// Sort and search must share this order; it reads only the name, so a search key can carry an
// empty id.
int compare_names(const void *a, const void *b) {
    return std::strcmp(static_cast<const named_capability *>(a)->name,
                       static_cast<const named_capability *>(b)->name);
}

void build_sorted_names() {
    const ti::cap_type types[] = {ti::cap_type::boolean, ti::cap_type::number, ti::cap_type::string};
    int count = 0;
    for (ti::cap_type type : types) {
        int limit = ti::standard_count(type);
        // Skipping a nameless slot still advances i, so each id keeps its index within its type.
        for (int i = 0; i < limit && count < TOTAL_CAPABILITIES; ++i) {
            const char *name = ti::cap_name(type, i);
            if (name == nullptr || *name == '\0') continue;
            sorted_names[count++] = named_capability{name, capability_id{type, i}};
        }
    }
    std::qsort(sorted_names, static_cast<size_t>(count), sizeof sorted_names[0], compare_names);
    sorted_count = count;
}

}  // namespace

// Matches the exact name, case included; a miss leaves *found untouched. The name must not be
// null.
bool find_capability(const char *name, capability_id *found) {
    if (sorted_count == 0) build_sorted_names();
    named_capability key{name, capability_id{}};
    const void *hit = std::bsearch(&key, sorted_names, static_cast<size_t>(sorted_count),
                                   sizeof sorted_names[0], compare_names);
    if (hit == nullptr) return false;
    *found = static_cast<const named_capability *>(hit)->id;
    return true;
}

}  // namespace qe

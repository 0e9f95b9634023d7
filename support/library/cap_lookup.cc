#include "library/cap_lookup.h"

#include <cstdint>
#include <cstring>

#include "entry/termtype.h"
#include "text/name_set.h"

namespace qe {

namespace {

constexpr int TOTAL_CAPABILITIES = STANDARD_BOOLEANS + STANDARD_NUMBERS + STANDARD_STRINGS;

// Every standard capability by name, built on first use: a source of tens
// of thousands of entries looks names up hundreds of thousands of times.
// The set holds numbers into the two lists.
struct capability_table {
    name_set set;
    const char *names[TOTAL_CAPABILITIES];
    capability_id ids[TOTAL_CAPABILITIES];
    uint32_t count = 0;
};

// The slot of `name`, or the free one it would take.
size_t slot_of(const capability_table &table, const char *name) {
    return find_slot(table.set, name_hash(name),
                     [&](uint32_t n) { return std::strcmp(table.names[n], name) == 0; });
}

capability_table built_table() {
    capability_table table;
    clear_for(table.set, TOTAL_CAPABILITIES);
    for (const cap_type type : LOOKUP_ORDER) {
        const int count = looked_up_count(type);
        for (int i = 0; i < count; ++i) {
            const char *name = ti::cap_name(type, i);
            if (name == nullptr || *name == '\0') continue;
            const size_t slot = slot_of(table, name);
            if (holds(table.set, slot)) continue;  // the first of a name stands
            table.names[table.count] = name;
            table.ids[table.count] = capability_id{type, i};
            put(table.set, slot, table.count++);
        }
    }
    return table;
}

// Kept to the end of the process, never destroyed: nothing to run at exit.
const capability_table &the_table() {
    static const capability_table *table = new capability_table(built_table());
    return *table;
}

}  // namespace

int looked_up_count(cap_type type) {
    const int held = type == cap_type::boolean  ? STANDARD_BOOLEANS
                     : type == cap_type::number ? STANDARD_NUMBERS
                                                : STANDARD_STRINGS;
    const int known = ti::standard_count(type);
    return held < known ? held : known;
}

bool find_capability(const char *name, capability_id *found) {
    const capability_table &table = the_table();
    const size_t slot = slot_of(table, name);
    if (!holds(table.set, slot)) return false;
    *found = table.ids[number_at(table.set, slot)];
    return true;
}

}  // namespace qe

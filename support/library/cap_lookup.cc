#include "library/cap_lookup.h"

#include <cstdint>
#include <cstring>

#include "entry/termtype.h"

namespace qe {

namespace {

constexpr int TOTAL_CAPABILITIES = STANDARD_BOOLEANS + STANDARD_NUMBERS + STANDARD_STRINGS;
// Open addressing, at most half full: a probe or two per lookup.
constexpr size_t TABLE_SIZE = 1024;
static_assert(TABLE_SIZE >= 2 * TOTAL_CAPABILITIES && (TABLE_SIZE & (TABLE_SIZE - 1)) == 0);

struct slot {
    const char *name;  // null: empty
    capability_id id;
};

// Every standard capability by name, built on first use: a source of tens
// of thousands of entries looks names up hundreds of thousands of times.
slot table[TABLE_SIZE];
bool table_built = false;

uint32_t hash_name(const char *name) {
    uint32_t h = 2166136261u;  // FNV-1a
    for (const char *p = name; *p != '\0'; ++p) {
        h ^= static_cast<unsigned char>(*p);
        h *= 16777619u;
    }
    return h;
}

void build_table() {
    size_t filled = 0;
    // Only what the record can hold: a newer library's additions would be
    // unknown names, hence extended.
    const struct {
        cap_type type;
        int count;
    } types[] = {{cap_type::boolean, STANDARD_BOOLEANS},
                 {cap_type::number, STANDARD_NUMBERS},
                 {cap_type::string, STANDARD_STRINGS}};
    for (auto [type, count] : types) {
        for (int i = 0; i < count && i < ti::standard_count(type); ++i) {
            const char *name = ti::cap_name(type, i);
            if (name == nullptr || *name == '\0' || filled >= TABLE_SIZE / 2) continue;
            size_t at = hash_name(name) & (TABLE_SIZE - 1);
            while (table[at].name != nullptr && std::strcmp(table[at].name, name) != 0)
                at = (at + 1) & (TABLE_SIZE - 1);
            if (table[at].name == nullptr) {
                table[at] = slot{name, capability_id{type, i}};
                ++filled;
            }
        }
    }
    table_built = true;
}

}  // namespace

bool find_capability(const char *name, capability_id *found) {
    if (!table_built) build_table();
    for (size_t at = hash_name(name) & (TABLE_SIZE - 1); table[at].name != nullptr;
         at = (at + 1) & (TABLE_SIZE - 1)) {
        if (std::strcmp(table[at].name, name) == 0) {
            *found = table[at].id;
            return true;
        }
    }
    return false;
}

}  // namespace qe

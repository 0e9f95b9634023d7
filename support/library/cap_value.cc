#include "library/cap_value.h"

#include <cstring>

#include "library/cap_lookup.h"
#include "library/terminfo.h"

namespace qe {

namespace {

// A run of a few requests costs less as a scan of the library's name
// tables (up to about 3,000 instructions a lookup) than as the table of every name
// that cap_lookup.h builds on its first use (about 56,000): a prompt's batch
// of requests scans, and only a script's later lookups use that table.
constexpr int SCANNED_LOOKUPS = 32;

bool scan_for_capability(const char *name, capability_id *found) {
    for (const cap_type type : LOOKUP_ORDER) {
        const char *const *names = ti::cap_names(type);
        const int n = looked_up_count(type);
        for (int i = 0; i < n; ++i) {
            if (names[i][0] == name[0] && name[0] != '\0' && std::strcmp(names[i], name) == 0) {
                *found = capability_id{type, i};
                return true;
            }
        }
    }
    return false;
}

bool find_standard(const char *name, capability_id *found) {
    static int lookups = 0;
    if (lookups >= SCANNED_LOOKUPS) return find_capability(name, found);
    ++lookups;
    return scan_for_capability(name, found);
}

// The library's lookups try the booleans, then the numbers, then the
// strings, a type's standard names before its extended ones. So an
// extended boolean or number that bears a standard name of a later type
// (only a hand-made file holds one) is what they answer for that name.
bool shadowed(const char *name, cap_type type) {
    int count = 0;
    const char *const *names = ti::extended_names_before(type, &count);
    for (int i = 0; i < count; ++i) {
        if (names[i][0] == name[0] && std::strcmp(names[i], name) == 0) return true;
    }
    return false;
}

cap_value by_library_lookup(const char *name) {
    const int flag = ti::get_flag(name);
    if (flag != -1) return {value_kind::boolean, flag == 0 ? 0 : 1, nullptr};
    const int number = ti::get_number(name);
    if (number != -2) return {value_kind::number, number, nullptr};
    const char *string = ti::get_string(name);
    if (ti::no_such_string(string)) return {};
    return {value_kind::string, 0, string};
}

}  // namespace

cap_value value_named(const char *name) {
    capability_id id;
    if (!find_standard(name, &id) || shadowed(name, id.type)) return by_library_lookup(name);
    switch (id.type) {
        case cap_type::boolean: return {value_kind::boolean, ti::flag_at(id.index), nullptr};
        case cap_type::number: return {value_kind::number, ti::number_at(id.index), nullptr};
        case cap_type::string: return {value_kind::string, 0, ti::string_at(id.index)};
    }
    return {};
}

}  // namespace qe

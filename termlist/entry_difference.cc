/*
 * Compares two terminal descriptions and gives the names of what differs, then shortens such a
 * list to a line of text. Standard capabilities are compared slot by slot, extended ones by name
 * through a map for each record. Those maps hold pointers into the records, which must stay
 * unchanged while the comparison runs.
 */
#include "entry_difference.h"

#include <algorithm>
#include <map>
#include <utility>

#include "library/terminfo.h"

namespace termlist {

namespace {

bool same_string(const qe::string_value &a, const qe::string_value &b) {
    // Text counts only when both are present: two cancelled strings are equal whatever text they
    // carry.
    return a.state == b.state && (a.state != qe::value_state::present || a.text == b.text);
}

bool same_extended(const qe::ext_capability &a, const qe::ext_capability &b) {
    if (a.type != b.type) return false;
    // Booleans and numbers share the `number` field, so the type has to be compared first.
    return a.type == qe::cap_type::string ? same_string(a.str, b.str) : a.number == b.number;
}

// The name of a standard capability, or "#INDEX" when the library's table
// lacks it (a record of another size never reaches here).
std::string standard_name(qe::cap_type type, size_t index) {
    const char *name = ti::cap_name(type, static_cast<int>(index));
    return name != nullptr ? name : "#" + std::to_string(index);
}

template <typename Values, typename Same>
void add_standard(qe::cap_type type, const Values &a, const Values &b, Same same,
                  std::vector<std::string> &out) {
    const size_t count = std::max(a.size(), b.size());
    for (size_t i = 0; i < count; ++i) {
        // A slot that only the longer vector has is reported even if its value is absent: sizes 2
        // and 3 report index 2.
        if (i < a.size() && i < b.size() && same(a[i], b[i])) continue;
        out.push_back(standard_name(type, i));
    }
}

// An extended capability that a record lacks reads as an absent one; a
// name given twice counts by its first appearance.
std::map<std::string, const qe::ext_capability *> by_name(const qe::termtype &t) {
    std::map<std::string, const qe::ext_capability *> names;
    for (const qe::ext_capability &cap : t.extended) names.emplace(cap.name, &cap);
    return names;
}

bool present(const qe::ext_capability &cap) {
    if (cap.type == qe::cap_type::string) return cap.str.state != qe::value_state::absent;
    // A cancelled value, -2, counts as present; only 0 for a boolean and -1 for a number read as
    // absent.
    return cap.type == qe::cap_type::boolean ? cap.number != 0 : cap.number != -1;
}

}  // namespace

std::vector<std::string> differing_capabilities(const qe::termtype &a, const qe::termtype &b) {
    std::vector<std::string> out;
    if (a.names != b.names) out.push_back("names");
    add_standard(
        qe::cap_type::boolean, a.booleans, b.booleans,
        [](signed char x, signed char y) { return x == y; }, out);
    add_standard(
        qe::cap_type::number, a.numbers, b.numbers, [](int x, int y) { return x == y; }, out);
    add_standard(qe::cap_type::string, a.strings, b.strings, same_string, out);
    const auto x = by_name(a);
    const auto y = by_name(b);
    std::map<std::string, bool> extended;  // name: differs
    for (const auto &[name, cap] : x) {
        const auto other = y.find(name);
        extended[name] = other == y.end() ? present(*cap) : !same_extended(*cap, *other->second);
    }
    // Adds only names that `x` lacks, so the verdicts of the first pass stand.
    for (const auto &[name, cap] : y)
        if (x.find(name) == x.end()) extended[name] = present(*cap);
    // The map's key order sorts the extended names.
    for (const auto &[name, differs] : extended)
        if (differs) out.push_back(name);
    return out;
}

std::string difference_text(const std::vector<std::string> &names, size_t shown) {
    std::string text;
    for (size_t i = 0; i < names.size() && i < shown; ++i) {
        if (i > 0) text += ", ";
        text += names[i];
    }
    // The comparison also keeps the unsigned subtraction from wrapping.
    if (names.size() > shown) text += " and " + std::to_string(names.size() - shown) + " more";
    return text;
}

}  // namespace termlist

/*
 * Compares two entry records part by part, cheapest first: whole containers and sizes, then the
 * strings slot by slot, then sorted copies of the extended capabilities, so the order in which
 * those were stored does not matter.
 */
#include "record_compare.h"

#include <algorithm>
#include <tuple>
#include <vector>

namespace fuzzing {

namespace {

bool same_value(const qe::string_value &a, const qe::string_value &b) {
    // Text counts only in the present state, so two values that share another state are equal
    // whatever text they still hold.
    return a.state == b.state && (a.state != qe::value_state::present || a.text == b.text);
}

bool same_extended(const qe::ext_capability &a, const qe::ext_capability &b) {
    if (a.name != b.name || a.type != b.type) return false;
    return a.type == qe::cap_type::string ? same_value(a.str, b.str) : a.number == b.number;
}

std::vector<qe::ext_capability> by_type_and_name(std::vector<qe::ext_capability> caps) {
    // Stable, so entries with equal type and name keep their stored order and are paired in that
    // order.
    std::stable_sort(caps.begin(), caps.end(),
                     [](const qe::ext_capability &x, const qe::ext_capability &y) {
                         return std::tie(x.type, x.name) < std::tie(y.type, y.name);
                     });
    return caps;
}

}  // namespace

bool same_record(const qe::termtype &a, const qe::termtype &b) {
    if (a.names != b.names || a.booleans != b.booleans || a.numbers != b.numbers) return false;
    // Equal sizes keep both index loops below within bounds.
    if (a.strings.size() != b.strings.size() || a.extended.size() != b.extended.size())
        return false;
    for (size_t i = 0; i < a.strings.size(); ++i) {
        if (!same_value(a.strings[i], b.strings[i])) return false;
    }
    std::vector<qe::ext_capability> x = by_type_and_name(a.extended),
                                    y = by_type_and_name(b.extended);
    for (size_t i = 0; i < x.size(); ++i) {
        if (!same_extended(x[i], y[i])) return false;
    }
    return true;
}

bool empty_record(const qe::termtype &t) {
    return t.names.empty() && t.booleans.empty() && t.numbers.empty() && t.strings.empty() &&
           t.extended.empty();
}

}  // namespace fuzzing

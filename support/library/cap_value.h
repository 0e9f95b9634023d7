// The value of a capability named by a request, as tigetflag, tigetnum and
// tigetstr answer it in that order, read by index where the name is a
// standard one (cap_lookup.h), so that no lookup by name reaches the
// library; extended names go to the library's own lookups.
#pragma once

namespace qe {

enum class value_kind {
    boolean,  // number: 1 set, 0 not
    number,   // number: the full value, -1 when absent or cancelled
    string,   // string: the value, null when absent or cancelled
    none,     // no capability of the loaded description bears the name
};

struct cap_value {
    value_kind kind = value_kind::none;
    int number = 0;
    const char *string = nullptr;
};

// Valid only after a successful setup_terminal. A standard name that an
// extended capability of an earlier type also bears (only a hand-made file
// holds one) goes to the library's lookups, which answer with that one.
cap_value value_named(const char *name);

}  // namespace qe

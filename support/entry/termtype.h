// The in-memory form of one terminal description, as the compiled-entry
// reader fills it, the source reader builds it and the writer stores it.
#pragma once

#include <string>
#include <vector>

#include "entry/entry_format.h"

namespace qe {

// Standard capabilities the record holds by index, in the library's order.
constexpr int STANDARD_BOOLEANS = 44;
constexpr int STANDARD_NUMBERS = 39;
constexpr int STANDARD_STRINGS = 414;

// Boolean and number values besides a real value: BOOLEAN_ABSENT,
// BOOLEAN_CANCELLED, NUMBER_ABSENT and NUMBER_CANCELLED, the compiled
// format's own markers (entry_format.h).

enum class value_state : unsigned char { absent, cancelled, present };

struct string_value {
    value_state state = value_state::absent;
    std::string text;  // the bytes, escapes already converted; may hold no NUL
};

// The three kinds of capability, for standard and user-defined ones alike.
enum class cap_type : unsigned char { boolean, number, string };

// A user-defined capability: its name, its type, and the value for that type.
struct ext_capability {
    std::string name;
    cap_type type = cap_type::boolean;
    int number = 0;  // booleans: 1 set, 0 absent, -2 cancelled; numbers as in `numbers`
    string_value str;
};

struct termtype {
    std::string names;                     // "primary|alias|...|description"
    std::vector<signed char> booleans;     // STANDARD_BOOLEANS entries: 1, 0 or -2
    std::vector<int> numbers;              // STANDARD_NUMBERS entries: value, -1 or -2
    std::vector<string_value> strings;     // STANDARD_STRINGS entries
    std::vector<ext_capability> extended;  // in file or source order
};

// A record of the right sizes with every capability absent.
inline termtype empty_termtype() {
    termtype t;
    t.booleans.assign(STANDARD_BOOLEANS, BOOLEAN_ABSENT);
    t.numbers.assign(STANDARD_NUMBERS, NUMBER_ABSENT);
    t.strings.assign(STANDARD_STRINGS, string_value{});
    return t;
}

}  // namespace qe

// A count and the noun that agrees with it: "1 entry", "2 entries",
// "0 entries".
#pragma once

#include <cstddef>
#include <string>

namespace qe {

// `one` for a count of exactly 1, else `many`.
inline const char *plural(size_t count, const char *one, const char *many) {
    return count == 1 ? one : many;
}

// The count, a blank and the noun that agrees with it.
inline std::string counted(size_t count, const char *one, const char *many) {
    return std::to_string(count) + " " + plural(count, one, many);
}

}  // namespace qe

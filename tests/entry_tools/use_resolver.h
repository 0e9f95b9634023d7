// Resolution of use= references between the entries of a terminfo source.
//
// Each use= is expanded in place and the first occurrence of a capability
// wins, whether a value or a cancel: what an entry writes before a use=
// overrides what that use brings in, a cancel before it suppresses it, and
// the leftmost of several uses wins. Cancels that remain are kept as
// cancelled values, except an extended cancel that no used entry gives a
// type to, which is dropped (an extended capability needs a type).
#pragma once

#include <string>
#include <vector>

#include "source/source_reader.h"
#include "entry/termtype.h"

namespace qe {

// use= references nested deeper than this are refused.
constexpr int MAX_USE_DEPTH = 64;

struct resolved_entry {
    const source_entry *source = nullptr;
    termtype type;    // with full-size standard arrays
    bool ok = false;  // false: a reference could not be resolved, `type` is empty
};

// Resolves every entry of the list at `head`, one result per entry in list
// order. A reference names another entry of the same list by any of its
// names but the description; the first entry with the name is taken.
// Problems are appended to *messages as "FILE:LINE: error: ..." lines.
// Returns the number of errors.
int resolve_uses(const source_entry *head, const char *file_name,
                 std::vector<resolved_entry> *results, std::string *messages);

}  // namespace qe

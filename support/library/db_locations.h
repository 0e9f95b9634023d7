// The terminfo database locations, in search order:
//   1. $TERMINFO;
//   2. $HOME/.terminfo;
//   3. the elements of $TERMINFO_DIRS, an empty element standing for the
//      system default list;
//   4. the system default list (a build setting).
#pragma once

#include <string>
#include <vector>

namespace qe {

// The entry files named `name` in the locations above, each under the
// directory of its first character (L/x/xterm), in search order: `found` is
// the first that exists, the one the library reads first; `shadowed` the
// later ones of the same name, each path once. Both empty when no file
// matches, and for an empty or null name. A location that exists but is no
// directory (a database in another form) ends the search there: what the
// library finds in it is not known here.
struct entry_search {
    std::string found;
    std::vector<std::string> shadowed;
};
// With shadowed_too false the search stops at the first file found.
entry_search find_entry_file(const char *name, bool shadowed_too = true);

// Starts an iteration; state and position belong to the caller.
void _qe_first_db(int *state, int *position);
// The next location, or null at the end. The string stays valid until
// _qe_last_db.
const char *_qe_next_db(int *state, int *position);
// Ends the iteration and releases what it held.
void _qe_last_db();

}  // namespace qe

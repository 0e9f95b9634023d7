// The terminfo database locations, in search order:
//   1. $TERMINFO;
//   2. $HOME/.terminfo;
//   3. the elements of $TERMINFO_DIRS, an empty element standing for the
//      system default list;
//   4. the system default list (a build setting).
#pragma once

namespace qe {

// Starts an iteration; state and position belong to the caller.
void _qe_first_db(int *state, int *position);
// The next location, or null at the end. The string stays valid until
// _qe_last_db.
const char *_qe_next_db(int *state, int *position);
// Ends the iteration and releases what it held.
void _qe_last_db();

}  // namespace qe

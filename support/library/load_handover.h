// How the library gets exactly the bytes that the check accepted
// (preload_check.h), and nothing else.
//
// The bytes go into a private directory made for the load: owner-only, made
// by us under a fresh name, holding the one file LOCATION/c/NAME. The
// library reaches it through a descriptor ("/proc/self/fd/N"), so no rename
// of any path can redirect it. While the library loads, TERMINFO names that
// directory, and HOME and TERMINFO_DIRS are unset, so the library's search
// meets our file first; right after, all three are put back as they were,
// before anything else reads the environment or starts a child process.
// Should the library refuse the file all the same (a generic type), its
// search goes on only in the system list, whose files only the
// administrator writes.
// Where no such directory can be made (no writable temporary directory),
// TERMINFO holds the entry itself ("hex:", which the library reads as an
// entry when the name is one of its names).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace qe {

struct load_handover {
    std::string terminfo;   // TERMINFO's value during the load
    std::string directory;  // the private directory; empty when none was made
    int directory_fd = -1;
    char subdirectory = '\0';  // c, once made; none for c = '.'
    int subdirectory_fd = -1;  // LOCATION/c, or directory_fd itself for c = '.'
    std::string file;          // NAME, once made
};

// Makes the hand-over of `bytes` for `name` (a name the library searches
// for, db_locations.h), the private directory under the first of `parents`
// (absolute paths; null ends the list) where one can be made. False, with
// errno, when neither way is open.
bool prepare_handover(const char *name, const unsigned char *bytes, size_t size,
                      const char *const *parents, load_handover *handover);
// The parents the programs use: TMPDIR when set to an absolute path, then
// /dev/shm and /tmp (null-ended; TMPDIR is read at the call).
const char *const *temporary_parents();
// Removes the private directory and what it holds.
void remove_handover(load_handover *handover);

// The environment of the load: the process's own, less TERMINFO, HOME and
// TERMINFO_DIRS, plus TERMINFO naming the hand-over. The process's
// variables themselves are not touched: only the pointer to them moves, and
// moves back.
struct saved_environment {
    char **environment = nullptr;  // the process's, to put back
    std::vector<char *> load;      // the load's, null-ended
    std::string terminfo;          // "TERMINFO=..."
};
// Gives the process the load's environment.
void enter_handover_environment(const load_handover &handover, saved_environment *saved);
// Gives it back its own.
void restore_environment(const saved_environment &saved);

}  // namespace qe

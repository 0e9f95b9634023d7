#include "library/db_locations.h"

#include <limits.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#ifndef QE_SYSTEM_TERMINFO_DIRS
#define QE_SYSTEM_TERMINFO_DIRS "/etc/terminfo:/lib/terminfo:/usr/share/terminfo"
#endif

namespace qe {

namespace {

using location_list = std::vector<std::string>;

// The locations of every iteration started since the last _qe_last_db. Each
// list is built whole when its iteration starts, from the environment of that
// moment, and kept so the strings handed out stay valid; a deque never moves
// the lists it holds. The caller's state is the list's number (1-based), its
// position the index of the next location.
std::deque<location_list> *iterations = nullptr;

const char *nonempty_env(const char *name) {
    const char *value = getenv(name);
    return value != nullptr && value[0] != '\0' ? value : nullptr;
}

// Calls visit(text, length) for each location in search order, until it
// returns false: the ':'-separated elements of a list, where an empty
// element stands for the system default list (given as `system_list`) or is
// dropped (without one). Nothing is copied, so the search before loading
// costs no allocation.
template <typename Visit>
bool visit_elements(const char *list, const char *system_list, Visit &visit) {
    for (const char *start = list;;) {
        const char *colon = strchr(start, ':');
        const size_t length = colon != nullptr ? static_cast<size_t>(colon - start) : strlen(start);
        if (length > 0) {
            if (!visit(start, length)) return false;
        } else if (system_list != nullptr) {
            if (!visit_elements(system_list, nullptr, visit)) return false;
        }
        if (colon == nullptr) return true;
        start = colon + 1;
    }
}

template <typename Visit>
void visit_locations(Visit visit) {
    const char *const system_list = QE_SYSTEM_TERMINFO_DIRS;
    if (const char *terminfo = nonempty_env("TERMINFO")) {
        if (!visit(terminfo, strlen(terminfo))) return;
    }
    if (const char *home = nonempty_env("HOME")) {
        // $HOME/.terminfo, with one '/' between: on the stack where it fits.
        const size_t length = strlen(home);
        const bool slash = home[length - 1] == '/';
        const size_t total = length + (slash ? 0 : 1) + 9;
        char buffer[PATH_MAX];
        std::string long_path;
        char *path = buffer;
        if (total >= sizeof buffer) {
            long_path.resize(total);
            path = long_path.data();
        }
        memcpy(path, home, length);
        memcpy(path + length, slash ? ".terminfo" : "/.terminfo", total - length);
        if (!visit(static_cast<const char *>(path), total)) return;
    }
    if (const char *dirs = nonempty_env("TERMINFO_DIRS")) {
        if (!visit_elements(dirs, system_list, visit)) return;
    }
    visit_elements(system_list, nullptr, visit);
}

location_list current_locations() {
    location_list out;
    visit_locations([&](const char *text, size_t length) {
        out.emplace_back(text, length);
        return true;
    });
    return out;
}

}  // namespace

entry_search find_entry_file(const char *name, bool shadowed_too) {
    entry_search result;
    if (name == nullptr || name[0] == '\0') return result;
    const size_t name_length = strlen(name);
    visit_locations([&](const char *location, size_t length) {
        // LOCATION/x/xterm, in a buffer on the stack; a path too long for
        // the system is no file.
        char path[PATH_MAX];
        const bool slash = location[length - 1] == '/';
        const size_t path_length = length + (slash ? 0 : 1) + 2 + name_length;
        if (path_length >= sizeof path) return true;
        memcpy(path, location, length);
        path[length] = '\0';
        struct stat info;
        if (stat(path, &info) != 0) return true;
        if (!S_ISDIR(info.st_mode)) return false;
        char *at = path + length;
        if (!slash) *at++ = '/';
        *at++ = name[0];
        *at++ = '/';
        memcpy(at, name, name_length + 1);
        // A link that leads nowhere is no file, to the library either.
        if (stat(path, &info) != 0) return true;
        if (result.found.empty()) {
            result.found.assign(path, path_length);
            return shadowed_too;
        }
        if (result.found != path && std::find(result.shadowed.begin(), result.shadowed.end(),
                                              path) == result.shadowed.end()) {
            result.shadowed.emplace_back(path, path_length);
        }
        return true;
    });
    return result;
}

void _qe_first_db(int *state, int *position) {
    if (state == nullptr || position == nullptr) return;
    if (iterations == nullptr) iterations = new std::deque<location_list>;
    iterations->push_back(current_locations());
    *state = static_cast<int>(iterations->size());
    *position = 0;
}

const char *_qe_next_db(int *state, int *position) {
    if (state == nullptr || position == nullptr || iterations == nullptr) return nullptr;
    if (*state < 1 || static_cast<size_t>(*state) > iterations->size()) return nullptr;
    const location_list &list = (*iterations)[static_cast<size_t>(*state - 1)];
    if (*position < 0 || static_cast<size_t>(*position) >= list.size()) return nullptr;
    return list[static_cast<size_t>((*position)++)].c_str();
}

void _qe_last_db() {
    delete iterations;
    iterations = nullptr;
}

}  // namespace qe

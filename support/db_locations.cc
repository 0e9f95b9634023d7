#include "db_locations.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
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

// Appends each ':'-separated element of `list`. An empty element stands for
// the system default list when `system_list` is given, and is dropped
// otherwise.
void append_elements(location_list &out, const std::string &list, const std::string *system_list) {
    size_t start = 0;
    for (;;) {
        size_t colon = list.find(':', start);
        std::string element = list.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
        if (!element.empty()) {
            out.push_back(element);
        } else if (system_list != nullptr) {
            append_elements(out, *system_list, nullptr);
        }
        if (colon == std::string::npos) break;
        start = colon + 1;
    }
}

location_list current_locations() {
    const std::string system_list = QE_SYSTEM_TERMINFO_DIRS;
    location_list out;
    if (const char *terminfo = nonempty_env("TERMINFO")) out.push_back(terminfo);
    if (const char *home = nonempty_env("HOME")) {
        std::string path = home;
        if (path.back() != '/') path.push_back('/');
        out.push_back(path + ".terminfo");
    }
    if (const char *dirs = nonempty_env("TERMINFO_DIRS")) append_elements(out, dirs, &system_list);
    append_elements(out, system_list, nullptr);
    return out;
}

}  // namespace

entry_search find_entry_file(const char *name, bool shadowed_too) {
    entry_search result;
    if (name == nullptr || name[0] == '\0') return result;
    for (const std::string &location : current_locations()) {
        struct stat info;
        if (stat(location.c_str(), &info) != 0) continue;
        if (!S_ISDIR(info.st_mode)) break;
        std::string path = location;
        if (path.back() != '/') path.push_back('/');
        path.push_back(name[0]);
        path.push_back('/');
        path += name;
        // A link that leads nowhere is no file, to the library either.
        if (stat(path.c_str(), &info) != 0) continue;
        if (result.found.empty()) {
            result.found = path;
            if (!shadowed_too) break;
        } else if (path != result.found &&
                   std::find(result.shadowed.begin(), result.shadowed.end(), path) == result.shadowed.end()) {
            result.shadowed.push_back(path);
        }
    }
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

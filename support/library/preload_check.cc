#include "library/preload_check.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "library/db_locations.h"
#include "entry/entry_reader.h"
#include "entry/termtype.h"

namespace qe {

namespace {

// Whether the library could open the regular file at `path` at all.
bool can_open(const std::string &path) {
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return false;
    close(fd);
    return true;
}

}  // namespace

preload_result check_description(const char *name) {
    preload_result result;
    // Most often the first file decides; the later ones are looked for only
    // when it cannot be opened.
    entry_search search = find_entry_file(name, false);
    if (search.found.empty()) return result;
    struct stat first;
    if (stat(search.found.c_str(), &first) == 0 && S_ISREG(first.st_mode) &&
        !can_open(search.found)) {
        search = find_entry_file(name);
    }
    termtype record;
    for (size_t k = 0; k <= search.shadowed.size(); ++k) {
        const std::string &path = k == 0 ? search.found : search.shadowed[k - 1];
        struct stat info;
        if (stat(path.c_str(), &info) != 0) continue;  // gone since the search
        if (S_ISREG(info.st_mode) && !can_open(path)) continue;
        result.path = path;
        // The reader opens without blocking and takes regular files only.
        result.verdict = S_ISREG(info.st_mode) && read_entry_file_names(path.c_str(), &record) > 0
                             ? preload_verdict::sound
                             : preload_verdict::refused;
        return result;
    }
    return result;
}

}  // namespace qe

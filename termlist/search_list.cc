#include "search_list.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "library/db_locations.h"
#include "db_walk.h"
#include "entry/entry_reader.h"
#include "text/names_and_paths.h"

namespace termlist {

namespace {

bool is_dot_or_dotdot(const char *name) {
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// Counts the entries of one subdirectory, open as `sub_fd`, whose path is
// `sub_path` ("location/sub/"). Returns false once `enough` is reached.
bool count_subdirectory(int sub_fd, const std::string &sub_path, size_t enough,
                        location_census *census) {
    // On success the stream owns sub_fd and closedir closes it; on failure it is still ours to
    // close, and the census goes on with the next subdirectory.
    DIR *files = fdopendir(sub_fd);
    if (files == nullptr) {
        close(sub_fd);
        return true;
    }
    qe::termtype record;
    std::string path = sub_path;
    bool go_on = true;
    while (const dirent *file = readdir(files)) {
        const char *name = file->d_name;
        struct stat info;
        // With flags 0 symbolic links are followed, so a link to a regular file counts as one.
        if (is_dot_or_dotdot(name) || fstatat(dirfd(files), name, &info, 0) != 0 ||
            !S_ISREG(info.st_mode))
            continue;
        // Cuts the path back to the directory part, dropping the previous file's name.
        path.resize(sub_path.size());
        path += name;
        if (qe::read_entry_file_names(path.c_str(), &record) <= 0) {
            ++census->unreadable_files;
            continue;
        }
        // An entry is stored under each of its names; counting only the file that bears the first
        // name counts it once.
        if (strcmp(qe::_qe_first_name(record.names.c_str()), name) == 0) ++census->entries;
        qe::_qe_free_termtype(&record);
        // The tally runs across subdirectories, so the limit applies to the whole location.
        if (enough != 0 && census->entries >= enough) {
            go_on = false;
            break;
        }
    }
    closedir(files);
    return go_on;
}

}  // namespace

location_census take_census(const char *path, size_t enough) {
    location_census census;
    struct stat info;
    if (path[0] == '\0' || stat(path, &info) != 0) {
        census.kind = errno == ENOENT || errno == ENOTDIR || path[0] == '\0'
                          ? location_kind::MISSING
                          : location_kind::UNREADABLE;
        return census;
    }
    if (!S_ISDIR(info.st_mode)) {
        census.kind = location_kind::NOT_DIRECTORY;
        return census;
    }
    DIR *top = is_database_dir(path) ? opendir(path) : nullptr;
    if (top == nullptr) {
        census.kind = location_kind::UNREADABLE;
        return census;
    }
    census.kind = location_kind::DATABASE;
    std::string sub_path;
    while (const dirent *sub = readdir(top)) {
        if (is_dot_or_dotdot(sub->d_name)) continue;
        // O_DIRECTORY makes the open fail on a plain file such as a README.
        const int sub_fd = openat(dirfd(top), sub->d_name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (sub_fd < 0) continue;  // a file beside the subdirectories, or one we may not open
        sub_path.assign(path).append("/").append(sub->d_name).append("/");
        if (!count_subdirectory(sub_fd, sub_path, enough, &census)) break;
    }
    closedir(top);
    return census;
}

std::vector<std::string> search_list_locations() {
    std::vector<std::string> locations;
    int state = 0;
    int position = 0;
    qe::_qe_first_db(&state, &position);
    while (const char *location = qe::_qe_next_db(&state, &position))
        locations.emplace_back(location);
    return locations;
}

std::vector<std::string> searched_directories(bool all_locations) {
    std::vector<std::string> taken;
    // Each location comes once (db_locations.h), however long TERMINFO_DIRS is.
    for (std::string &location : search_list_locations()) {
        if (!is_database_dir(location.c_str())) continue;
        if (!all_locations) {
            // The first location that a listing would show something of: a
            // location that exists but holds no entry (a system directory
            // with only a README) is passed over.
            if (take_census(location.c_str(), 1).entries == 0) continue;
            taken.push_back(std::move(location));
            break;
        }
        taken.push_back(std::move(location));
    }
    return taken;
}

}  // namespace termlist

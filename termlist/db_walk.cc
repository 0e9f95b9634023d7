#include "db_walk.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "diagnostics.h"
#include "entry_reader.h"
#include "helpers.h"
#include "output_status.h"
#include "visible_text.h"

namespace termlist {

namespace {

constexpr int NAME_FIELD_WIDTH = 10;
constexpr const char *NO_DESCRIPTION = "(No description)";

bool is_dot_or_dotdot(const char *name) {
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// The working directory held open, so that the walk can return to it
// however long its path is; -1 when it cannot be opened.
int open_start_directory() {
#ifdef O_PATH
    const int flags = O_PATH;  // enough to return to; needs no read permission
#else
    const int flags = O_RDONLY;
#endif
    return open(".", flags | O_DIRECTORY | O_CLOEXEC);
}

// The system's error line with the subject in caret form: the subject may
// carry a name read from the database.
void report_errno(const char *subject) {
    const int saved = errno;
    qe::write_visible(stderr, subject);
    qe::end_error_line(saved);
}

void report_unopenable_directory(const char *dir) {
    qe::flush_stdout();
    qe::write_message("can't open terminfo directory ");
    qe::write_visible(stderr, dir);
    putc('\n', stderr);
}

// Lists the entries of the subdirectory we have just entered. Returns 1
// after the message for an entry file that cannot be read, else 0.
int list_subdirectory(DIR *entries, entry_hook hook) {
    qe::termtype record;
    while (const dirent *file = readdir(entries)) {
        const char *name = file->d_name;
        if (is_dot_or_dotdot(name) || !qe::_qe_is_file_path(name)) continue;
        // Only the names are listed: the entry is checked whole but not decoded.
        if (qe::read_entry_file_names(name, &record) <= 0) {
            qe::flush_stdout();
            qe::write_message("couldn't open terminfo file ");
            qe::write_visible(stderr, name);
            fputs(".\n", stderr);
            return 1;
        }
        const char *first_name = qe::_qe_first_name(record.names.c_str());
        if (strcmp(first_name, name) == 0) hook(first_name, record);
        qe::_qe_free_termtype(&record);
    }
    return 0;
}

// Walks one database directory. A relative name is resolved from
// `start_fd`, the directory the walk started in, each time it is used;
// `start_fd` is -1 for an absolute name. Returns 0 or 1 as walk_terminfo_dirs.
int walk_one_directory(const char *path, int start_fd, bool header, entry_hook hook) {
    // A start directory we may not search resolves the name to nothing, as
    // for any name that is no directory.
    if (start_fd >= 0 && fchdir(start_fd) != 0) return 0;
    if (!qe::_qe_is_dir_path(path)) return 0;
    DIR *top = opendir(path);
    if (top == nullptr) {
        report_unopenable_directory(path);
        return 1;
    }
    if (header) {
        fputs("#\n#", stdout);
        qe::write_visible(stdout, path);
        fputs(":\n#\n", stdout);
    }
    size_t path_length = strlen(path);
    char *cwd_buf = nullptr;
    int status = 0;
    while (const dirent *sub = readdir(top)) {
        size_t name_length = strlen(sub->d_name);
        size_t size = path_length + name_length + 3;
        cwd_buf = static_cast<char *>(qe::_qe_doalloc(cwd_buf, size));
        if (cwd_buf == nullptr) {
            qe::write_error_line("realloc cwd_buf", errno);
            continue;
        }
        if (is_dot_or_dotdot(sub->d_name)) continue;
        snprintf(cwd_buf, size, "%s/%.*s/", path, static_cast<int>(name_length), sub->d_name);
        // Back to the start first for a relative name. A failing chdir: no
        // directory, not part of the database.
        if ((start_fd >= 0 && fchdir(start_fd) != 0) || chdir(cwd_buf) != 0) continue;
        DIR *entries = opendir(".");
        if (entries == nullptr) {
            report_errno(cwd_buf);
            continue;
        }
        status = list_subdirectory(entries, hook);
        closedir(entries);
        if (status != 0) break;
    }
    closedir(top);
    free(cwd_buf);
    return status;
}

}  // namespace

bool is_database_dir(const char *path) {
    return qe::_qe_is_dir_path(path) && access(path, R_OK | X_OK) == 0;
}

int walk_terminfo_dirs(int count, const char *const *dirs, bool header, entry_hook hook) {
    // The walk changes directory, so each relative name is resolved from
    // the directory we started in, held open before anything moves.
    // An empty name names nothing; it must not become the start directory.
    auto is_relative = [](const char *path) { return path[0] != '\0' && !qe::_qe_is_abs_path(path); };
    int start_fd = -1;
    int start_errno = 0;
    for (int i = 0; i < count; ++i) {
        if (is_relative(dirs[i])) {
            start_fd = open_start_directory();
            if (start_fd < 0) start_errno = errno;
            break;
        }
    }
    int status = 0;
    for (int i = 0; i < count && status == 0; ++i) {
        const char *path = dirs[i];
        if (!is_relative(path)) {
            status = walk_one_directory(path, -1, header, hook);
        } else if (start_fd < 0) {
            // A start directory that is gone or that we may not search
            // resolves the name to nothing, as for any name that is no
            // directory. Otherwise the name cannot be resolved the same way
            // for every subdirectory.
            if (start_errno != EACCES && start_errno != ENOENT) {
                report_unopenable_directory(path);
                status = 1;
            }
        } else {
            status = walk_one_directory(path, start_fd, header, hook);
        }
    }
    if (start_fd >= 0) close(start_fd);
    return status;
}

void write_entry_line(FILE *out, const char *first_name, const char *names) {
    const char *bar = strrchr(names, '|');
    const char *description = bar != nullptr && bar[1] != '\0' ? bar + 1 : NO_DESCRIPTION;
    if (!qe::has_control_chars(first_name) && !qe::has_control_chars(description)) {
        fprintf(out, "%-*s\t%s\n", NAME_FIELD_WIDTH, first_name, description);
        return;
    }
    qe::write_visible(out, first_name);
    for (size_t width = qe::visible_length(first_name); width < NAME_FIELD_WIDTH; ++width) putc(' ', out);
    putc('\t', out);
    qe::write_visible(out, description);
    putc('\n', out);
}

void print_entry_line(const char *first_name, const qe::termtype &record) {
    write_entry_line(stdout, first_name, record.names.c_str());
}

}  // namespace termlist

#include "db_walk.h"

#include <dirent.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "entry_reader.h"
#include "helpers.h"
#include "program_name.h"
#include "visible_text.h"

namespace termlist {

namespace {

constexpr int NAME_FIELD_WIDTH = 10;
constexpr const char *NO_DESCRIPTION = "(No description)";

bool is_dot_or_dotdot(const char *name) {
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// The working directory, or empty when it cannot be had.
std::string current_directory() {
    std::string path(256, '\0');
    for (;;) {
        if (getcwd(path.data(), path.size()) != nullptr) {
            path.resize(strlen(path.c_str()));
            return path;
        }
        if (errno != ERANGE) return std::string();
        path.resize(path.size() * 2);
    }
}

// perror with the subject in caret form: the subject may carry a name read
// from the database.
void report_errno(const char *subject) {
    int saved = errno;
    write_visible(stderr, subject);
    fprintf(stderr, ": %s\n", strerror(saved));
}

void report_unopenable_directory(const char *dir) {
    fflush(stdout);
    fprintf(stderr, "%s: can't open terminfo directory ", program_name);
    write_visible(stderr, dir);
    putc('\n', stderr);
}

// Lists the entries of the subdirectory we have just entered. Returns 1
// after the message for an entry file that cannot be read, else 0.
int list_subdirectory(DIR *entries, entry_hook hook) {
    qe::termtype record;
    while (const dirent *file = readdir(entries)) {
        const char *name = file->d_name;
        if (is_dot_or_dotdot(name) || !qe::_qe_is_file_path(name)) continue;
        if (qe::_qe_read_file_entry(name, &record) <= 0) {
            fflush(stdout);
            fprintf(stderr, "%s: couldn't open terminfo file ", program_name);
            write_visible(stderr, name);
            fputs(".\n", stderr);
            return 1;
        }
        const char *first_name = qe::_qe_first_name(record.names.c_str());
        if (strcmp(first_name, name) == 0) hook(first_name, record);
        qe::_qe_free_termtype(&record);
    }
    return 0;
}

// Walks one database directory; `path` is absolute or the name as given
// when that resolves the same. Returns 0 or 1 as walk_terminfo_dirs.
int walk_one_directory(const char *given_name, const char *path, bool header, entry_hook hook) {
    if (!qe::_qe_is_dir_path(path)) return 0;
    DIR *top = opendir(path);
    if (top == nullptr) {
        report_unopenable_directory(given_name);
        return 1;
    }
    if (header) {
        fputs("#\n#", stdout);
        write_visible(stdout, given_name);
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
            perror("realloc cwd_buf");
            continue;
        }
        if (is_dot_or_dotdot(sub->d_name)) continue;
        snprintf(cwd_buf, size, "%s/%.*s/", path, static_cast<int>(name_length), sub->d_name);
        if (chdir(cwd_buf) != 0) continue;  // no directory: not part of the database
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
    // The walk changes directory, so each relative name is made absolute
    // against the directory we started in.
    std::string start;
    for (int i = 0; i < count; ++i) {
        if (dirs[i][0] != '\0' && !qe::_qe_is_abs_path(dirs[i])) {
            start = current_directory();
            break;
        }
    }
    std::string absolute;
    for (int i = 0; i < count; ++i) {
        const char *path = dirs[i];
        // An empty name names nothing; it must not become the start directory.
        if (path[0] != '\0' && !qe::_qe_is_abs_path(path)) {
            if (start.empty()) {
                // The start directory is gone or unreachable: the name
                // cannot be resolved the same way for every subdirectory.
                report_unopenable_directory(path);
                return 1;
            }
            absolute = start;
            if (absolute.back() != '/') absolute += '/';
            absolute += path;
            path = absolute.c_str();
        }
        if (walk_one_directory(dirs[i], path, header, hook) != 0) return 1;
    }
    return 0;
}

void write_entry_line(FILE *out, const char *first_name, const char *names) {
    const char *bar = strrchr(names, '|');
    const char *description = bar != nullptr && bar[1] != '\0' ? bar + 1 : NO_DESCRIPTION;
    if (!has_control_chars(first_name) && !has_control_chars(description)) {
        fprintf(out, "%-*s\t%s\n", NAME_FIELD_WIDTH, first_name, description);
        return;
    }
    write_visible(out, first_name);
    for (size_t width = visible_length(first_name); width < NAME_FIELD_WIDTH; ++width) putc(' ', out);
    putc('\t', out);
    write_visible(out, description);
    putc('\n', out);
}

void print_entry_line(const char *first_name, const qe::termtype &record) {
    write_entry_line(stdout, first_name, record.names.c_str());
}

}  // namespace termlist

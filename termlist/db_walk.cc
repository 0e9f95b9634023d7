#include "db_walk.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "text/diagnostics.h"
#include "entry/entry_reader.h"
#include "text/names_and_paths.h"
#include "text/output_status.h"
#include "text/visible_text.h"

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
    flush_entry_lines();
    qe::write_visible(stderr, subject);
    qe::end_error_line(saved);
}

void report_unopenable_directory(const char *dir) {
    flush_entry_lines();
    qe::flush_stdout();
    qe::write_message("can't open terminfo directory ");
    qe::write_visible(stderr, dir);
    putc('\n', stderr);
}

// The entry files read so far in this walk, by device and inode from the
// walk's stat: aliases are links to one file, which is read once. An
// open-addressing table, at most half full; each slot holds the names of a
// file that read as an entry, in `names`, or the mark of one that did not.
class inode_table {
public:
    static constexpr uint32_t NOT_AN_ENTRY = UINT32_MAX;

    // What the table holds of a file: where its names are, or NOT_AN_ENTRY,
    // and the length of its first name. For NOT_AN_ENTRY, `length` holds the
    // error number of a file that could not be read, 0 for a malformed one.
    struct file_names {
        uint32_t offset;
        uint16_t length;  // names strings hold at most MAX_NAMES_SIZE bytes
        uint16_t first_name_length;
    };

    // The slot for the file; `found` says whether it was read before.
    file_names *find(dev_t device, ino_t inode, bool *found) {
        if (2 * (used_ + 1) > slots_.size()) grow();
        size_t at = slot_of(device, inode);
        *found = slots_[at].names.offset != FREE;
        if (!*found) {
            slots_[at].device = device;
            slots_[at].inode = inode;
            ++used_;
        }
        return &slots_[at].names;
    }

    // Keeps a names string; returns its offset for a slot.
    uint32_t keep(const char *names, size_t length) {
        const auto offset = static_cast<uint32_t>(names_.size());
        names_.append(names, length + 1);  // with its NUL
        return offset;
    }
    const char *names_at(uint32_t offset) const { return names_.data() + offset; }

private:
    static constexpr uint32_t FREE = UINT32_MAX - 1;
    // Enough for the databases of a system without growing.
    static constexpr size_t FIRST_SIZE = 4096;
    struct slot {
        dev_t device;
        ino_t inode;
        file_names names;
    };

    size_t slot_of(dev_t device, ino_t inode) const {
        const size_t mask = slots_.size() - 1;
        uint64_t hash = (static_cast<uint64_t>(inode) ^ (static_cast<uint64_t>(device) << 32)) *
                        0x9E3779B97F4A7C15u;
        size_t at = static_cast<size_t>(hash >> 40) & mask;
        while (slots_[at].names.offset != FREE &&
               (slots_[at].inode != inode || slots_[at].device != device))
            at = (at + 1) & mask;
        return at;
    }

    void grow() {
        std::vector<slot> old;
        old.swap(slots_);
        slots_.assign(old.empty() ? FIRST_SIZE : 2 * old.size(), slot{0, 0, {FREE, 0, 0}});
        for (const slot &s : old) {
            if (s.names.offset != FREE) slots_[slot_of(s.device, s.inode)] = s;
        }
    }

    std::vector<slot> slots_;
    size_t used_ = 0;
    std::string names_;
};

// `error`: why the file could not be read; 0 when it was read and is no
// compiled entry.
void report_unreadable_entry(const char *subdirectory, const char *name, int error) {
    flush_entry_lines();
    qe::flush_stdout();
    qe::write_message(error != 0 ? "couldn't open terminfo file " : "malformed terminfo file ");
    qe::write_visible(stderr, subdirectory);
    qe::write_visible(stderr, name);
    if (error != 0) fprintf(stderr, ": %s", qe::error_text(error));
    fputs(".\n", stderr);
}

// Lists the entries of the subdirectory we have just entered, `path` (with
// its trailing "/") as the walk names it. A file that does not read as an
// entry gets its message and the walk goes on. Returns 1 when some file
// did not, else 0.
int list_subdirectory(DIR *entries, const char *path, inode_table &read_before, entry_hook hook) {
    int status = 0;
    qe::entry_buffer buffer;
    while (const dirent *file = readdir(entries)) {
        const char *name = file->d_name;
        if (is_dot_or_dotdot(name)) continue;
        struct stat info;
        if (stat(name, &info) != 0 || !S_ISREG(info.st_mode))
            continue;  // not a regular file: not an entry
        bool found = false;
        inode_table::file_names *held = read_before.find(info.st_dev, info.st_ino, &found);
        if (!found) {
            // Only the names are listed: the entry is checked whole but not decoded.
            qe::entry_names names;
            errno = 0;
            const int read = qe::read_entry_file_names_sized(
                name, static_cast<size_t>(info.st_size), &buffer, &names);
            if (read > 0) {
                held->offset = read_before.keep(names.names, names.length);
                held->length = static_cast<uint16_t>(names.length);
                const void *bar = memchr(names.names, '|', names.length);
                held->first_name_length = static_cast<uint16_t>(
                    bar != nullptr ? static_cast<const char *>(bar) - names.names : names.length);
            } else {
                held->offset = inode_table::NOT_AN_ENTRY;
                const int error = read == qe::ENTRY_UNREADABLE && errno != 0 ? errno : 0;
                held->length = static_cast<uint16_t>(error > 0 && error <= UINT16_MAX ? error : 0);
            }
        }
        if (held->offset == inode_table::NOT_AN_ENTRY) {
            report_unreadable_entry(path, name, held->length);
            status = 1;
            continue;
        }
        // Listed from the file that bears the first name.
        const char *names = read_before.names_at(held->offset);
        const size_t first_length = held->first_name_length;
        if (strncmp(names, name, first_length) == 0 && name[first_length] == '\0')
            hook(names, held->length, first_length);
    }
    return status;
}

// Walks one database directory. A relative name is resolved from
// `start_fd`, the directory the walk started in, each time it is used;
// `start_fd` is -1 for an absolute name. Returns 1 when the directory
// cannot be opened (the walk stops), else 0; a file that did not read as an
// entry sets *entry_errors.
int walk_one_directory(const char *path, int start_fd, bool header, inode_table &read_before,
                       entry_hook hook, bool *entry_errors) {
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
        flush_entry_lines();
        fputs("#\n#", stdout);
        qe::write_visible(stdout, path);
        fputs(":\n#\n", stdout);
    }
    size_t path_length = strlen(path);
    char *cwd_buf = nullptr;
    while (const dirent *sub = readdir(top)) {
        size_t name_length = strlen(sub->d_name);
        size_t size = path_length + name_length + 3;
        cwd_buf = static_cast<char *>(qe::_qe_doalloc(cwd_buf, size));
        if (cwd_buf == nullptr) {
            const int saved = errno;
            flush_entry_lines();
            qe::write_error_line("realloc cwd_buf", saved);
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
        if (list_subdirectory(entries, cwd_buf, read_before, hook) != 0) *entry_errors = true;
        closedir(entries);
    }
    closedir(top);
    free(cwd_buf);
    return 0;
}

}  // namespace

bool is_database_dir(const char *path) {
    return qe::_qe_is_dir_path(path) && access(path, R_OK | X_OK) == 0;
}

int walk_terminfo_dirs(int count, const char *const *dirs, bool header, entry_hook hook) {
    // The walk changes directory, so each relative name is resolved from
    // the directory we started in, held open before anything moves.
    // An empty name names nothing; it must not become the start directory.
    auto is_relative = [](const char *path) {
        return path[0] != '\0' && !qe::_qe_is_abs_path(path);
    };
    int start_fd = -1;
    int start_errno = 0;
    for (int i = 0; i < count; ++i) {
        if (is_relative(dirs[i])) {
            start_fd = open_start_directory();
            if (start_fd < 0) start_errno = errno;
            break;
        }
    }
    inode_table read_before;
    bool entry_errors = false;
    bool stopped = false;
    for (int i = 0; i < count && !stopped; ++i) {
        const char *path = dirs[i];
        if (!is_relative(path)) {
            stopped = walk_one_directory(path, -1, header, read_before, hook, &entry_errors) != 0;
        } else if (start_fd < 0) {
            // A start directory that is gone or that we may not search
            // resolves the name to nothing, as for any name that is no
            // directory. Otherwise the name cannot be resolved the same way
            // for every subdirectory.
            if (start_errno != EACCES && start_errno != ENOENT) {
                report_unopenable_directory(path);
                stopped = true;
            }
        } else {
            stopped =
                walk_one_directory(path, start_fd, header, read_before, hook, &entry_errors) != 0;
        }
    }
    if (start_fd >= 0) close(start_fd);
    flush_entry_lines();
    return stopped ? WALK_STOPPED : entry_errors ? WALK_BAD_ENTRIES : WALK_DONE;
}

namespace {

// True when the bytes are all printable ASCII (0x20 to 0x7E), so that the
// line needs no visible form. Eight bytes at a time: a byte below 0x20
// borrows into its top bit when 0x20 is taken from it, one from 0x7F up
// carries into or has its top bit when 1 is added.
bool plain_ascii(const char *text, size_t length) {
    constexpr uint64_t ONES = 0x0101010101010101u, TOPS = 0x8080808080808080u;
    auto plain_word = [&](size_t at) {
        uint64_t word;
        memcpy(&word, text + at, sizeof word);
        return ((((word - 0x20 * ONES) & ~word) | (word + ONES) | word) & TOPS) == 0;
    };
    size_t i = 0;
    for (; i + 8 <= length; i += 8) {
        if (!plain_word(i)) return false;
    }
    if (length >= 8)
        return i == length || plain_word(length - 8);  // the last word overlaps the one before
    for (; i < length; ++i) {
        auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c >= 0x7F) return false;
    }
    return true;
}

void put_line(FILE *out, const char *line, size_t length) {
#ifdef __GLIBC__
    fwrite_unlocked(line, 1, length, out);
#else
    fwrite(line, 1, length, out);
#endif
}

// The line with names and description that need their visible form.
void write_visible_line(FILE *out, const char *first_name, const char *description) {
    qe::write_visible(out, first_name);
    for (size_t width = qe::visible_length(first_name); width < NAME_FIELD_WIDTH; ++width)
        putc(' ', out);
    putc('\t', out);
    qe::write_visible(out, description);
    putc('\n', out);
}

}  // namespace

void write_entry_line(FILE *out, const char *first_name, const char *names) {
    const char *bar = strrchr(names, '|');
    const char *description = bar != nullptr && bar[1] != '\0' ? bar + 1 : NO_DESCRIPTION;
    if (!qe::has_control_chars(first_name) && !qe::has_control_chars(description)) {
        fprintf(out, "%-*s\t%s\n", NAME_FIELD_WIDTH, first_name, description);
        return;
    }
    write_visible_line(out, first_name, description);
}

namespace {

// The longest listing line of the fast form: a names string, the padding,
// "(No description)" and the tab and newline.
constexpr size_t MAX_LINE = qe::MAX_NAMES_SIZE + NAME_FIELD_WIDTH + sizeof "(No description)" + 2;

// Puts the line of a names string of plain printable ASCII into `line`;
// returns its length, or 0 when the names need their visible form.
size_t plain_line(char *line, const char *names, size_t length, size_t first_name_length) {
    if (length >= qe::MAX_NAMES_SIZE || first_name_length > length || !plain_ascii(names, length))
        return 0;
    const char *bar = static_cast<const char *>(memrchr(names, '|', length));
    const char *description = NO_DESCRIPTION;
    size_t description_length = strlen(NO_DESCRIPTION);
    if (bar != nullptr && bar + 1 < names + length) {
        description = bar + 1;
        description_length = static_cast<size_t>(names + length - description);
    }
    size_t at = first_name_length;
    memcpy(line, names, at);
    while (at < NAME_FIELD_WIDTH) line[at++] = ' ';
    line[at++] = '\t';
    memcpy(line + at, description, description_length);
    at += description_length;
    line[at++] = '\n';
    return at;
}

// The line in visible form, for names that need it.
void write_visible_names_line(FILE *out, const char *names, size_t first_name_length) {
    char first_name[qe::MAX_NAMES_SIZE + 1];
    const size_t copied =
        first_name_length < qe::MAX_NAMES_SIZE ? first_name_length : qe::MAX_NAMES_SIZE;
    memcpy(first_name, names, copied);
    first_name[copied] = '\0';
    write_entry_line(out, first_name, names);
}

// The lines print_entry_line has gathered and not yet written.
constexpr size_t PENDING_SIZE = 16384;
char pending[PENDING_SIZE];
size_t pending_length = 0;

}  // namespace

void write_listing_line(FILE *out, const char *names, size_t length, size_t first_name_length) {
    char line[MAX_LINE];
    const size_t line_length = plain_line(line, names, length, first_name_length);
    if (line_length == 0) {
        write_visible_names_line(out, names, first_name_length);
        return;
    }
    put_line(out, line, line_length);
}

void print_entry_line(const char *names, size_t length, size_t first_name_length) {
    if (PENDING_SIZE - pending_length < MAX_LINE) flush_entry_lines();
    const size_t line_length =
        plain_line(pending + pending_length, names, length, first_name_length);
    if (line_length == 0) {
        flush_entry_lines();
        write_visible_names_line(stdout, names, first_name_length);
        return;
    }
    pending_length += line_length;
}

void flush_entry_lines() {
    if (pending_length == 0) return;
    put_line(stdout, pending, pending_length);
    pending_length = 0;
}

}  // namespace termlist

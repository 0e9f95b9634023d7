/*
 * Places one terminal entry where a library load will find it, either as a file in a fresh private
 * directory or, failing that, as hex text in TERMINFO itself. The caller prepares the hand-over,
 * enters its environment, loads, restores the environment and then removes the hand-over. The
 * load_handover struct records each thing as it is made, so removal can also undo a preparation
 * that stopped halfway. The environment switch changes the process-wide environ pointer, so every
 * thread sees it.
 */
#include "library/load_handover.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "entry/entry_reader.h"
#include "text/full_write.h"
#include "text/names_and_paths.h"

namespace qe {

namespace {

// A fresh owner-only directory under `parent`, open as *fd.
bool make_private_directory(const char *parent, std::string *path, int *fd) {
    if (parent == nullptr || parent[0] != '/') return false;
    std::string name = std::string(parent) + "/qeterm-load.XXXXXX";
    // mkdtemp replaces the X's in the string's own buffer, so name holds the real path from here
    // on.
    if (mkdtemp(name.data()) == nullptr) return false;
    *fd = open(name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat info;
    // The checks use the open descriptor, because later calls work through it and not through the
    // path. A mode of 0700 gives 0 under the mask 077; 0750 would give 050 and be refused.
    if (*fd < 0 || fstat(*fd, &info) != 0 || info.st_uid != geteuid() ||
        (info.st_mode & 077) != 0) {
        // close and rmdir may change errno, so the first failure's value is kept across them.
        const int saved = errno;
        if (*fd >= 0) close(*fd);
        *fd = -1;
        rmdir(name.c_str());
        errno = saved;
        return false;
    }
    *path = std::move(name);
    return true;
}

// "/proc/self/fd/N" when it leads to the directory open as `fd`; the
// directory's path otherwise.
std::string directory_reference(int fd, const std::string &path) {
    const std::string reference = "/proc/self/fd/" + std::to_string(fd);
    struct stat by_descriptor, by_reference;
    // Matching device and inode numbers show that /proc is there and leads to this very directory.
    // The reference holds only while fd stays open.
    if (fstat(fd, &by_descriptor) == 0 && stat(reference.c_str(), &by_reference) == 0 &&
        by_descriptor.st_dev == by_reference.st_dev && by_descriptor.st_ino == by_reference.st_ino)
        return reference;
    return path;
}

bool fill_private_directory(const char *name, const unsigned char *bytes, size_t size,
                            load_handover *handover) {
    const char first[2] = {name[0], '\0'};
    if (name[0] == '.') {
        handover->subdirectory_fd = handover->directory_fd;
    } else {
        if (mkdirat(handover->directory_fd, first, 0700) != 0) return false;
        // Recorded before the open, so that a failed open still gets the new subdirectory removed.
        handover->subdirectory = name[0];
        handover->subdirectory_fd =
            openat(handover->directory_fd, first, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (handover->subdirectory_fd < 0) return false;
    }
    const int file = openat(handover->subdirectory_fd, name,
                            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (file < 0) return false;
    // Set only after O_EXCL has created the file, and before the write, so a partial file is
    // removed too.
    handover->file = name;
    const bool written = write_all(file, bytes, size);
    return close(file) == 0 && written;
}

std::string hex_text(const unsigned char *bytes, size_t size) {
    static const char digits[] = "0123456789abcdef";
    std::string text = "hex:";
    text.reserve(4 + 2 * size);
    for (size_t k = 0; k < size; ++k) {
        text.push_back(digits[bytes[k] >> 4]);
        text.push_back(digits[bytes[k] & 15]);
    }
    return text;
}

// Whether `name` is one of the entry's names (the library's rule for an
// entry held in TERMINFO).
bool names_include(const unsigned char *bytes, size_t size, const char *name) {
    termtype record;
    return read_entry_bytes_names(bytes, size, &record) > 0 &&
           _qe_name_match(record.names.c_str(), name, "|") != 0;
}

// Whether the variable `entry` ("NAME=value") is one that the load's search
// must not see.
bool search_variable(const char *entry) {
    // The '=' is part of the comparison, so "HOMEPAGE=x" stays in the load's environment.
    for (const char *name : {"TERMINFO=", "HOME=", "TERMINFO_DIRS="})
        if (strncmp(entry, name, strlen(name)) == 0) return true;
    return false;
}

}  // namespace

const char *const *temporary_parents() {
    // The directory lives for the one load. A file system in memory makes it
    // without the journal writes of a disk one, a third of a run's time, so
    // /dev/shm goes before /tmp; TMPDIR, when the user has set one, first.
    static const char *parents[4];
    // The array is static: each call overwrites the previous result, and the TMPDIR element points
    // into the environment, not to a copy.
    size_t count = 0;
    const char *tmpdir = getenv("TMPDIR");
    if (tmpdir != nullptr && tmpdir[0] == '/') parents[count++] = tmpdir;
    parents[count++] = "/dev/shm";
    parents[count++] = "/tmp";
    parents[count] = nullptr;
    return parents;
}

bool prepare_handover(const char *name, const unsigned char *bytes, size_t size,
                      const char *const *parents, load_handover *handover) {
    *handover = load_handover{};
    for (const char *const *parent = parents; *parent != nullptr; ++parent) {
        if (!make_private_directory(*parent, &handover->directory, &handover->directory_fd))
            continue;
        if (fill_private_directory(name, bytes, size, handover)) {
            handover->terminfo = directory_reference(handover->directory_fd, handover->directory);
            return true;
        }
        remove_handover(handover);
    }
    if (names_include(bytes, size, name)) {
        handover->terminfo = hex_text(bytes, size);
        return true;
    }
    if (errno == 0) errno = EACCES;
    return false;
}

void remove_handover(load_handover *handover) {
    if (handover->subdirectory_fd >= 0 && !handover->file.empty())
        unlinkat(handover->subdirectory_fd, handover->file.c_str(), 0);
    // For a name such as ".qe-hand" both fields hold the same descriptor, which must be closed
    // only once.
    if (handover->subdirectory_fd >= 0 && handover->subdirectory_fd != handover->directory_fd)
        close(handover->subdirectory_fd);
    if (handover->subdirectory != '\0') {
        const char first[2] = {handover->subdirectory, '\0'};
        unlinkat(handover->directory_fd, first, AT_REMOVEDIR);
    }
    if (handover->directory_fd >= 0) close(handover->directory_fd);
    if (!handover->directory.empty()) rmdir(handover->directory.c_str());
    *handover = load_handover{};
}

void enter_handover_environment(const load_handover &handover, saved_environment *saved) {
    saved->environment = environ;
    saved->terminfo = "TERMINFO=" + handover.terminfo;
    saved->load.clear();
    for (char **entry = environ; entry != nullptr && *entry != nullptr; ++entry)
        if (!search_variable(*entry)) saved->load.push_back(*entry);
    // environ will point into saved's own buffers, so saved must stay alive and unchanged until
    // restore_environment has run.
    saved->load.push_back(saved->terminfo.data());
    saved->load.push_back(nullptr);
    environ = saved->load.data();
}

void restore_environment(const saved_environment &saved) { environ = saved.environment; }

}  // namespace qe

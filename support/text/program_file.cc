/*
 * Judges whether a path can be run, and runs one as a child process that is waited for.
 */
#include "text/program_file.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

extern char **environ;

namespace qe {

const char *program_refusal(const char *value) {
    if (value[0] != '/') return "not an absolute path";
    struct stat info;
    if (stat(value, &info) != 0) return "no such file";
    if (!S_ISREG(info.st_mode)) return "not a regular file";
    // For a privileged user access may succeed with no execute bit set, so the mode must show at
    // least one.
    if (access(value, X_OK) != 0 || (info.st_mode & 0111) == 0) return "not executable";
    return nullptr;
}

int run_program_first(const char *path) {
    char *const argv[] = {const_cast<char *>(path), nullptr};
    pid_t child = 0;
    const int error = posix_spawn(&child, path, nullptr, nullptr, argv, environ);
    if (error != 0) return error;
    int status = 0;
    // A signal can interrupt the wait; it is then taken up again.
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return 0;
}

}  // namespace qe

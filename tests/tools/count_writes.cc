// A test helper: runs a program and tells how many write system calls it
// made, as the kernel counts them for the process (syscw of /proc/PID/io,
// read while the finished child is still a zombie, before it is reaped).
// The child's streams are this program's; the count comes last, as the line
// "write calls: N" on standard error, and the exit status is the child's.
//   count_writes PROGRAM [ARGS...]   (argv[0] of PROGRAM is its path)
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

int main(int argc, char **argv) {
    if (argc < 2) {
        fputs("usage: count_writes PROGRAM [ARGS...]\n", stderr);
        return 2;
    }
    const pid_t child = fork();
    if (child < 0) return 3;
    if (child == 0) {
        execv(argv[1], argv + 1);
        _exit(127);
    }
    siginfo_t info{};
    if (waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOWAIT) != 0) return 4;
    char path[64];
    snprintf(path, sizeof path, "/proc/%d/io", static_cast<int>(child));
    long writes = -1;
    if (FILE *io = fopen(path, "r")) {
        char line[128];
        while (fgets(line, sizeof line, io) != nullptr) {
            if (strncmp(line, "syscw: ", 7) == 0) sscanf(line + 7, "%ld", &writes);
        }
        fclose(io);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child) return 5;
    if (writes < 0) return 6;
    fprintf(stderr, "write calls: %ld\n", writes);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

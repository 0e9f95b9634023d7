// A test helper: runs a program under ptrace and counts the system calls
// that write to one of its file descriptors, so that a test can show how
// many writes the bytes it sees on a terminal came in.
//   count_writes REPORT_FILE FD PROGRAM [ARGS...]   (argv[0] of PROGRAM is its path)
// The program keeps this helper's streams and environment. The count goes
// to REPORT_FILE as one decimal line; the status is the program's own, 125
// when the count could not be taken (ptrace refused), 126 on a usage error.
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int USAGE_STATUS = 126;
constexpr int NO_TRACE_STATUS = 125;

bool is_write_call(unsigned long long nr) {
    return nr == SYS_write || nr == SYS_writev || nr == SYS_pwrite64 || nr == SYS_pwritev;
}

}  // namespace

int main(int argc, char **argv) {
    if (argc < 4) {
        fputs("usage: count_writes REPORT_FILE FD PROGRAM [ARGS...]\n", stderr);
        return USAGE_STATUS;
    }
    const unsigned long long fd = strtoull(argv[2], nullptr, 10);
    const pid_t child = fork();
    if (child < 0) return NO_TRACE_STATUS;
    if (child == 0) {
        if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) _exit(NO_TRACE_STATUS);
        raise(SIGSTOP);
        execv(argv[3], argv + 3);
        _exit(127);
    }
    int status = 0;
    if (waitpid(child, &status, 0) < 0 || !WIFSTOPPED(status)) return NO_TRACE_STATUS;
    ptrace(PTRACE_SETOPTIONS, child, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL);
    long writes = 0;
    int deliver = 0;
    for (;;) {
        if (ptrace(PTRACE_SYSCALL, child, nullptr, deliver) != 0) break;
        deliver = 0;
        if (waitpid(child, &status, 0) < 0) break;
        if (WIFEXITED(status) || WIFSIGNALED(status)) break;
        if (!WIFSTOPPED(status)) continue;
        const int sig = WSTOPSIG(status);
        if (sig != (SIGTRAP | 0x80)) {
            // A signal meant for the program: hand it on (not the exec's SIGTRAP).
            if (sig != SIGTRAP) deliver = sig;
            continue;
        }
        __ptrace_syscall_info info{};
        if (ptrace(PTRACE_GET_SYSCALL_INFO, child, sizeof info, &info) <= 0) continue;
        if (info.op == PTRACE_SYSCALL_INFO_ENTRY && is_write_call(info.entry.nr) &&
            info.entry.args[0] == fd) {
            ++writes;
        }
    }
    FILE *report = fopen(argv[1], "w");
    if (report == nullptr) return NO_TRACE_STATUS;
    fprintf(report, "%ld\n", writes);
    if (fclose(report) != 0) return NO_TRACE_STATUS;
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return NO_TRACE_STATUS;
}

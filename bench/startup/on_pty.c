/* Runs a program with a pseudo-terminal on standard input and standard
 * error, as varn needs one to read and set line settings. Standard output
 * stays where it was, so a caller can capture it, or with -a goes to the
 * terminal too, as for tabs. What the program writes
 * to the terminal is read, so it never blocks on a full terminal, and
 * dropped, or with -o kept in a file, so that a caller can compare the
 * bytes two programs send. Nothing is ever typed, so a program that waits for an answer
 * (varn asking for the terminal type) is killed after TIME_LIMIT seconds.
 * Exits with the program's status (128 + the signal number when a signal
 * ended it).
 * Usage: on_pty [-a] [-o file] program [arguments...] */
#define _XOPEN_SOURCE 600
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#define TIME_LIMIT 60 /* seconds; a run under valgrind takes a few */

static pid_t child;

static void stop_child(int signal_number) {
    (void)signal_number;
    static const char message[] = "on_pty: no end within the time limit; killed\n";
    if (write(STDERR_FILENO, message, sizeof message - 1) < 0) {
    }
    kill(child, SIGKILL);
}

int main(int argc, char **argv) {
    FILE *kept = NULL;
    int all = 0;
    int first = 1;
    for (; first < argc; ++first) {
        if (strcmp(argv[first], "-a") == 0) {
            all = 1;
        } else if (strcmp(argv[first], "-o") == 0 && first + 1 < argc && kept == NULL) {
            kept = fopen(argv[++first], "wb");
            if (kept == NULL) {
                perror(argv[first]);
                return 2;
            }
        } else {
            break;
        }
    }
    if (argc <= first) {
        fputs("usage: on_pty [-a] [-o file] program [arguments...]\n", stderr);
        return 2;
    }
    int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
        perror("on_pty: pseudo-terminal");
        return 2;
    }
    const char *slave_name = ptsname(master);
    child = fork();
    if (child < 0) {
        perror("on_pty: fork");
        return 2;
    }
    if (child == 0) {
        setsid();
        int slave = slave_name != NULL ? open(slave_name, O_RDWR) : -1;
        if (slave < 0) {
            perror("on_pty: open terminal");
            _exit(2);
        }
        close(master);
        dup2(slave, STDIN_FILENO);
        if (all) dup2(slave, STDOUT_FILENO);
        dup2(slave, STDERR_FILENO);
        if (slave > STDERR_FILENO) close(slave);
        if (kept != NULL) fclose(kept);
        execvp(argv[first], argv + first);
        perror("on_pty: exec");
        _exit(127);
    }
    signal(SIGALRM, stop_child);
    alarm(TIME_LIMIT);
    /* Reading fails with EIO once the last holder of the terminal has
     * closed it, a killed program too. */
    char buffer[4096];
    ssize_t got;
    int keep_failed = 0;
    while ((got = read(master, buffer, sizeof buffer)) > 0) {
        if (kept != NULL && fwrite(buffer, 1, (size_t)got, kept) != (size_t)got) {
            perror("on_pty: keeping the output");
            fclose(kept);
            kept = NULL;
            keep_failed = 1;
        }
    }
    if (kept != NULL && fclose(kept) != 0) {
        perror("on_pty: keeping the output");
        keep_failed = 1;
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno == EINTR) continue;
        perror("on_pty: wait");
        return 2;
    }
    if (keep_failed) return 2;
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return WEXITSTATUS(status);
}

// A test helper: runs a program whose standard input fails every read with
// EIO, as a terminal does once it has hung up: the master side of a
// pseudo-terminal whose slave side has been opened and closed again.
//   stdin_eio PROGRAM [ARGS...]   (argv[0] of PROGRAM is its path)
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv) {
    if (argc < 2) {
        fputs("usage: stdin_eio PROGRAM [ARGS...]\n", stderr);
        return 2;
    }
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return 3;
    const char *name = ptsname(master);
    const int slave = name != nullptr ? open(name, O_RDWR | O_NOCTTY) : -1;
    if (slave < 0) return 4;
    close(slave);
    if (dup2(master, STDIN_FILENO) < 0) return 5;
    if (master != STDIN_FILENO) close(master);
    execv(argv[1], argv + 1);
    return 127;
}

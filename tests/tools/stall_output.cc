// A test helper: starts a program with the output of its standard error
// terminal suspended (as by control-S) and non-blocking, so that every write
// to the terminal fails while its line settings can still be read and set.
//   stall_output PROGRAM [ARGS...]   (argv[0] of PROGRAM is its path)
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>

int main(int argc, char **argv) {
    if (argc < 2) {
        fputs("usage: stall_output PROGRAM [ARGS...]\n", stdout);
        return 2;
    }
    const int flags = fcntl(STDERR_FILENO, F_GETFL);
    if (flags < 0 || fcntl(STDERR_FILENO, F_SETFL, flags | O_NONBLOCK) != 0) return 3;
    if (tcflow(STDERR_FILENO, TCOOFF) != 0) return 4;
    execv(argv[1], argv + 1);
    return 127;
}

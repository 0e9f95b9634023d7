/* The physical limits of a run, for bench/profile:
 *   limits setupterm       loads the description of TERM and nothing else:
 *                          what any program that asks the library pays;
 *   limits read FILE       opens the one entry file, reads it whole and
 *                          prints its first number (cols in the legacy or
 *                          the 32-bit format): what a program pays that
 *                          reads the file itself and prints, with no
 *                          library at all.
 * Built twice: with -DWITH_LIBRARY (and the library) for the first, with
 * neither for the second, so that it loads nothing but the C library. */
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#ifdef WITH_LIBRARY
#include <curses.h>
#include <term.h>
#endif

static int read_and_print(const char *path) {
    unsigned char bytes[65536];
    int fd = open(path, O_RDONLY);
    if (fd < 0) return 1;
    ssize_t size = read(fd, bytes, sizeof bytes);
    close(fd);
    if (size < 12) return 1;
    int magic = bytes[0] | bytes[1] << 8;
    int names = bytes[2] | bytes[3] << 8;
    int booleans = bytes[4] | bytes[5] << 8;
    size_t at = 12 + (size_t)names + (size_t)booleans;
    if (at % 2 != 0) ++at;
    if (at + 4 > (size_t)size) return 1;
    long cols = magic == 01036 ? (long)(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
                                        (unsigned long)bytes[at + 3] << 24)
                               : (short)(bytes[at] | bytes[at + 1] << 8);
    printf("%ld\n", cols);
    return 0;
}

int main(int argc, char **argv) {
#ifdef WITH_LIBRARY
    int error = 0;
    if (argc == 2 && strcmp(argv[1], "setupterm") == 0)
        return setupterm(getenv("TERM"), 1, &error) == OK ? 0 : 3;
#endif
    if (argc == 3 && strcmp(argv[1], "read") == 0) return read_and_print(argv[2]);
    fputs("usage: limits setupterm | read FILE\n", stderr);
    return 2;
}

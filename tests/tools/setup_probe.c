/* setup_probe NAME: loads NAME with the terminfo library alone, as a plain
 * program would, and prints "RESULT ERROR COLS". The tests run it under
 * strace to see which file the library opens on its own, with none of our
 * code in the way. The two calls are declared here by hand, so that this
 * program includes nothing of the library but links it. */
#include <stdio.h>

int setupterm(const char *term, int fd, int *error);
int tigetnum(const char *capname);

int main(int argc, char **argv) {
    int error = 7;
    const int result = setupterm(argc > 1 ? argv[1] : NULL, 1, &error);
    printf("%d %d %d\n", result, error, result == 0 ? tigetnum("cols") : -3);
    return 0;
}

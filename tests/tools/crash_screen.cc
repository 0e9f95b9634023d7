// A full-screen program that dies as a crashed editor does: it makes its
// terminal raw and turns on what such programs turn on (the alternate
// screen, mouse reports, focus events, bracketed paste, application cursor
// keys and keypad, a hidden cursor, insert mode, scroll margins), moves the
// cursor away, writes its process id to the file its argument names, and
// waits to be killed.
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

int main(int argc, char **argv) {
    if (argc != 2) {
        fputs("usage: crash_screen PID-FILE\n", stderr);
        return 2;
    }
    termios modes{};
    if (tcgetattr(STDIN_FILENO, &modes) == 0) {
        cfmakeraw(&modes);
        tcsetattr(STDIN_FILENO, TCSANOW, &modes);
    }
    const char on[] =
        "\033[?1049h\033[?1000h\033[?1002h\033[?1006h\033[?1004h\033[?2004h\033[?1h\033="
        "\033[?25l\033[4h\033[3;10r\033[20;40HALT";
    if (write(STDOUT_FILENO, on, strlen(on)) < 0) return 1;
    FILE *file = fopen(argv[1], "w");
    if (file == nullptr) return 1;
    fprintf(file, "%d\n", static_cast<int>(getpid()));
    fclose(file);
    for (;;) pause();
}

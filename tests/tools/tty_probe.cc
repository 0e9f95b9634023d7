// A tiny program the runner's own tests start: each argument is one action.
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Carries out its arguments from left to right, so one command line scripts a whole sequence, such
// as raw, then size, then exit:3. The actions share the stdio buffers and the terminal, so
// settings changed by one hold for those after it. Terminal settings and size are reached through
// standard error, which leaves standard output free for results. An argument that matches no
// action is skipped.
extern char **environ;

// Writes `question` to the controlling terminal and copies to standard
// output what it answers within `wait_ms`, read raw without echo.
void ask(const char *question, int wait_ms) {
    const int fd = open("/dev/tty", O_RDWR | O_NOCTTY);
    if (fd < 0) {
        fputs("no terminal", stdout);
        return;
    }
    termios saved, raw;
    tcgetattr(fd, &saved);
    raw = saved;
    // An answer may hold no newline, so line mode would keep it from read().
    cfmakeraw(&raw);
    tcsetattr(fd, TCSANOW, &raw);
    ssize_t ignored = write(fd, question, strlen(question));
    (void)ignored;
    pollfd p = {fd, POLLIN, 0};
    char buffer[4096];
    // The wait starts afresh after each chunk, so it bounds the silence, not the total: with 300,
    // replies at 200 and 450 ms are both copied.
    while (poll(&p, 1, wait_ms) > 0) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0) break;
        fwrite(buffer, 1, static_cast<size_t>(n), stdout);
    }
    fflush(stdout);
    // The settings belong to the terminal, not to this descriptor, so closing alone would leave it
    // raw.
    tcsetattr(fd, TCSANOW, &saved);
    close(fd);
}

int main(int argc, char **argv) {
    for (int i = 1; i < argc; ++i) {
        const char *action = argv[i];
        if (strncmp(action, "out:", 4) == 0) {
            fputs(action + 4, stdout);
            fflush(stdout);
        } else if (strncmp(action, "out-checked:", 12) == 0) {
            // What became of the write, on standard error.
            fputs(action + 12, stdout);
            // Short text for a pipe or file only sits in the buffer until this flush, so the write
            // error shows up here.
            fputs(fflush(stdout) == 0 ? "written" : strerror(errno), stderr);
            fflush(stderr);
        } else if (strncmp(action, "err:", 4) == 0) {
            fputs(action + 4, stderr);
            fflush(stderr);
        } else if (strcmp(action, "raw") == 0) {
            termios t;
            tcgetattr(2, &t);
            t.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
            t.c_oflag &= ~static_cast<tcflag_t>(OPOST);
            // TCSADRAIN lets output already written leave under the old settings.
            tcsetattr(2, TCSADRAIN, &t);
        } else if (strcmp(action, "size") == 0) {
            winsize w{};
            ioctl(2, TIOCGWINSZ, &w);
            printf("%d %d\n", w.ws_row, w.ws_col);
            fflush(stdout);
        } else if (strcmp(action, "speed") == 0) {
            termios t;
            tcgetattr(2, &t);
            printf("%d\n", static_cast<int>(cfgetospeed(&t)));
            fflush(stdout);
        } else if (strncmp(action, "sleep:", 6) == 0) {
            usleep(static_cast<useconds_t>(atoi(action + 6)) * 1000);
        } else if (strncmp(action, "ask:", 4) == 0) {
            ask(action + 4, 300);
        } else if (strcmp(action, "cat") == 0) {
            int c;
            while ((c = getchar()) != EOF) putchar(c);
            fflush(stdout);
        } else if (strcmp(action, "line") == 0) {
            char line[256];
            // Takes at most 255 bytes; the rest of a longer line stays for the next reading
            // action.
            if (fgets(line, sizeof line, stdin) != nullptr) fputs(line, stdout);
            fflush(stdout);
        } else if (strcmp(action, "env") == 0) {
            for (char **e = environ; *e != nullptr; ++e) printf("%s\n", *e);
            fflush(stdout);
        } else if (strcmp(action, "isatty") == 0) {
            printf("%d%d%d\n", isatty(0), isatty(1), isatty(2));
            fflush(stdout);
        } else if (strcmp(action, "argv0") == 0) {
            printf("%s\n", argv[0]);
        } else if (strcmp(action, "pwd") == 0) {
            char cwd[4096];
            if (getcwd(cwd, sizeof cwd) != nullptr) printf("%s\n", cwd);
        } else if (strncmp(action, "exit:", 5) == 0) {
            // Later arguments are not run; returning from main still flushes standard output.
            return atoi(action + 5);
        }
    }
    return 0;
}

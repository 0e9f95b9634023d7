/* The floor for the start-up benchmark: the library calls each measured run
 * makes, with nothing around them.
 *   floor version    the library's version string and a newline (-V of
 *                    varn, capquery and termlist);
 *   floor type       reads the line settings of standard error, loads the
 *                    description of TERM for it and prints its first name
 *                    (varn -q);
 *   floor tabs N     loads the description of TERM for standard output and
 *                    checks it can clear and set tab stops (tabs -n -N);
 *   floor tabs N set then clears the stops and sets them at columns 1, N+1,
 *                    2N+1, ... up to the screen width (tabs -N);
 *   floor reset FILE on the terminal on standard error, as reset -z does:
 *                    puts the line's sane settings on it, loads the
 *                    description of TERM for it, gives the line a window
 *                    size when it reports none, turns output processing
 *                    off, writes in one write the bytes reset sent to that
 *                    terminal (captured once into FILE), and puts the sane
 *                    settings back.
 * Output goes through stdio, as in the programs, but for reset's one write. */
#include <stdio.h>
#include <stdlib.h>
#include <fcntl.h>
#include <string.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <curses.h>
#include <term.h>
#include <termcap.h> /* ospeed */

static int put_to_stdout(int c) { return putc(c, stdout); }

static int print_type(void) {
    struct termios modes;
    int error = 0;
    if (tcgetattr(STDERR_FILENO, &modes) != 0) return 1;
    ospeed = (short)cfgetospeed(&modes);
    const char *term = getenv("TERM");
    if (term == NULL || setupterm(term, STDERR_FILENO, &error) != OK) return 1;
    const char *names = cur_term != NULL ? ttytype : "";
    printf("%.*s\n", (int)strcspn(names, "|"), names);
    return 0;
}

static int set_tabs(int interval, int set) {
    setupterm(getenv("TERM"), STDOUT_FILENO, NULL);
    int width = columns > 0 ? columns : 80;
    if (clear_all_tabs == NULL || clear_all_tabs == (char *)-1) return 1;
    if (set_tab == NULL || set_tab == (char *)-1) return 1;
    if (interval <= 0) return 1;
    if (!set) return 0;
    tputs(clear_all_tabs, 1, put_to_stdout);
    putc('\r', stdout);
    int column = 1;
    for (int stop = 1; stop <= width; stop += interval) { /* 1, 1+N, 1+2N, ... */
        for (; column < stop; ++column) putc(' ', stdout);
        tputs(tparm(set_tab, (long)stop, 0L, 0L, 0L, 0L, 0L, 0L, 0L, 0L), 1, put_to_stdout);
    }
    for (; column < width; ++column) putc(' ', stdout); /* up to the first stop past the width */
    putc('\n', stdout);
    return 0;
}

/* The line's sane settings, as reset puts them on: the unset control
 * characters given their usual keys, and the input, output, control and
 * local flags of a sane line. */
static void sane_settings(struct termios *modes) {
    static const struct {
        int index;
        cc_t value;
    } keys[] = {{VEOF, 4},      {VERASE, 127}, {VINTR, 3},  {VKILL, 21}, {VLNEXT, 22}, {VQUIT, 28},
                {VREPRINT, 18}, {VSTART, 17},  {VSTOP, 19}, {VSUSP, 26}, {VWERASE, 23}};
    for (size_t i = 0; i < sizeof keys / sizeof keys[0]; ++i)
        if (modes->c_cc[keys[i].index] == 0) modes->c_cc[keys[i].index] = keys[i].value;
    modes->c_iflag &=
        ~(tcflag_t)(IGNBRK | PARMRK | INPCK | ISTRIP | INLCR | IGNCR | IUCLC | IXANY | IXOFF);
    modes->c_iflag |= BRKINT | IGNPAR | ICRNL | IXON | IMAXBEL;
    modes->c_oflag &= ~(tcflag_t)(OLCUC | OCRNL | ONOCR | ONLRET | OFILL | OFDEL | NLDLY | CRDLY |
                                  TABDLY | BSDLY | VTDLY | FFDLY);
    modes->c_oflag |= OPOST | ONLCR;
    modes->c_cflag &= ~(tcflag_t)(CSIZE | CSTOPB | PARENB | PARODD);
    modes->c_cflag |= CS8 | CREAD;
    modes->c_lflag &= ~(tcflag_t)(ECHONL | NOFLSH | TOSTOP);
    modes->c_lflag |= ISIG | ICANON | ECHO | ECHOE | ECHOK | ECHOCTL | ECHOKE | IEXTEN;
}

static int reset(const char *bytes_file) {
    static char bytes[65536];
    int file = open(bytes_file, O_RDONLY);
    if (file < 0) return 1;
    ssize_t size = read(file, bytes, sizeof bytes);
    close(file);
    if (size < 0 || (size_t)size == sizeof bytes) return 1;
    struct termios modes;
    if (tcgetattr(STDERR_FILENO, &modes) != 0) return 1;
    ospeed = (short)cfgetospeed(&modes);
    sane_settings(&modes);
    tcsetattr(STDERR_FILENO, TCSADRAIN, &modes);
    int error = 0;
    const char *term = getenv("TERM");
    if (term == NULL || setupterm(term, STDERR_FILENO, &error) != OK) return 1;
    struct winsize size_now;
    if (ioctl(STDERR_FILENO, TIOCGWINSZ, &size_now) == 0 && size_now.ws_row == 0 &&
        size_now.ws_col == 0 && lines > 0 && columns > 0) {
        size_now.ws_row = (unsigned short)lines;
        size_now.ws_col = (unsigned short)columns;
        ioctl(STDERR_FILENO, TIOCSWINSZ, &size_now);
    }
    struct termios sending = modes;
    sending.c_oflag &= TABDLY | ONLCR | OCRNL | ONLRET;
    tcsetattr(STDERR_FILENO, TCSADRAIN, &sending);
    if (write(STDERR_FILENO, bytes, (size_t)size) != size) return 1;
    tcsetattr(STDERR_FILENO, TCSADRAIN, &modes);
    return 0;
}

int main(int argc, char **argv) {
    if (argc == 2 && strcmp(argv[1], "version") == 0) return puts(curses_version()) < 0;
    if (argc == 2 && strcmp(argv[1], "type") == 0) return print_type();
    if (argc == 3 && strcmp(argv[1], "reset") == 0) return reset(argv[2]);
    if ((argc == 3 || argc == 4) && strcmp(argv[1], "tabs") == 0)
        return set_tabs(atoi(argv[2]), argc == 4 && strcmp(argv[3], "set") == 0);
    fputs("usage: floor version | type | tabs N [set] | reset FILE\n", stderr);
    return 2;
}

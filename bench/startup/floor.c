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
 *                    2N+1, ... up to the screen width (tabs -N).
 * Output goes through stdio, as in the programs. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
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

int main(int argc, char **argv) {
    if (argc == 2 && strcmp(argv[1], "version") == 0) return puts(curses_version()) < 0;
    if (argc == 2 && strcmp(argv[1], "type") == 0) return print_type();
    if ((argc == 3 || argc == 4) && strcmp(argv[1], "tabs") == 0)
        return set_tabs(atoi(argv[2]), argc == 4 && strcmp(argv[3], "set") == 0);
    fputs("usage: floor version | type | tabs N [set]\n", stderr);
    return 2;
}

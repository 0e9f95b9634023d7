/* The floor for capquery's benchmark: the same library calls with nothing
 * around them. "floor -S" runs one request per line of standard input;
 * "floor name [numbers...]" runs one request. Booleans answer by status only,
 * numbers are printed, strings are expanded with numeric parameters and sent
 * with putp, which writes through standard output's one stdio buffer, so that
 * every byte goes out in request order and nothing is flushed before the
 * exit. */
#include <ctype.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <curses.h>
#include <term.h>

static int query(int count, char **words) {
    long p[9] = {0};
    int flag = tigetflag(words[0]);
    if (flag != -1) return flag == 0;
    int number = tigetnum(words[0]);
    if (number != -2) {
        printf("%d\n", number);
        return 0;
    }
    char *str = tigetstr(words[0]);
    if (str == (char *)-1) exit(4);
    if (str == NULL) return 1;
    if (count == 1) {
        putp(str);
        return 0;
    }
    for (int i = 1; i < count && i <= 9; ++i) p[i - 1] = strtol(words[i], NULL, 0);
    putp(tparm(str, p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], p[8]));
    return 0;
}

int main(int argc, char **argv) {
    int error = 0;
    const char *term = getenv("TERM");
    if (term == NULL || setupterm(term, 1, &error) != OK) return 3;
    if (argc > 1 && strcmp(argv[1], "-S") != 0) return query(argc - 1, argv + 1);

    char line[1024];
    char *words[16];
    int failures = 0;
    while (fgets(line, sizeof line, stdin) != NULL) {
        int count = 0;
        for (char *at = line; *at != '\0' && count < 15; ++at) {
            if (isspace((unsigned char)*at))
                *at = '\0';
            else if (at == line || at[-1] == '\0')
                words[count++] = at;
        }
        if (count > 0) failures += query(count, words);
    }
    return failures == 0 ? 0 : 5;
}

// capquery: not built yet; only the version query works.
#include <cstdio>
#include <cstring>

#include "program_name.h"
#include "terminfo.h"

const char *program_name = "capquery";

int main(int argc, char **argv) {
    if (argc > 1 && strcmp(argv[1], "-V") == 0) {
        puts(ti::library_version());
        return 0;
    }
    (void)argc;
    (void)argv;
    fprintf(stderr, "%s: not built yet\n", program_name);
    return 1;
}

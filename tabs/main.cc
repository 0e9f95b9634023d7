// tabs: not built yet; only the version query works.
#include <cstdio>
#include <cstring>

#include "program_name.h"
#include "terminfo.h"

const char *program_name = "tabs";

int main(int argc, char **argv) {
    (void)argc;
    (void)argv;
    fprintf(stderr, "%s: not built yet\n", program_name);
    return 1;
}

#include "text/option_scan.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "text/visible_text.h"

namespace qe {

int next_option(int argc, char *const *argv, const char *optstring) {
    opterr = 0;
    const int option = getopt(argc, argv, optstring);
    if (option != '?') return option;
    // getopt leaves the character in optopt; one that the string lists takes
    // an argument that was missing.
    const bool missing = optopt != 0 && optopt != ':' && strchr(optstring, optopt) != nullptr;
    const char character[2] = {static_cast<char>(optopt), '\0'};
    write_visible(stderr, argc > 0 && argv[0] != nullptr ? argv[0] : "");
    fputs(missing ? ": option requires an argument -- '" : ": invalid option -- '", stderr);
    write_visible(stderr, character);
    fputs("'\n", stderr);
    return '?';
}

}  // namespace qe

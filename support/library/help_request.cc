/*
 * Recognises a sole --help or --version argument and prints the version lines, taking the
 * library's number from its banner text.
 */
#include "library/help_request.h"

#include <cstring>

#include "library/terminfo.h"
#include "text/char_tests.h"

#ifndef QE_VERSION
#error "QE_VERSION must name the suite's version"
#endif

namespace qe {

help_request find_help_request(int argc, char *const *argv) {
    if (argc != 2 || argv[1] == nullptr) return help_request::NONE;
    if (strcmp(argv[1], "--help") == 0) return help_request::HELP;
    if (strcmp(argv[1], "--version") == 0) return help_request::VERSION;
    return help_request::NONE;
}

const char *library_version_number() {
    const char *banner = ti::library_version();
    if (banner == nullptr) return "";
    const char *digit = banner;
    while (*digit != '\0' && !is_decimal_digit(*digit)) ++digit;
    // The result points into the library's banner and is not a copy. Without a digit the scan
    // stops at the terminator, giving an empty string.
    return digit;
}

void write_version(FILE *out) {
    fprintf(out, "qeterm %s\nterminfo library %s\n", QE_VERSION, library_version_number());
}

void write_library_version(FILE *out) { fprintf(out, "%s\n", ti::library_version()); }

}  // namespace qe

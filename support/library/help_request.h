// --help and --version, as every program of the suite answers them: either
// one as the only argument; anything else goes to the program's own parser.
#pragma once

#include <cstdio>

namespace qe {

enum class help_request { NONE, HELP, VERSION };

// HELP or VERSION when argv holds exactly that one argument.
help_request find_help_request(int argc, char *const *argv);

// The library's version number: its version string from the first digit on
// ("6.4.20221231"); empty when it holds no digit.
const char *library_version_number();

// "qeterm VERSION" and "terminfo library NUMBER", a line each, on `out`.
void write_version(FILE *out);

// The library's whole version string and a newline on `out`: the answer of
// varn -V, capquery -V and termlist -V.
void write_library_version(FILE *out);

}  // namespace qe

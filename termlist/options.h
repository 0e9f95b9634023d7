// The command line of termlist: getopt over "0123456789achlu:vU:Vw", with
// the digit options building the diagnostic level as a decimal number.
#pragma once

#include "source/source_diagnostics.h"

namespace termlist {

constexpr const char *OPTION_STRING = "0123456789achlu:vU:Vw";

// The level never grows past this; more digits leave it here instead of
// overflowing.
constexpr int MAX_VERBOSITY_LEVEL = 2147483647;

// Bits 13 to 16 of the library's diagnostic word hold the level.
using qe::TRACE_SHIFT;
constexpr unsigned TRACE_LEVEL_BITS = qe::TRACE_MASK << TRACE_SHIFT;

struct settings {
    bool all_locations = false;         // -a
    bool headers = false;               // -h
    bool search_list = false;           // -l: the search list and what each location holds
    bool where_from = false;            // -w: the operands are terminal names to look up
    bool check_names = false;           // -c: check the names emulators set (or the operands)
    bool report_uses = false;           // -u
    bool report_users = false;          // -U
    const char *source_file = nullptr;  // argument of the last -u or -U
    int verbosity_level = 0;            // -v and the digit options
    int first_operand = 0;              // argv index of the first directory operand
};

enum class parse_outcome {
    run,          // go on with *out
    version,      // -V was met: print the version and stop
    usage_error,  // getopt has complained; print the usage line and fail
    exclusive,    // -u or -U with -l or -w: say so, print the usage line and fail
};

// Parses argv with the platform's getopt (its own diagnostics stay on).
// Stops at once on -V or on the first bad option. The use reports (-u, -U)
// and the search list and lookup (-l, -w) exclude each other. The caller
// resets optind when it parses more than once.
parse_outcome parse_command_line(int argc, char **argv, settings *out);

// The library's diagnostic word with the level placed in bits 13 to 16 and
// up: the old word's bits 13 to 16 are kept, everything else is dropped.
unsigned tracing_with_level(unsigned old_tracing, int level);

}  // namespace termlist

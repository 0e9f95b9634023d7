// The command line of tabs, read by hand: options may be grouped (-dn), a
// digit option is itself a list (-8, -12,24), "+m" arguments are accepted and
// do nothing, and every other argument is a list operand.
#pragma once

#include <cstdio>

namespace tabs {

// The predefined formats, stored as list texts and checked like any other.
extern const char FORTRAN_LIST[];  // -f
extern const char PL1_LIST[];      // -p
extern const char SNOBOL_LIST[];   // -s
extern const char UNIVAC_LIST[];   // -u

struct command_line {
    bool opt_debug = false;             // -d: print the ruler
    bool opt_noop = false;              // -n: send nothing to the terminal
    const char *term_type = nullptr;    // set by the caller from TERM, then by -T; null
                                        // after a -T that was the last argument
    const char *list_text = nullptr;    // a predefined list, an argv tail or operand_list
    char *operand_list = nullptr;       // the list operands joined so far (malloc'd)
};

enum class parse_status { ok, usage };

// Reads argv[1] .. argv[argc-1] into `parsed`, which the caller has set up
// (term_type from the environment). Returns usage at the first argument that
// is not accepted; `parsed` then holds what was read before it.
parse_status parse_command_line(int argc, char **argv, command_line *parsed);

// Frees operand_list; list_text is left alone unless it pointed there.
void release_operands(command_line *parsed);

// The usage text, 20 lines.
void write_usage(FILE *out);

}  // namespace tabs

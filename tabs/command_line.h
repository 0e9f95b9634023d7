// The command line of tabs, read by hand: options may be grouped (-dn), a
// digit option is itself a list (-8, -12,24), "+m" arguments are accepted and
// do nothing, and every other argument is a list operand.
#pragma once

#include <cstdio>

#include "tab_list.h"

namespace tabs {

// The predefined formats, stored as list texts and checked like any other.
extern const char FORTRAN_LIST[];     // -f
extern const char PL1_LIST[];         // -p
extern const char SNOBOL_LIST[];      // -s
extern const char UNIVAC_LIST[];      // -u
extern const char ASSEMBLER_LIST[];   // -a
extern const char ASSEMBLER2_LIST[];  // -a2
extern const char COBOL_LIST[];       // -c
extern const char COBOL2_LIST[];      // -c2
extern const char COBOL3_LIST[];      // -c3

struct command_line {
    bool opt_debug = false;           // -d: print the ruler
    bool opt_noop = false;            // -n: send nothing to the terminal
    const char *term_type = nullptr;  // set by the caller from TERM, then by -T; null
                                      // after a -T that was the last argument
    const char *list_text = nullptr;  // a predefined list, an argv tail or operands.text
    joined_operands operands;         // the list operands joined so far
};

enum class parse_status {
    ok,
    usage,      // an argument that is not accepted
    no_memory,  // an operand could not be copied or joined
};

// Reads argv[1] .. argv[argc-1] into `parsed`, which the caller has set up
// (term_type from the environment). Returns usage at the first argument that
// is not accepted, no_memory when an operand could not be kept (the list
// would silently lose it); `parsed` then holds what was read before.
parse_status parse_command_line(int argc, char **argv, command_line *parsed);

// Frees the joined operands; list_text is left alone unless it pointed there.
void release_operands(command_line *parsed);

}  // namespace tabs

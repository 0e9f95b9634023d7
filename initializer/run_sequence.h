// The initializer's spine: the command line, the saved line settings, reset
// mode by invocation name, and the fixed order of the steps.
#pragma once

// Flags that live only for one run.
struct run_flags {
    bool no_init_strings = false;  // -I
    bool type_name_only = false;   // -q
    bool no_report = false;        // -Q
    bool unsupported_s = false;    // -S
    bool term_command = false;     // -s
    bool show_type = false;        // -r
};

// Parses the options with getopt, filling `flags` and the program-wide
// option state; mapping options append their rules. Usage errors end the
// run; -V prints the library version and exits 0. Returns the index of the
// first operand.
int parse_options(int argc, char **argv, run_flags &flags);

// The whole run; returns the exit status of a successful one (failures exit).
int run_initializer(int argc, char **argv);

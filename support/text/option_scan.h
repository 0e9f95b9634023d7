// getopt with its complaints in visible form. getopt itself writes the
// option character as it is, so `-` followed by an ESC or a C1 byte would
// reach the terminal raw; next_option keeps getopt quiet and writes the same
// messages itself, the program path and the character in visible form
// (visible_text.h).
#pragma once

namespace qe {

// As getopt(argc, argv, optstring), which it calls: returns the next option
// character, '?' after an unknown option or a missing argument (reported on
// standard error as "ARGV0: invalid option -- 'C'" or "ARGV0: option
// requires an argument -- 'C'"), and -1 at the end of the options.
int next_option(int argc, char *const *argv, const char *optstring);

}  // namespace qe

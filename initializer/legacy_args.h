// The two old argument forms, rewritten before getopt sees the words: a lone
// "-" means -q, and -e, -i or -k without an argument of their own mean
// backspace, control-C and control-U.
#pragma once

namespace varn {

// Examines every word of the null-terminated vector, the invocation name
// included, and replaces the legacy ones with newly allocated copies of
// "-q", "-e^H", "-i^C" or "-k^U". Returns false when a copy cannot be made;
// the words replaced so far stay replaced.
bool rewrite_legacy_args(char **argv);

}  // namespace varn

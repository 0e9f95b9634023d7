// Whether what a program wrote on a stream reached it: where text on
// standard output is the whole job, a full disk or a closed stream must not
// pass for success.
#pragma once

#include <cstdio>

namespace qe {

// Flushes `stream` and returns 0 when every write to it so far succeeded,
// else the error number of the failure: the flush's own, or EIO when an
// earlier write set the stream's error flag and its number is gone.
int flush_error(FILE *stream);

}  // namespace qe

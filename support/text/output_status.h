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

// A flush in the middle of the output, before a message on another stream
// or before another writer: fflush(stream), and when it fails and
// *first_error is still 0, the failure's error number is kept there. A
// failed flush drops what the stream held, so a later flush succeeds and
// only the error flag remembers; the kept number names the cause.
int flush_keeping_error(FILE *stream, int *first_error);

// The verdict at the exit: flush_error(stream), with `first_error` in place
// when it is set, then the stream is closed. A close that fails is a
// failure too, except with EBADF after a clean flush: nothing was written to
// a descriptor that was never open. Returns 0 or the error number.
int finish_output(FILE *stream, int first_error);

// The two for standard output, the first error kept process-wide.
// finish_stdout closes standard output: it is the last thing before exit.
int flush_stdout();
int finish_stdout();

// A program's exit after its output was lost: the report of `error`, then
// the end of the process. Never returns.
using lost_output = void (*)(int error);

// "standard output: <error text>" as a fatal message, and exit_failure
// with `status` (the failure hook runs).
[[noreturn]] void fail_lost_output(int status, int error);

// The last step of every program that writes to standard output: it is
// flushed and closed (finish_stdout), and when a write to it failed, now
// or at an earlier flush_stdout, `lost` gets the error number, or, for a
// null `lost`, fail_lost_output(1, error) ends the run. Returns when every
// write reached it.
void finish_standard_output(lost_output lost);

}  // namespace qe

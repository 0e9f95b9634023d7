// How many write calls a program makes to one of its file descriptors: the
// program runs under the count_writes tool (tests/tools), which counts them
// under ptrace, so that a test can show in how many writes the bytes came.
#pragma once

#include "run_program.h"

namespace testkit {

struct counted_run {
    run_result result;
    long writes = -1;  // -1: the count could not be taken here (ptrace refused)
};

// Runs options.program with its arguments under count_writes, counting the
// writes to `fd`; everything else about the run is as `options` says.
counted_run run_counted(run_options options, int fd);

}  // namespace testkit

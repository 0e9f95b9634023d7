/*
 * Puts the caller's program behind count_writes: the report path, the descriptor number and the
 * program come first among the arguments, then its own, and the count is read back after the run.
 */
#include "counted_run.h"

#include <cstdio>
#include <string>
#include <vector>

#include "temp_dir.h"

namespace testkit {

counted_run run_counted(run_options options, int fd) {
    temp_dir scratch;
    const std::string report = scratch.path() + "/writes";
    std::vector<std::string> args = {report, std::to_string(fd), options.program};
    args.insert(args.end(), options.args.begin(), options.args.end());
    options.program = tool_path("count_writes");
    options.args = args;
    counted_run counted;
    counted.result = run_program(options);
    // Without a report, writes keeps its default of -1.
    if (FILE *in = fopen(report.c_str(), "r")) {
        if (fscanf(in, "%ld", &counted.writes) != 1) counted.writes = -1;
        fclose(in);
    }
    return counted;
}

}  // namespace testkit

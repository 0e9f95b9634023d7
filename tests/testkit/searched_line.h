// The line a program adds to its "unknown terminal" message: the database
// locations it searched, in order (support/library/search_report.h), as they come
// out for the environment of a run.
#pragma once

#include <string>
#include <vector>

#include "fixture_db.h"

namespace testkit {

// "PROGRAM: searched ...\n" for a run of db.options(..., env): the
// locations follow from TERMINFO, HOME and TERMINFO_DIRS of that
// environment (the first setting of each wins), worked out in this process.
std::string searched_line(const std::string &program, const fixture_db &db,
                          const std::vector<std::string> &env);

}  // namespace testkit

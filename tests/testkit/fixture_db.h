// The end-to-end tests' fixture database: terminfo source text compiled by
// our own reader and writer into a scoped temporary directory, and the
// programs started against it with TERMINFO pointing there.
#pragma once

#include <string>
#include <vector>

#include "compile_terminfo.h"
#include "run_program.h"
#include "temp_dir.h"

namespace testkit {

// A temporary directory, removed with everything in it, whose "terminfo"
// subdirectory holds the entries of the source text; a fault in the text
// fails the test. Files beside the database (reset files, scripts, other
// databases) go into dir().
class fixture_db {
public:
    explicit fixture_db(const std::string &source = "");

    const std::string &dir() const { return temp_.path(); }
    std::string path() const { return temp_.path() + "/terminfo"; }
    // "TERMINFO=" and path(), for an environment.
    std::string terminfo() const { return "TERMINFO=" + path(); }

    // Compiles more entries into the same database, e.g. ones naming files beside it.
    void add(const std::string &source) const;
    // Compiles `source` into another database at dir()/`relative`, its
    // parents created; returns its path. A fault fails the test.
    std::string add_database(const std::string &relative, const std::string &source) const;
    // Writes a file below dir() (creating its parents); returns its path.
    std::string write_file(const std::string &relative, const std::string &bytes) const {
        return temp_.write_file(relative, bytes);
    }

    // A run of the build-tree program `program`: a clean environment that
    // holds only `env` and then TERMINFO (the database; a TERMINFO in `env`
    // comes first and wins), standard input `input`.
    run_options options(const std::string &program, const std::vector<std::string> &args = {},
                        const std::vector<std::string> &env = {},
                        const std::string &input = "") const;
    run_result run(const std::string &program, const std::vector<std::string> &args = {},
                   const std::vector<std::string> &env = {}, const std::string &input = "") const {
        return run_program(options(program, args, env, input));
    }

private:
    temp_dir temp_;
};

}  // namespace testkit

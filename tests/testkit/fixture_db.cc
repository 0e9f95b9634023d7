/*
 * Fills terminfo databases below the temporary directory and prepares runs that use the main one.
 * Compile errors are reported as non-fatal test failures, so the calling test carries on.
 */
#include "fixture_db.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

namespace testkit {

fixture_db::fixture_db(const std::string &source) { add(source); }

void fixture_db::add(const std::string &source) const {
    std::string error;
    const bool compiled = compile_terminfo(path(), source, &error);
    EXPECT_TRUE(compiled) << error;
}

std::string fixture_db::add_database(const std::string &relative, const std::string &source) const {
    const std::string path = dir() + "/" + relative;
    // Creates the parents from the outside in: "a/b/db" makes "a", then "a/b", and leaves "db" to
    // the compile step. The result of mkdir is not checked, so a parent that already exists does
    // not stop the walk.
    for (size_t slash = relative.find('/'); slash != std::string::npos;
         slash = relative.find('/', slash + 1))
        mkdir((dir() + "/" + relative.substr(0, slash)).c_str(), 0755);
    std::string error;
    const bool compiled = compile_terminfo(path, source, &error);
    EXPECT_TRUE(compiled) << error;
    return path;
}

run_options fixture_db::options(const std::string &program, const std::vector<std::string> &args,
                                const std::vector<std::string> &env,
                                const std::string &input) const {
    run_options o;
    o.program = program_path(program);
    o.args = args;
    o.env = env;
    o.env.push_back(terminfo());
    o.stdin_bytes = input;
    return o;
}

}  // namespace testkit

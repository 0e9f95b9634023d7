#include "fixture_db.h"

#include <gtest/gtest.h>

namespace testkit {

fixture_db::fixture_db(const std::string &source) { add(source); }

void fixture_db::add(const std::string &source) const {
    std::string error;
    const bool compiled = compile_terminfo(path(), source, &error);
    EXPECT_TRUE(compiled) << error;
}

run_options fixture_db::options(const std::string &program, const std::vector<std::string> &args,
                                const std::vector<std::string> &env, const std::string &input) const {
    run_options o;
    o.program = program_path(program);
    o.args = args;
    o.env = env;
    o.env.push_back(terminfo());
    o.stdin_bytes = input;
    return o;
}

}  // namespace testkit

/*
 * Starts capquery against the test's own database, directly or under another name, and makes the
 * links and shell scripts such runs need.
 */
#include "capquery_fixture.h"

#include <sys/stat.h>
#include <unistd.h>

namespace testkit {

run_result capquery_run::run(const std::vector<std::string> &args,
                             const std::vector<std::string> &env, const std::string &input) {
    return run_program(db_.options("capquery", args, env, input));
}

run_result capquery_run::run_as(const std::string &program, const std::vector<std::string> &args,
                                const std::vector<std::string> &env, const std::string &input) {
    run_options options = db_.options("capquery", args, env, input);
    // Only the path is replaced; arguments, environment and input stay as in run().
    options.program = program;
    return run_program(options);
}

std::string capquery_run::link_named(const std::string &name) {
    const std::string link = dir() + "/bin/" + name;
    mkdir((dir() + "/bin").c_str(), 0755);
    // A second call with the same name would otherwise fail, as symlink does not replace an
    // existing path. An existing bin directory is fine too: mkdir's result is ignored.
    unlink(link.c_str());
    EXPECT_EQ(symlink(program_path("capquery").c_str(), link.c_str()), 0) << link;
    return link;
}

std::string capquery_run::write_script(const std::string &name, const std::string &body) {
    const std::string path = db_.write_file(name, "#!/bin/sh\n" + body);
    EXPECT_EQ(chmod(path.c_str(), 0755), 0) << path;
    return path;
}

}  // namespace testkit

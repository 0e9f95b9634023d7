// The capquery tests' fixture: a database compiled from source text, capquery
// run against it with a clean environment, and links and scripts beside it.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixture_db.h"
#include "run_case.h"
#include "run_program.h"

namespace testkit {

class capquery_run : public ::testing::Test {
protected:
    // Compiles `source` into this test's database; a fault fails the test.
    void compile(const std::string &source) { db_.add(source); }

    // capquery with TERMINFO at the database and `env` besides (TERM=... etc).
    run_result run(const std::vector<std::string> &args, const std::vector<std::string> &env,
                   const std::string &input = "");
    // The same, started through `program` (a link) with argv[0] = `program`.
    run_result run_as(const std::string &program, const std::vector<std::string> &args,
                      const std::vector<std::string> &env, const std::string &input = "");

    // A symbolic link named `name` in the temporary directory to the built
    // capquery; returns its path.
    std::string link_named(const std::string &name);

    // Writes an executable shell script; returns its path.
    std::string write_script(const std::string &name, const std::string &body);

    const std::string &dir() const { return db_.dir(); }
    std::string database() const { return db_.path(); }
    const fixture_db &db() const { return db_; }

private:
    fixture_db db_;
};

}  // namespace testkit

// Helpers for the end-to-end tests of varn and reset: a fixture database,
// a run with standard error on a pseudo-terminal, and termios comparisons
// that name every flag and control character that differs.
#pragma once

#include <termios.h>

#include <string>
#include <vector>

#include "run_program.h"
#include "temp_dir.h"

namespace varn_testing {

// The entries every test can use; extra source text is appended.
//   qe-plain   80x24, nothing to send
//   qe-tabs    80x24 with hts and tbc
//   qe-bs      os and kbs=^H; qe-bs2 os and a two-character kbs; qe-nobs kbs=^H alone
//   qe-nl      nel=\n; qe-crnl nel=\r\n
//   qe-nosize  no lines or cols
//   qe-hc      a hardcopy terminal, which the library refuses
//   unknown    what the type falls back to
extern const char *const BASE_SOURCE;

// A temporary database compiled from BASE_SOURCE and `extra`.
class database {
public:
    explicit database(const std::string &extra = "");
    const std::string &path() const { return dir_.path(); }
    // Compiles more entries into the same database, e.g. ones naming files in it.
    void add(const std::string &source) const;
    // A file beside the database, e.g. a reset file.
    std::string write_file(const std::string &name, const std::string &bytes) const {
        return dir_.write_file(name, bytes);
    }

private:
    testkit::temp_dir dir_;
};

// varn (or reset, by its link in the build tree) with standard error on a
// pseudo-terminal in sane modes, standard input an empty pipe, TERMINFO the
// database and TERM the given type (none when empty).
testkit::run_options run_options(const std::string &program, const database &db,
                                 const std::vector<std::string> &args,
                                 const std::string &term = "qe-plain");

// A line that a program left raw and confused: no output processing, no
// echo, odd flags and control characters, some of them undefined.
termios broken_modes();

// What a reset makes of broken_modes(), worked out here by hand.
termios reset_of_broken_modes();

// EXPECT failures naming each flag, control character and speed that differ.
void expect_modes(const termios &actual, const termios &expected, const std::string &context);

// Pauses: under half a second is none, at least 0.9 s is the settle pause.
void expect_no_pause(const testkit::run_result &r, const std::string &context);
void expect_pause(const testkit::run_result &r, const std::string &context);
// The settle pause when `pause` is set, else none.
void expect_pause_if(const testkit::run_result &r, bool pause, const std::string &context);

// The text of a control character as written for the report checks.
std::string printable(const std::string &bytes);

}  // namespace varn_testing

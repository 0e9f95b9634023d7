// Helpers for the end-to-end tests of varn and reset: a fixture database,
// a run with standard error on a pseudo-terminal, and termios comparisons
// that name every flag and control character that differs.
#pragma once

#include <termios.h>

#include <string>
#include <vector>

#include "fixture_db.h"
#include "run_case.h"
#include "run_program.h"

namespace testkit {

// The entries every test can use; extra source text is appended.
//   qe-plain   80x24, nothing to send
//   qe-tabs    80x24 with hts and tbc
//   qe-bs      os and kbs=^H; qe-bs2 os and a two-character kbs; qe-nobs kbs=^H alone
//   qe-nl      nel=\n; qe-crnl nel=\r\n
//   qe-nosize  no lines or cols
//   qe-hc      a hardcopy terminal, which the library refuses
//   unknown    what the type falls back to
extern const char *const VARN_SOURCE;

// A fixture database of VARN_SOURCE and `extra`.
class varn_database : public fixture_db {
public:
    explicit varn_database(const std::string &extra = "")
        : fixture_db(std::string(VARN_SOURCE) + extra) {}
};

// varn (or reset, by its link in the build tree) with standard error on a
// pseudo-terminal in sane modes, standard input an empty pipe, TERMINFO the
// database and TERM the given type (none when empty).
run_options varn_run_options(const std::string &program, const fixture_db &db,
                             const std::vector<std::string> &args,
                             const std::string &term = "qe-plain");

// Runs `program` (varn, or reset by its link) for every row as
// varn_run_options sets it up, with the row's environment added (TERM is
// qe-plain unless the row names one) and its standard input, then the row's
// line hook, and checks the row.
void expect_varn_cases(const fixture_db &db, const std::string &program,
                       const std::vector<run_case> &rows);

// The usage text varn prints on a usage error, started as `name`.
std::string varn_usage(const std::string &name);

// A line that a program left raw and confused: no output processing, no
// echo, odd flags and control characters, some of them undefined.
termios broken_modes();

// What a reset makes of broken_modes(), worked out here by hand.
termios reset_of_broken_modes();

// EXPECT failures naming each flag, control character and speed that differ.
void expect_modes(const termios &actual, const termios &expected, const std::string &context);

// Pauses: under half a second is none, at least 0.9 s is the settle pause.
void expect_no_pause(const run_result &r, const std::string &context);
void expect_pause(const run_result &r, const std::string &context);
// The settle pause when `pause` is set, else none.
void expect_pause_if(const run_result &r, bool pause, const std::string &context);

// The text of a control character as written for the report checks.
std::string printable(const std::string &bytes);

}  // namespace testkit

// End to end: the TERM command of -s, evaluated by each shell a user may
// have as SHELL (sh, bash, zsh, fish, csh): TERM comes out as the loaded
// type's first name, whatever characters it holds, and nothing of it runs.
// scripts/setup installs every one of these shells.
#include <unistd.h>

#include <gtest/gtest.h>

#include "varn_fixture.h"

namespace {

using namespace testkit;

// Each entry is asked for by its alias, so that TERM changes only when the
// command is evaluated.
const char *const NAMES_SOURCE =
    "qe-alias|qe-long-alias|aliased terminal,\n\tcols#80,\n"
    "qe;x'y|qe-shell-chars|name with shell characters,\n\tcols#80,\n"
    "qe$(touch${IFS}pwned)|qe-subst|name with a command substitution,\n\tcols#80,\n"
    "qe*[ab]{x}~|qe-glob|name with glob characters,\n\tcols#80,\n";

// The shell's own way to evaluate the command and show TERM; the program's
// path is in the environment as VARN.
struct shell_form {
    const char *path;
    const char *script;
};

// clang-format off
const shell_form SHELLS[] = {
    {"/bin/sh",       "eval \"$(\"$VARN\" -Q -s)\" && printf '[%s]' \"$TERM\""},
    {"/bin/bash",     "eval \"$(\"$VARN\" -Q -s)\" && printf '[%s]' \"$TERM\""},
    {"/usr/bin/zsh",  "eval \"$(\"$VARN\" -Q -s)\" && printf '[%s]' \"$TERM\""},
    {"/usr/bin/fish", "eval ($VARN -Q -s); and printf '[%s]' $TERM"},
    // The C shell expands braces in the words of `...` before eval sees
    // them, quotes or not: set noglob first (a{x}b would become axb).
    {"/bin/csh",      "set noglob; eval `$VARN -Q -s`; unset noglob; printf '[%s]' \"$TERM\""},
};
// clang-format on

TEST(VarnShells, EvalTheTermCommand) {
    varn_database db(NAMES_SOURCE);
    struct name_case {
        const char *alias;
        const char *term;
    };
    const name_case names[] = {
        {"qe-plain", "qe-plain"},     {"qe-long-alias", "qe-alias"},
        {"qe-shell-chars", "qe;x'y"}, {"qe-subst", "qe$(touch${IFS}pwned)"},
        {"qe-glob", "qe*[ab]{x}~"},
    };
    for (const shell_form &shell : SHELLS) {
        ASSERT_EQ(access(shell.path, X_OK), 0) << shell.path << " is missing: run scripts/setup";
        for (const name_case &name : names) {
            run_options options = varn_run_options("varn", db, {}, name.alias);
            options.program = shell.path;
            options.args = {"-c", shell.script};
            options.cwd = db.dir();
            options.env.push_back(std::string("SHELL=") + shell.path);
            options.env.push_back("VARN=" + program_path("varn"));
            options.env.push_back("HOME=" + db.dir());  // no user's start-up files
            const run_result r = run_program(options);
            const std::string what = std::string(shell.path) + " " + name.alias;
            EXPECT_EQ(r.exit_status, 0) << what << ": " << r.err;
            EXPECT_EQ(r.out, std::string("[") + name.term + "]") << what << ": " << r.err;
            EXPECT_NE(access((db.dir() + "/pwned").c_str(), F_OK), 0) << what;
        }
    }
}

}  // namespace

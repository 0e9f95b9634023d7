// End to end: -F auto, the family rules for a type the system lacks, with
// the rule that chose the fallback named; and eval "$(varn -s -F auto)".
#include <gtest/gtest.h>

#include "varn_fixture.h"

namespace {

using namespace testkit;

// The family's names that a server may hold. kitty is missing on purpose,
// so xterm-kitty goes on to xterm-256color; entries of the test's own
// database come before the system's of the same name.
const char *const FAMILY_SOURCE =
    "xterm-256color|fixture xterm with 256 colours,\n\tcols#80,\n"
    "ghostty|fixture ghostty,\n\tcols#80,\n"
    "qe-emu|fixture base of qe-emu-256color,\n\tcols#80,\n";

// Hardcopy entries, which the library refuses, hiding the system's
// xterm-256color and xterm, so that no family fallback loads.
const char *const REFUSED_SOURCE =
    "xterm-256color|refused,\n\thc,\n"
    "xterm|refused,\n\thc,\n";

struct family_case {
    std::string what;
    std::vector<std::string> args;
    std::string term;
    std::string input;  // answers at the prompt
    std::string out;
    std::string tty;
    int status = 0;
};

// The rows as end-to-end cases of varn on a terminal, which gets every
// message: standard error is the terminal, so nothing else is written.
void run_family_cases(const std::string &source, const std::vector<family_case> &cases) {
    varn_database db(source);
    std::vector<run_case> rows;
    for (const family_case &c : cases)
        rows.push_back({c.what, c.args, {"TERM=" + c.term}, c.input, c.status, c.out, "", c.tty});
    expect_varn_cases(db, "varn", rows);
}

std::string unknown(const std::string &type) { return "varn: unknown terminal type " + type; }

TEST(VarnFamilyRules, EachRuleEndToEnd) {
    const std::string kitty = " (family rule xterm-kitty -> kitty -> xterm-256color)\r\n";
    const std::string base = " (family rule *-256color -> * -> xterm-256color";
    // clang-format off
    run_family_cases(FAMILY_SOURCE, {
        {"kitty missing: xterm-256color", {"-q", "-F", "auto"}, "xterm-kitty", "", "xterm-256color\n",
         unknown("xterm-kitty") + "; using the fallback xterm-256color" + kitty},
        {"ghostty present", {"-q", "-F", "auto"}, "xterm-ghostty", "", "ghostty\n",
         unknown("xterm-ghostty") + "; using the fallback ghostty (family rule xterm-ghostty -> ghostty -> xterm-256color)\r\n"},
        {"alacritty", {"-q", "-F", "auto"}, "alacritty", "", "xterm-256color\n",
         unknown("alacritty") + "; using the fallback xterm-256color (family rule alacritty -> xterm-256color)\r\n"},
        {"foot", {"-q", "-F", "auto"}, "foot", "", "xterm-256color\n",
         unknown("foot") + "; using the fallback xterm-256color (family rule foot -> xterm-256color)\r\n"},
        {"wezterm", {"-q", "-F", "auto"}, "wezterm", "", "xterm-256color\n",
         unknown("wezterm") + "; using the fallback xterm-256color (family rule wezterm -> xterm-256color)\r\n"},
        {"contour", {"-q", "-F", "auto"}, "contour", "", "xterm-256color\n",
         unknown("contour") + "; using the fallback xterm-256color (family rule contour -> xterm-256color)\r\n"},
        {"the base of a 256-colour name", {"-q", "-F", "auto"}, "qe-emu-256color", "", "qe-emu\n",
         unknown("qe-emu-256color") + "; using the fallback qe-emu" + base + ")\r\n"},
        {"an unknown base: xterm-256color", {"-q", "-F", "auto"}, "qe-other-256color", "", "xterm-256color\n",
         unknown("qe-other-256color") + "; using the fallback xterm-256color" + base + ")\r\n"},
        // The rules chain, and the message names the name the rule stood in for.
        {"direct, then its 256-colour base", {"-q", "-F", "auto"}, "qe-emu-direct", "", "qe-emu\n",
         unknown("qe-emu-direct") + "; using the fallback qe-emu" + base + " for qe-emu-256color)\r\n"},
        {"auto among names", {"-q", "-F", "qe-none1,auto,qe-bs"}, "xterm-kitty", "", "xterm-256color\n",
         unknown("xterm-kitty") + "; using the fallback xterm-256color" + kitty},
        {"a name before auto wins", {"-q", "-F", "qe-bs,auto"}, "xterm-kitty", "", "qe-bs\n",
         unknown("xterm-kitty") + "; using the fallback qe-bs\r\n"},
        {"no rule: the names after auto", {"-q", "-F", "auto,qe-bs"}, "qe-nosuch", "", "qe-bs\n",
         unknown("qe-nosuch") + "; using the fallback qe-bs\r\n"},
        {"no rule, nothing after: the prompt", {"-q", "-F", "auto"}, "qe-nosuch", "qe-bs\n", "qe-bs\n",
         unknown("qe-nosuch") + "\r\nvarn: no fallback type loads: auto; no family rule for qe-nosuch\r\n"
         "Terminal type? "},
        {"a type that loads needs none", {"-q", "-F", "auto"}, "qe-tabs", "", "qe-tabs\n", ""},
        {"for an operand", {"-q", "-F", "auto", "wezterm"}, "qe-plain", "", "xterm-256color\n",
         unknown("wezterm") + "; using the fallback xterm-256color (family rule wezterm -> xterm-256color)\r\n"},
        // An answer that is no name has no family.
        {"an over-long answer", {"-q", "-F", "auto", "?"}, "qe-plain", std::string(300, 'x') + "\nqe-bs\n", "qe-bs\n",
         "Terminal type? varn: unknown terminal type (an answer longer than 255 bytes)\r\n"
         "varn: no fallback type loads: auto\r\nTerminal type? "},
        {"names shown visibly", {"-q", "-F", "auto"}, "qe-\x1b[2J-256color", "", "xterm-256color\n",
         unknown("qe-^[[2J-256color") + "; using the fallback xterm-256color" + base + ")\r\n"},
    });
    // clang-format on
}

TEST(VarnFamilyRules, NoneLoadsSaysWhatWasTried) {
    // clang-format off
    run_family_cases(REFUSED_SOURCE, {
        {"kitty's family", {"-q", "-F", "auto"}, "xterm-kitty", "qe-bs\n", "qe-bs\n",
         unknown("xterm-kitty") + "\r\nvarn: no fallback type loads: auto; the family rules tried kitty, "
         "xterm-256color, xterm\r\nTerminal type? "},
        {"then the later names", {"-q", "-F", "auto,qe-bs"}, "foot", "", "qe-bs\n",
         unknown("foot") + "; using the fallback qe-bs\r\n"},
    });
    // clang-format on
}

// What a login script does with it: eval "$(varn -s -Q -F auto)" gives a
// TERM that loads, in sh and in bash.
TEST(VarnFamilyRules, EvalInTheShell) {
    varn_database db(FAMILY_SOURCE);
    struct eval_case {
        const char *term;
        const char *expected;
    };
    const eval_case cases[] = {
        {"xterm-kitty", "[xterm-256color]"},
        {"xterm-ghostty", "[ghostty]"},
        {"qe-emu-direct", "[qe-emu]"},
        {"qe-tabs", "[qe-tabs]"},
    };
    for (const char *shell : {"/bin/sh", "/bin/bash"}) {
        for (const eval_case &c : cases) {
            run_options options = varn_run_options("varn", db, {}, c.term);
            options.program = shell;
            options.args = {"-c", "eval \"$(\"$0\" -s -Q -F auto)\" && printf '[%s]' \"$TERM\"",
                            program_path("varn")};
            options.env.push_back(std::string("SHELL=") + shell);
            const run_result r = run_program(options);
            EXPECT_EQ(r.exit_status, 0) << shell << " " << c.term;
            EXPECT_EQ(r.out, c.expected) << shell << " " << c.term;
        }
    }
}

}  // namespace

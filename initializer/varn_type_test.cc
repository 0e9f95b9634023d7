// End to end: choosing the terminal type — operand, TERM, port mappings,
// the prompt, and asking again when the library cannot load a type.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "varn_fixture.h"

namespace {

using namespace testkit;

struct type_case {
    std::string name;
    std::vector<std::string> args;
    std::string term;  // "" leaves TERM unset
    std::string input;
    std::string out;  // standard output: the type name (-q)
    std::string tty;  // what the terminal shows
    int status = 0;
    speed_t speed = B38400;
};

void run_cases(const std::vector<type_case> &cases, const char *program = "varn") {
    varn_database db;
    for (const type_case &c : cases) {
        run_options options = varn_run_options(program, db, c.args, c.term);
        options.stdin_bytes = c.input;
        options.tty_speed = c.speed;
        run_result r = run_program(options);
        EXPECT_EQ(r.exit_status, c.status) << c.name;
        EXPECT_EQ(r.out, c.out) << c.name;
        EXPECT_EQ(printable(r.tty), printable(c.tty)) << c.name;
        termios expected = sane_modes();
        cfsetospeed(&expected, c.speed);
        cfsetispeed(&expected, c.speed);
        expect_modes(r.final_modes, expected, c.name);
    }
}

TEST(VarnTerminalType, OperandTermAndMappings) {
    // clang-format off
    run_cases({
        {"TERM", {"-q"}, "qe-bs", "", "qe-bs\n", ""},
        {"operand", {"-q", "qe-tabs"}, "qe-bs", "", "qe-tabs\n", ""},
        {"operand is never mapped", {"-q", "-m", "qe-bs", "qe-tabs"}, "qe-plain", "", "qe-tabs\n", ""},
        {"rule without operator maps every type", {"-q", "-m", "qe-bs"}, "qe-plain", "", "qe-bs\n", ""},
        {"rule with port type", {"-q", "-m", "dialup:qe-bs"}, "dialup", "", "qe-bs\n", ""},
        {"other types unaffected", {"-q", "-m", "dialup:qe-bs"}, "qe-plain", "", "qe-plain\n", ""},
        {"first rule wins", {"-q", "-m", "dialup:qe-bs", "-m", "dialup:qe-tabs"}, "dialup", "",
         "qe-bs\n", ""},
        {"-d names the port type", {"-q", "-d", "qe-bs"}, "dialup", "", "qe-bs\n", ""},
        {"-a names the port type", {"-q", "-a", "qe-bs"}, "arpanet", "", "qe-bs\n", ""},
        {"-p names the port type", {"-q", "-p", "qe-bs"}, "plugboard", "", "qe-bs\n", ""},
        {"-d only for dialup", {"-q", "-d", "qe-bs"}, "qe-plain", "", "qe-plain\n", ""},
        {"faster than 9600", {"-q", "-d", ">9600:qe-tabs", "-d", "qe-bs"}, "dialup", "", "qe-tabs\n",
         "", 0, B19200},
        {"not faster than 9600", {"-q", "-d", ">9600:qe-tabs", "-d", "qe-bs"}, "dialup", "",
         "qe-bs\n", "", 0, B9600},
        {"at 9600 or slower", {"-q", "-m", "dialup!>9600:qe-tabs"}, "dialup", "", "qe-tabs\n", "", 0,
         B2400},
        {"not at 1200", {"-q", "-m", "dialup!=1200:qe-tabs"}, "dialup", "qe-plain\n", "qe-plain\n",
         "varn: unknown terminal type dialup\r\nTerminal type? ", 0, B1200},
        {"not at 1200, at 2400", {"-q", "-m", "dialup!=1200:qe-tabs"}, "dialup", "", "qe-tabs\n", "",
         0, B2400},
        {"exactly 1200", {"-q", "-m", "dialup@B1200:qe-tabs"}, "dialup", "", "qe-tabs\n", "", 0,
         B1200},
    });
    // clang-format on
}

TEST(VarnTerminalType, UnknownTypeAsksAgain) {
    // clang-format off
    run_cases({
        {"answer after a failure", {"-q"}, "qe-nosuch", "qe-bs\n", "qe-bs\n",
         "varn: unknown terminal type qe-nosuch\r\nTerminal type? "},
        {"an answer is used as typed", {"-q"}, "qe-nosuch", "?qe-bs\nqe-plain\n", "qe-plain\n",
         "varn: unknown terminal type qe-nosuch\r\nTerminal type? "
         "varn: unknown terminal type ?qe-bs\r\nTerminal type? "},
        {"an empty answer asks again", {"-q"}, "qe-nosuch", "\n\nqe-bs\n", "qe-bs\n",
         "varn: unknown terminal type qe-nosuch\r\nTerminal type? Terminal type? Terminal type? "},
        {"the library refuses a hardcopy type", {"-q"}, "qe-hc", "qe-bs\n", "qe-bs\n",
         "varn: can't initialize terminal type qe-hc (error 1)\r\nTerminal type? "},
        {"end of input", {"-q"}, "qe-nosuch", "", "",
         "varn: unknown terminal type qe-nosuch\r\nTerminal type? \r\n"
         "varn: no terminal type given: end of input\r\n", 1},
        {"a rule's type is not checked", {"-q", "-m", "dialup:qe-nosuch"}, "dialup", "qe-tabs", "qe-tabs\n",
         "varn: unknown terminal type qe-nosuch\r\nTerminal type? "},
    });
    // clang-format on
}

// A read error at the prompt ends the run as the end of input does, with
// the system's reason.
TEST(VarnTerminalType, ReadErrorAtThePrompt) {
    varn_database db;
    run_options options = varn_run_options("varn", db, {"-q"}, "qe-nosuch");
    options.program = "/bin/sh";
    options.args = {"-c", "exec \"$0\" -q </",
                    program_path("varn")};  // a directory: every read fails
    run_result r = run_program(options);
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(printable(r.tty),
              printable("varn: unknown terminal type qe-nosuch\r\nTerminal type? \r\n"
                        "varn: no terminal type given: standard input: Is a directory\r\n\r\n"));
    expect_modes(r.final_modes, sane_modes(), "read error");
}

// One line is one answer: a line too long for a type name is one type that
// does not load, never a run of pieces each tried as a type.
TEST(VarnTerminalType, OverLongAnswerIsOneTypeThatDoesNotLoad) {
    const std::string too_long =
        "varn: unknown terminal type (an answer longer than 255 bytes)\r\n";
    const std::string asked = "varn: unknown terminal type qe-nosuch\r\nTerminal type? ";
    // clang-format off
    run_cases({
        {"a long answer ending in a type", {"-q"}, "qe-nosuch", std::string(255, 'Z') + "qe-bs\nqe-tabs\n",
         "qe-tabs\n", asked + too_long + "Terminal type? "},
        {"a megabyte", {"-q"}, "qe-nosuch", std::string(1 << 20, 'Z') + "\n", "",
         asked + too_long + "Terminal type? \r\nvarn: no terminal type given: end of input\r\n", 1},
        {"a NUL byte", {"-q"}, "qe-nosuch", std::string("qe-bs\0x\nqe-tabs\n", 15), "qe-tabs\n",
         asked + "varn: unknown terminal type (an answer holding a NUL byte)\r\nTerminal type? "},
        {"at a prompt with a default", {"-q", "?qe-bs"}, "qe-plain", std::string(300, 'Z') + "\nqe-tabs\n",
         "qe-tabs\n", "Terminal type? [qe-bs] " + too_long + "Terminal type? "},
    });
    // clang-format on
}

// -F: types tried in order when the type does not load, before the user is
// asked. The one warning names both types; -s and -q name the fallback.
TEST(VarnTerminalType, FallbackList) {
    const std::string nosuch = "varn: unknown terminal type qe-nosuch";
    // clang-format off
    run_cases({
        {"the first that loads", {"-q", "-F", "qe-none1,qe-tabs,qe-bs"}, "qe-nosuch", "", "qe-tabs\n",
         nosuch + "; using the fallback qe-tabs\r\n"},
        {"-s names the fallback", {"-Q", "-s", "-F", "qe-bs"}, "qe-nosuch", "", "TERM=qe-bs;\n",
         nosuch + "; using the fallback qe-bs\r\n"},
        {"a type that loads needs none", {"-q", "-F", "qe-bs"}, "qe-tabs", "", "qe-tabs\n", ""},
        {"empty names are skipped", {"-q", "-F", ",,qe-bs,"}, "qe-nosuch", "", "qe-bs\n",
         nosuch + "; using the fallback qe-bs\r\n"},
        {"a type the library refuses", {"-q", "-F", "qe-bs"}, "qe-hc", "", "qe-bs\n",
         "varn: can't initialize terminal type qe-hc (error 1); using the fallback qe-bs\r\n"},
        {"for an operand too", {"-q", "-F", "qe-bs", "qe-nosuch"}, "qe-tabs", "", "qe-bs\n",
         nosuch + "; using the fallback qe-bs\r\n"},
        {"for an answer", {"-q", "-F", "qe-bs", "?"}, "qe-tabs", "qe-nosuch\n", "qe-bs\n",
         "Terminal type? " + nosuch + "; using the fallback qe-bs\r\n"},
        {"none loads: then the prompt", {"-q", "-F", "qe-none1,qe-hc"}, "qe-nosuch", "qe-plain\n",
         "qe-plain\n", nosuch + "\r\nvarn: no fallback type loads: qe-none1,qe-hc\r\nTerminal type? "},
        // Only the first type falls back; after that the prompt asks as before.
        {"not for a second answer", {"-q", "-F", "qe-none1"}, "qe-nosuch", "qe-none2\nqe-bs\n", "qe-bs\n",
         nosuch + "\r\nvarn: no fallback type loads: qe-none1\r\nTerminal type? "
                  "varn: unknown terminal type qe-none2\r\nTerminal type? "},
        {"the last -F counts", {"-q", "-F", "qe-plain", "-F", "qe-bs"}, "qe-nosuch", "", "qe-bs\n",
         nosuch + "; using the fallback qe-bs\r\n"},
        {"an over-long answer falls back", {"-q", "-F", "qe-bs", "?"}, "qe-tabs",
         std::string(400, 'x') + "\n", "qe-bs\n",
         "Terminal type? varn: unknown terminal type (an answer longer than 255 bytes); "
         "using the fallback qe-bs\r\n"},
        // Names from outside are shown in visible form.
        {"names shown visibly", {"-q", "-F", "qe-\x1b]2;X\x07,qe-bs"}, "qe-\x1b[31m", "", "qe-bs\n",
         "varn: unknown terminal type qe-^[[31m; using the fallback qe-bs\r\n"},
        {"a list shown visibly", {"-q", "-F", "\x1b[2J"}, "qe-nosuch", "qe-bs\n", "qe-bs\n",
         nosuch + "\r\nvarn: no fallback type loads: ^[[2J\r\nTerminal type? "},
    });
    // clang-format on
    // In reset mode, on a broken line: the fallback's reset, the line repaired.
    varn_database db;
    run_options options = varn_run_options("reset", db, {"-Q", "-s", "-F", "qe-bs"}, "qe-nosuch");
    options.tty_modes = broken_modes();
    run_result r = run_program(options);
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_EQ(r.out, "TERM=qe-bs;\n");
    EXPECT_EQ(printable(r.tty),
              "reset: unknown terminal type qe-nosuch; using the fallback qe-bs\\x0d\\x0a");
    expect_modes(r.final_modes, reset_of_broken_modes(), "reset -F");
}

// What a session does with it: eval "$(varn -s -Q -F ...)" repairs TERM.
TEST(VarnTerminalType, FallbackRepairsTermThroughEval) {
    varn_database db("qe-alias|qe-long-alias|aliased terminal,\n\tcols#80,\n");
    for (const char *shell : {"/bin/sh", "/bin/bash"}) {
        run_options options = varn_run_options("varn", db, {}, "qe-new-emulator");
        options.program = shell;
        options.args = {"-c",
                        "eval \"$(\"$0\" -s -Q -F qe-nosuch,qe-long-alias,qe-plain)\" && printf "
                        "'[%s]' \"$TERM\"",
                        program_path("varn")};
        options.env.push_back(std::string("SHELL=") + shell);
        run_result r = run_program(options);
        EXPECT_EQ(r.exit_status, 0) << shell;
        EXPECT_EQ(r.out, "[qe-alias]") << shell;
        EXPECT_EQ(printable(r.tty),
                  "varn: unknown terminal type qe-new-emulator; using the fallback "
                  "qe-long-alias\\x0d\\x0a")
            << shell;
    }
}

TEST(VarnTerminalType, PromptRequests) {
    // clang-format off
    run_cases({
        {"lone ?", {"-q", "?"}, "qe-plain", "qe-bs\n", "qe-bs\n", "Terminal type? "},
        {"?type and an empty line", {"-q", "?qe-tabs"}, "qe-plain", "\n", "qe-tabs\n",
         "Terminal type? [qe-tabs] "},
        {"?type at end of input", {"-q", "?qe-tabs"}, "qe-plain", "", "qe-tabs\n",
         "Terminal type? [qe-tabs] "},
        {"?type and an answer", {"-q", "?qe-tabs"}, "qe-plain", "qe-bs\n", "qe-bs\n",
         "Terminal type? [qe-tabs] "},
        {"from TERM", {"-q"}, "?qe-bs", "", "qe-bs\n", "Terminal type? [qe-bs] "},
        {"from a rule", {"-q", "-m", ":?qe-bs"}, "qe-plain", "", "qe-bs\n",
         "Terminal type? [qe-bs] "},
        {"lone ? at end of input", {"-q", "?"}, "qe-plain", "", "",
         "Terminal type? \r\nvarn: no terminal type given: end of input\r\n", 1},
    });
    // clang-format on
}

// The type when TERM is unset comes from the system's terminal-type file,
// which this machine must not have for the outcome to be known.
bool system_has_terminal_type_file() {
    struct stat info;
    return stat("/etc/ttytype", &info) == 0 || stat("/etc/ttys", &info) == 0;
}

TEST(VarnTerminalType, UnsetAndEmptyTerm) {
    if (system_has_terminal_type_file()) GTEST_SKIP() << "the system names terminal types";
    run_cases({
        {"unset: unknown", {"-q"}, "", "", "unknown\n", ""},
        {"unknown is mapped", {"-q", "-m", "unknown:qe-bs"}, "", "", "qe-bs\n", ""},
    });
    // An empty TERM is a type of its own, mapped like any other and handed to
    // the library, never taken for an unset one.
    varn_database db;
    run_options options = varn_run_options("varn", db, {"-q", "-m", "unknown:qe-bs"}, "");
    options.env.push_back("TERM=");
    options.stdin_bytes = "qe-tabs\n";
    run_result r = run_program(options);
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_EQ(r.out, "qe-tabs\n");
    EXPECT_NE(r.tty.find("Terminal type? "), std::string::npos) << printable(r.tty);

    options.args = {"-q", "-m", ":qe-bs"};
    r = run_program(options);
    EXPECT_EQ(r.out, "qe-bs\n");
    EXPECT_EQ(r.tty, "");
}

TEST(VarnTerminalType, AnswerTypedAtTheTerminal) {
    varn_database db;
    run_options options = varn_run_options("reset", db, {"-q", "?"});
    options.tty_stdin = true;
    options.tty_input = "qe-bs\n";
    run_result r = run_program(options);
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_EQ(r.out, "qe-bs\n");
    // The typed line is echoed; the prompt follows or precedes it.
    EXPECT_NE(r.tty.find("Terminal type? "), std::string::npos) << printable(r.tty);
    EXPECT_NE(r.tty.find("qe-bs\r\n"), std::string::npos) << printable(r.tty);
    termios expected = sane_modes();
    expected.c_iflag |= IGNPAR;  // the one reset flag a sane line lacks
    expect_modes(r.final_modes, expected, "typed answer");
}

}  // namespace

// capquery end to end: the command line, the start-up order, the invocation
// names and script mode.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "capquery_fixture.h"
#include "counted_run.h"
#include "library/help_request.h"
#include "searched_line.h"
#include "library/terminfo.h"

namespace {

using testkit::exited_with;
using testkit::run_case;

// Source for the four descriptions the tests run against. Expected outputs quote its values, so a
// changed number or string here changes rows far below. What qe-plain leaves out matters as much:
// hs, mir, bw, kf1 and home are missing so that scripts can ask for false booleans and absent
// strings. qe-wide states its own cols and lines before use=, and those win over the inherited 80
// and 24.
const char *const SOURCE =
    "qe-plain|qe plain test terminal,\n"
    "\tam, xenl,\n"
    "\tcols#80, lines#24, it#8,\n"
    "\tbel=^G, cr=\\r, cup=\\E[%i%p1%d;%p2%dH, el=\\E[K,\n"
    "\tis2=<is2>, rs2=<rs2>,\n"
    "\tu9=[%p1%d %p2%d %p3%d %p4%d %p5%d %p6%d %p7%d %p8%d %p9%d],\n"
    "qe-wide|qe wide test terminal,\n"
    "\tcols#132, lines#50, use=qe-plain,\n"
    "qe-paper|qe hardcopy test terminal,\n"
    "\thc, cols#66, is2=<paper>,\n"
    "qe-generic|qe generic test terminal,\n"
    "\tgn, cols#77,\n";

const char *const USAGE =
    "usage: capquery [-V] [-S] [-C] [-n] [-t] [-v] [-A form] [-T term] capname\n";

// Fixture whose base class supplies the compiled database, the temporary directory and the ways to
// start the program. Each test runs capquery as a separate process and looks at its exit status
// and its streams.
class CapqueryMain : public testkit::capquery_run {
protected:
    // Googletest calls this before each test, so the four descriptions are in place from the
    // start. A test that needs another entry compiles it on top, and qe-plain stays usable after
    // that.
    void SetUp() override { compile(SOURCE); }
    // A row holds, in order, a label, the arguments, the environment, standard input, then the
    // expected exit status, standard output and standard error. The program runs under its plain
    // name, so messages in the rows start with "capquery:".
    void expect_rows(const std::vector<run_case> &rows) {
        testkit::expect_cases(db(), "capquery", rows);
    }
};

// -V exits inside the option loop, before main looks at the terminal type or the operands. In the
// third row -S has merely cleared a flag when -V is met, and the invalid -x is never reached.
TEST_F(CapqueryMain, VersionIsTheLibrarysAndEndsAtOnce) {
    // main prints the version with puts, which adds the newline.
    const std::string version = std::string(ti::library_version()) + "\n";
    // clang-format off
    expect_rows({
        {"no TERM, no operand", {"-V"}, {}, "", 0, version, ""},
        {"the operand is not looked at", {"-V", "cols"}, {"TERM=qe-plain"}, "", 0, version, ""},
        {"nor later options or the terminal", {"-S", "-V", "-x"}, {"TERM=no-such"}, "", 0, version, ""},
        {"nor -T before it", {"-T", "no-such", "-V"}, {}, "", 0, version, ""},
    });
    // clang-format on
}

// A help or version request is recognised before any option is scanned and before TERM is read, so
// these runs succeed with an empty environment or an unknown type.
TEST_F(CapqueryMain, HelpAndVersionAsTheOnlyArgument) {
    const testkit::run_result help = run({"--help"}, {});
    EXPECT_TRUE(exited_with(help, 0));
    EXPECT_EQ(help.err, "");
    // The usage line first, then every option and operand.
    EXPECT_EQ(help.out.rfind("usage: capquery [-V] [-S] [-T term] capname [parameters...]\n", 0),
              0u)
        << help.out;
    // The leading blanks tie these items to the table of options and operands: "  -S " cannot
    // match the usage line, where the option stands in brackets.
    for (const char *item :
         {"  -S ", "  -T term ", "  -V ", "  --help ", "  --version ", "  capname ", "init, reset",
          "longname", "  parameters ", "Exit status:"}) {
        EXPECT_NE(help.out.find(item), std::string::npos) << item;
    }
    // Help takes the program's name from the invocation, so a link called cq must show up in its
    // usage line.
    EXPECT_NE(run_as(link_named("cq"), {"--help"}, {}).out.find("usage: cq [-V]"),
              std::string::npos);

    const std::string version = std::string("qeterm ") + QE_VERSION + "\nterminfo library " +
                                qe::library_version_number() + "\n";
    // An empty library number would appear on both sides of the comparison below and pass
    // unnoticed, so it is ruled out first.
    EXPECT_NE(std::string(qe::library_version_number()), "");
    expect_rows({
        {"--version, no TERM", {"--version"}, {}, "", 0, version, ""},
        {"--version before any terminal", {"--version"}, {"TERM=no-such"}, "", 0, version, ""},
    });
    // Not alone, they are what they always were: getopt's error, then the usage.
    for (const std::vector<std::string> &args : {std::vector<std::string>{"cols", "--help"},
                                                 std::vector<std::string>{"--version", "cols"}}) {
        // With a second argument the request is no longer recognised and the long word reaches the
        // option scan, which rejects it. The usage exit comes from that loop, so the good TERM
        // plays no part.
        const testkit::run_result result = run(args, {"TERM=qe-plain"});
        EXPECT_TRUE(exited_with(result, 1)) << args[0];
        EXPECT_EQ(result.out, "") << args[0];
        // The check has to be fatal: with a shorter text the subtraction below would wrap around
        // and substr would throw. Strictly greater also proves that a diagnostic stands before the
        // usage line.
        ASSERT_GT(result.err.size(), std::string(USAGE).size());
        EXPECT_EQ(result.err.substr(result.err.size() - std::string(USAGE).size()), USAGE);
    }
}

TEST_F(CapqueryMain, NamesFromOutsideAppearInVisibleForm) {
    // The literal is split after \x9b because a hexadecimal escape takes in as many digits as
    // follow, and the 2 of "2J" would become part of it. The name holds no white space, so a
    // script line keeps it as one word.
    const std::string title =
        "x\033]2;owned\a\x9b"
        "2J";
    // A control character is shown as a caret and the character 64 above it: escape, 0x1b, becomes
    // ^[ and bell, 7, becomes ^G. A byte with the high bit set gets M- before the form of its low
    // seven bits, so 0x9b, which is 0x80 plus 0x1b, becomes M-^[.
    const std::string shown = "x^[]2;owned^GM-^[2J";
    // clang-format off
    expect_rows({
        {"an unknown terminal", {"cols"}, {"TERM=" + title}, "", 3, "",
         "capquery: unknown terminal \"" + shown + "\"\n" + testkit::searched_line("capquery", db(), {})},
        {"an unknown capability from the command line", {title}, {"TERM=qe-plain"}, "", 4, "",
         "capquery: unknown terminfo capability '" + shown + "'\n"},
        {"an unknown capability from a script", {"-S"}, {"TERM=qe-plain"}, "cols\n" + title + " 1\n", 4, "80\n",
         "capquery: unknown terminfo capability '" + shown + "'\n"},
    });
    // clang-format on
}

TEST_F(CapqueryMain, AnUnknownTerminalNamesTheLocationsSearchedInOrder) {
    // HOME and TERMINFO_DIRS point into the test's directory, which makes these places in the
    // search list predictable on any machine.
    const std::vector<std::string> env = {"TERM=no-such", "HOME=" + dir(),
                                          "TERMINFO_DIRS=" + dir() + "/a:" + dir() + "/b"};
    const testkit::run_result result = run({"cols"}, env);
    EXPECT_TRUE(exited_with(result, 3));
    // The order is the test's own database, then .terminfo under HOME, then the two listed
    // directories. The text ends in a comma because further locations follow that depend on the
    // library's build.
    const std::string searched = "capquery: searched " + database() + ", " + dir() +
                                 "/.terminfo, " + dir() + "/a, " + dir() + "/b, ";
    // rfind with position 0 can match only at the start, so this is a prefix test on the part
    // whose order is spelled out here. The comparison after it covers the whole message.
    EXPECT_EQ(result.err.rfind("capquery: unknown terminal \"no-such\"\n" + searched, 0), 0u)
        << result.err;
    EXPECT_EQ(result.err, "capquery: unknown terminal \"no-such\"\n" +
                              testkit::searched_line("capquery", db(), env));
}

// main checks for a missing type first, then loads the description, and looks for an operand last.
// A run with several things wrong therefore reports the earliest: no operand and no TERM gives 2,
// no operand and an unknown type gives 3. An empty -T replaces a good TERM and counts as missing.
TEST_F(CapqueryMain, StartUpFailuresInTheirOrder) {
    const std::string no_term = "capquery: No value for $TERM and no -T specified\n";
    const std::string unknown =
        "capquery: unknown terminal \"no-such\"\n" + testkit::searched_line("capquery", db(), {});
    expect_rows({
        {"no TERM before the usage test", {}, {}, "", 2, "", no_term},
        {"empty TERM", {"cols"}, {"TERM="}, "", 2, "", no_term},
        {"empty -T over a good TERM", {"-T", "", "cols"}, {"TERM=qe-plain"}, "", 2, "", no_term},
        {"unknown type before the usage test", {}, {"TERM=no-such"}, "", 3, "", unknown},
        {"unknown -T", {"-T", "no-such", "cols"}, {"TERM=qe-plain"}, "", 3, "", unknown},
        {"no operand", {}, {"TERM=qe-plain"}, "", 1, "", USAGE},
        {"options only", {"-T", "qe-plain"}, {}, "", 1, "", USAGE},
    });
}

TEST_F(CapqueryMain, ALoadFailureWithAPositiveStatusGoesOn) {
    // The library loads a hardcopy description but reports it with a failure
    // and status 1; a generic one it refuses with status 0, as if there were
    // none: the message names the file, which exists.
    // clang-format off
    expect_rows({
        {"hardcopy, a number", {"cols"}, {"TERM=qe-paper"}, "", 0, "66\n", ""},
        {"hardcopy, the init sequence", {"init"}, {"TERM=qe-paper"}, "", 0, "<paper>", ""},
        {"generic", {"cols"}, {"TERM=qe-generic"}, "", 3, "",
         "capquery: terminal description \"" + db().path() + "/q/qe-generic\" is generic (gn), "
         "which the library does not load\n"},
    });
    // clang-format on
}

// The first bad option ends the run from inside the scan, with status 1 even though TERM names a
// good type. That is why -x wins over a later -V.
TEST_F(CapqueryMain, OptionErrorsGiveTheLibraryDiagnosticThenUsage) {
    // clang-format off
    const std::vector<std::vector<std::string>> cases = {
        {"-x", "cols"},
        {"-x", "-V"},  // an invalid option before -V wins
        {"cols", "-T"},  // -T without its argument
        {"-\x1b]2;X\x07", "cols"},  // an escape as an option letter
    };
    // clang-format on
    for (const auto &args : cases) {
        const testkit::run_result result = run(args, {"TERM=qe-plain"});
        EXPECT_TRUE(exited_with(result, 1)) << args[0];
        EXPECT_EQ(result.out, "");
        ASSERT_GT(result.err.size(), std::string(USAGE).size());
        EXPECT_EQ(result.err.substr(result.err.size() - std::string(USAGE).size()), USAGE);
        // getopt's own diagnostic, a whole line of its wording, comes first.
        EXPECT_EQ(result.err[result.err.size() - std::string(USAGE).size() - 1], '\n')
            << result.err;
        // shown in visible form: no control character but the newlines
        for (const char c : result.err)
            EXPECT_TRUE(c == '\n' || static_cast<unsigned char>(c) >= ' ') << result.err;
    }
}

// Each -T overwrites the type chosen so far, and nothing is loaded until the scan is over, so an
// earlier type leaves no trace. The two rows with a pair of types swap them, to show that position
// decides and not the size or TERM.
TEST_F(CapqueryMain, TheLastTerminalTypeWins) {
    // clang-format off
    expect_rows({
        {"the second -T", {"-T", "qe-plain", "-T", "qe-wide", "cols"}, {"TERM=qe-plain"}, "", 0, "132\n", ""},
        {"the second -T again", {"-T", "qe-wide", "-T", "qe-plain", "cols"}, {"TERM=qe-wide"}, "", 0, "80\n",
         ""},
        {"TERM alone", {"cols"}, {"TERM=qe-wide"}, "", 0, "132\n", ""},
        {"options after the operand are still options", {"cols", "-T", "qe-wide"}, {"TERM=qe-plain"}, "", 0,
         "132\n", ""},
    });
    // clang-format on
}

// COLUMNS and LINES differ from the description's 80 and 24, so the answer tells which source was
// used. -T switches the library's use of the environment off, and a second -T does so again
// without harm.
TEST_F(CapqueryMain, TheScreenSizeComesFromTheDescriptionWithT) {
    const std::vector<std::string> env = {"TERM=qe-plain", "COLUMNS=99", "LINES=33"};
    // clang-format off
    expect_rows({
        {"cols with -T", {"-T", "qe-plain", "cols"}, env, "", 0, "80\n", ""},
        {"lines with -T twice", {"-T", "qe-plain", "-T", "qe-plain", "lines"}, env, "", 0, "24\n", ""},
        {"cols from COLUMNS", {"cols"}, env, "", 0, "99\n", ""},
        {"lines from LINES", {"lines"}, env, "", 0, "33\n", ""},
    });
    // clang-format on
}

TEST_F(CapqueryMain, OnATerminalTheWindowSizeCountsUnlessT) {
    testkit::run_options options = db().options("capquery", {}, {"TERM=qe-plain"});
    options.tty_stdout = true;
    // Rows come before columns, as in struct winsize, so this window is 100 columns wide and 30
    // lines high.
    options.tty_size = {30, 100, 0, 0};
    options.args = {"cols"};
    testkit::run_result result = testkit::run_program(options);
    EXPECT_TRUE(exited_with(result, 0));
    EXPECT_EQ(result.tty, "100\r\n");  // the terminal's own newline conversion
    // The same options with -T added: the window still has 100 columns, but the description's 80
    // must win.
    options.args = {"-T", "qe-plain", "cols"};
    result = testkit::run_program(options);
    EXPECT_TRUE(exited_with(result, 0));
    EXPECT_EQ(result.tty, "80\r\n");
}

// cols=$(capquery cols 2>/dev/null): neither output stream is a terminal,
// and the size is still the window's, from the controlling terminal.
TEST_F(CapqueryMain, BothStreamsRedirectedTheSizeIsTheControllingTerminals) {
    // The dash form without a colon prints "none" for an unset variable and nothing for an empty
    // one, so a variable left behind empty would show as well.
    const std::string iprog =
        write_script("iprog.sh", "printf '[%s %s]' \"${COLUMNS-none}\" \"${LINES-none}\"\n");
    // This entry has no init string, so the output of the init request is just what the script
    // prints. It reads "[none none]" only if the offered size is withdrawn after the description
    // loads and before the request runs.
    compile("qe-prog|qe test terminal with an init program,\n\tcols#80, lines#24, it#8, iprog=" +
            iprog + ",\n");
    const std::vector<std::string> plain = {"TERM=qe-plain"};
    const struct {
        const char *what;
        std::vector<std::string> args;
        std::vector<std::string> env;
        bool controlling_terminal;
        std::string out;
    } cases[] = {
        {"cols", {"cols"}, plain, true, "120\n"},
        {"lines", {"lines"}, plain, true, "40\n"},
        {"a script", {"-S"}, plain, true, ""},  // reads the terminal: nothing typed
        {"with -T the description's", {"-T", "qe-plain", "cols"}, plain, true, "80\n"},
        {"COLUMNS of the user's wins", {"cols"}, {"TERM=qe-plain", "COLUMNS=99"}, true, "99\n"},
        {"and LINES", {"lines"}, {"TERM=qe-plain", "LINES=33"}, true, "33\n"},
        {"no controlling terminal", {"cols"}, plain, false, "80\n"},
        // The variables handed to the library are gone before the program runs.
        {"the init program sees none of it", {"init"}, {"TERM=qe-prog"}, true, "[none none]"},
    };
    for (const auto &c : cases) {
        testkit::run_options options = db().options("capquery", c.args, c.env);
        // A terminal on standard input stands in for the user's. Without one there is no window to
        // ask, and cols falls back to the description's 80.
        options.tty_stdin = c.controlling_terminal;
        // Control-D at the start of a line means end of input, which lets the script row finish
        // with no request. The other rows do not read it.
        options.tty_input = "\004";
        options.tty_size = {40, 120, 0, 0};
        const testkit::run_result result = testkit::run_program(options);
        EXPECT_TRUE(exited_with(result, 0)) << c.what;
        EXPECT_EQ(result.out, c.out) << c.what;
        EXPECT_EQ(result.err, "") << c.what;
    }
}

// The name must match in lower case, apart from an .exe suffix in either case. INIT and initx are
// thus ordinary capquery runs: without an operand the first ends with the usage status 1. For init
// with two operands main puts the program's name in the slot before them, so the request becomes
// init with cols and lines as words it ignores.
TEST_F(CapqueryMain, InvocationNamesSelectTheSequences) {
    const struct {
        const char *name;
        std::vector<std::string> args;
        int status;
        std::string out;
        // clang-format off
    } cases[] = {
        {"init", {}, 0, "<is2>"},
        {"reset", {}, 0, "<rs2>"},
        {"init.EXE", {}, 0, "<is2>"},
        {"reset.exe", {"-T", "qe-plain"}, 0, "<rs2>"},
        {"init", {"cols", "lines"}, 0, "<is2>"},   // operands are ignored
        {"INIT", {}, 1, ""},                         // letter case counts: a plain capquery
        {"INIT", {"cols"}, 0, "80\n"},
        {"initx", {"lines"}, 0, "24\n"},
    };
    // clang-format on
    for (const auto &c : cases) {
        const std::string program = link_named(c.name);
        const testkit::run_result result = run_as(program, c.args, {"TERM=qe-plain"});
        EXPECT_TRUE(exited_with(result, c.status)) << c.name;
        EXPECT_EQ(result.out, c.out) << c.name;
    }
}

TEST_F(CapqueryMain, MessagesUseTheInvocationName) {
    const testkit::run_result usage = run_as(link_named("cq"), {}, {"TERM=qe-plain"});
    EXPECT_TRUE(exited_with(usage, 1));
    EXPECT_EQ(usage.err, "usage: cq [-V] [-S] [-C] [-n] [-t] [-v] [-A form] [-T term] capname\n");
    const testkit::run_result unknown = run_as(link_named("reset"), {}, {"TERM=no-such"});
    EXPECT_TRUE(exited_with(unknown, 3));
    EXPECT_EQ(unknown.err,
              "reset: unknown terminal \"no-such\"\n" + testkit::searched_line("reset", db(), {}));
}

// The name makes init the request only when a single request is to be answered. With -S the lines
// are run as they stand, so init is sent once, for the last line. Strings go out without a
// newline, hence "<rs2>24".
TEST_F(CapqueryMain, StartedAsInitAScriptRunsOnlyItsOwnRequests) {
    const testkit::run_result result =
        run_as(link_named("init"), {"-S"}, {"TERM=qe-plain"}, "cols\nreset\nlines\ninit\n");
    EXPECT_TRUE(exited_with(result, 0));
    EXPECT_EQ(result.out, "80\n<rs2>24\n<is2>");
}

// --- Script mode -----------------------------------------------------------

TEST_F(CapqueryMain, ScriptLines) {
    // One line is one request, however long: a line that does not fit the
    // buffer fails as a whole, and its tail never runs.
    const std::string long_line =
        "cols" + std::string(1019, ' ') + "lines" + std::string(476, ' ') + "\n";
    const std::string bell_tail = "cols" + std::string(1100, ' ') + "bel\n";
    const std::string unknown_tail = "cols" + std::string(1100, ' ') + "nosuch\n";
    const std::string just_fits = "cols" + std::string(1018, ' ') + "\n";
    std::string twenty_words = "u9";
    for (int i = 1; i <= 19; ++i) twenty_words += " " + std::to_string(i);
    const std::vector<std::string> S = {"-S"};
    const std::vector<std::string> plain = {"TERM=qe-plain"};
    // clang-format off
    expect_rows({
        {"empty input", S, plain, "", 0, "", ""},
        {"blank lines change nothing", S, plain, "cols\n\n   \nlines\n", 0, "80\n24\n", ""},
        {"white space of every kind", S, plain, "\t cols \r\n\f\v\n lines", 0, "80\n24\n", ""},
        {"a line that starts with NUL is one failed request", S, plain, std::string("\0cols\nlines\n", 12), 5, "24\n", ""},
        {"a NUL cuts no request short", S, plain, std::string("cols\0bel\nlines\n", 15), 5, "24\n", ""},
        {"a 1500-byte line is one failed request", S, plain, long_line + "lines\n", 5, "24\n", ""},
        {"a tail of bel does not ring", S, plain, bell_tail, 5, "", ""},
        {"a tail of an unknown name does not end the script", S, plain, unknown_tail + "cols\n", 5, "80\n", ""},
        {"two over-long lines, two failures", S, plain, bell_tail + bell_tail + "hs\n", 7, "", ""},
        {"a line that just fits runs", S, plain, just_fits, 0, "80\n", ""},
        {"1023 bytes before the newline run", S, plain, "cols" + std::string(1019, ' ') + "\nlines\n", 0,
         "80\n24\n", ""},
        {"twenty words are one request", S, plain, twenty_words + "\n", 0, "[1 2 3 4 5 6 7 8 9]", ""},
        {"numbers and booleans", S, plain, "am\ncols\nxenl\n", 0, "80\n", ""},
        {"one false boolean", S, plain, "cols\nhs\nlines\n", 5, "80\n24\n", ""},
        {"three false or absent", S, plain, "hs\nmir\nbw\n", 7, "", ""},
        {"absent strings count", S, plain, "kf1\ncols\nhome\n", 6, "80\n", ""},
        {"the sequences by name", S, plain, "init\nreset.EXE\nhs\n", 5, "<is2><rs2>", ""},
        {"a script ignores the operands", {"-S", "cols"}, plain, "lines\n", 0, "24\n", ""},
        {"-S after the operand is a script all the same", {"cols", "-S"}, plain, "", 0, "", ""},
        {"stops at an unknown capability", S, plain, "cols\nhs\nnosuch 1 2\nlines\nhs\n", 4, "80\n",
         "capquery: unknown terminfo capability 'nosuch'\n"},
    });
    // clang-format on
}

// A process hands on only the low eight bits of its exit status. Without the limit of 255, 252
// failures would make 256 and arrive as 0, a success, and 256 failures would make 260 and arrive
// as 4, an unknown capability.
TEST_F(CapqueryMain, ScriptStatusNeverWrapsToSuccess) {
    const struct {
        int failures;
        int status;
    } cases[] = {{250, 254}, {251, 255}, {252, 255}, {253, 255}, {256, 255}, {1000, 255}};
    for (const auto &c : cases) {
        std::string input;
        for (int i = 0; i < c.failures; ++i) input += "hs\n";
        // A last request that succeeds shows that the script ran to its end and that a success
        // does not lower the status.
        input += "cols\n";
        const testkit::run_result result = run({"-S"}, {"TERM=qe-plain"}, input);
        EXPECT_TRUE(exited_with(result, c.status)) << c.failures << " failures";
        EXPECT_EQ(result.out, "80\n");
    }
}

// Standard input that cannot be read is no empty script: its message, and
// 4 plus the error number, as for a file that cannot be opened.
TEST_F(CapqueryMain, AScriptWhoseInputFailsFails) {
    const std::string capquery = testkit::program_path("capquery");
    const struct {
        const char *what;
        std::string program;
        std::vector<std::string> args;
        int error;
    } cases[] = {
        {"a directory", "/bin/sh", {"-c", "exec \"$0\" -S < \"$1\"", capquery, dir()}, EISDIR},
        {"a closed descriptor", "/bin/sh", {"-c", "exec \"$0\" -S <&-", capquery}, EBADF},
        {"a terminal that has hung up", testkit::tool_path("stdin_eio"), {capquery, "-S"}, EIO},
    };
    for (const auto &c : cases) {
        testkit::run_options options = db().options("capquery", {}, {"TERM=qe-plain"});
        options.program = c.program;
        options.args = c.args;
        const testkit::run_result result = testkit::run_program(options);
        EXPECT_TRUE(exited_with(result, 4 + c.error)) << c.what;
        EXPECT_EQ(result.out, "") << c.what;
        EXPECT_EQ(result.err, std::string("capquery: standard input: ") + strerror(c.error) + "\n")
            << c.what;
    }
}

// The write calls a run of capquery makes to standard output.
using testkit::counted_run;
// Counts standard output alone, so diagnostics do not add to the number.
counted_run count_writes(const testkit::run_options &options) {
    return testkit::run_counted(options, STDOUT_FILENO);
}

TEST_F(CapqueryMain, AScriptWritesWhenTheBufferIsFullNotForEveryString) {
    // Numbers, strings with and without parameters, the long name: 1,200
    // requests, and every byte through one buffer.
    std::string input;
    std::string expected;
    for (int i = 0; i < 200; ++i) {
        // The %i in cup adds one to both parameters, so "cup 0 7" must come out as row 1, column
        // 8.
        input += "cols\nbel\ncup " + std::to_string(i) + " 7\nlines\nel\nlongname\n";
        expected += "80\n\a\033[" + std::to_string(i + 1) + ";8H24\n\033[Kqe plain test terminal";
    }
    const counted_run piped =
        count_writes(db().options("capquery", {"-S"}, {"TERM=qe-plain"}, input));
    // Status 125 is taken to mean that the run could not be traced, so the test is skipped and not
    // failed.
    if (piped.result.exit_status == 125) GTEST_SKIP() << "no ptrace here";
    EXPECT_TRUE(exited_with(piped.result, 0)) << piped.result.err;
    EXPECT_EQ(piped.result.out, expected);
    EXPECT_EQ(piped.result.err, "");
    // A pipe's buffer holds 4096 bytes: one write for each, and the rest at
    // the exit. A flush for each string request would make 800.
    const long buffers = static_cast<long>(expected.size() / 4096 + 1);
    EXPECT_GE(piped.writes, 1);
    // The 200 rounds make 7892 bytes, so buffers is 7892 / 4096 + 1 = 2 and three writes are
    // allowed. One spare write leaves room for how stdio splits the output.
    EXPECT_LE(piped.writes, buffers + 1) << expected.size() << " bytes";

    // Typed at a terminal, each answer goes out before the next line is read:
    // one write for each of the three requests that print, none for the
    // boolean, none at the end.
    testkit::run_options typed = db().options("capquery", {"-S"}, {"TERM=qe-plain"});
    // Only standard input is a terminal here. Standard output is still buffered in full, so the
    // separate writes can come only from the flush before each read.
    typed.tty_stdin = true;
    typed.tty_input = "cols\nbel\nam\nlines\n\004";
    const counted_run interactive = count_writes(typed);
    if (interactive.result.exit_status == 125) GTEST_SKIP() << "no ptrace here";
    EXPECT_TRUE(exited_with(interactive.result, 0)) << interactive.result.err;
    EXPECT_EQ(interactive.result.out, "80\n\a24\n");
    // The flush before the read that meets the end of input has already sent the last answer, and
    // a flush with nothing buffered makes no write.
    EXPECT_EQ(interactive.writes, 3);
}

// The slash in $<30/> makes the delay mandatory, and npc says there is no pad character, so the
// library has to wait 30 milliseconds between <on> and <off>. A number still held in the buffer
// would reach the screen only after that wait.
TEST_F(CapqueryMain, AStringWhosePaddingIsAPauseGoesOutAfterWhatCameBefore) {
    // no_pad_char: the library pauses instead of sending pad characters, so
    // what stdio holds must be on its way first; the string still comes
    // out in request order.
    compile(
        "qe-nopad|qe test terminal without a pad character,\n"
        "\tnpc, cols#80, flash=<on>$<30/><off>, bel=^G,\n");
    const counted_run run = count_writes(
        db().options("capquery", {"-S"}, {"TERM=qe-nopad"}, "cols\nflash\nbel\ncols\n"));
    if (run.result.exit_status == 125) GTEST_SKIP() << "no ptrace here";
    EXPECT_TRUE(exited_with(run.result, 0)) << run.result.err;
    EXPECT_EQ(run.result.out, "80\n<on><off>\a80\n");
    // The number before the pause is flushed; the rest leaves at the exit,
    // however the library writes the string itself.
    EXPECT_GE(run.writes, 2);
    // The counterpart without a pause: a number, a string and a number on qe-plain stay in the
    // buffer together and leave in one write at the exit. It shows that the flush above belongs to
    // the pause and not to strings in general.
    const counted_run plain =
        count_writes(db().options("capquery", {"-S"}, {"TERM=qe-plain"}, "cols\nbel\ncols\n"));
    if (plain.result.exit_status == 125) GTEST_SKIP() << "no ptrace here";
    EXPECT_EQ(plain.writes, 1);
}

// If strings bypassed the buffer that holds the numbers, they would overtake them in a pipe. The
// requests are those of the write count test, but no tracing is needed, so the order is also
// checked where that test is skipped.
TEST_F(CapqueryMain, ScriptOutputKeepsRequestOrderThroughAPipe) {
    // printf output (numbers) and the library's output (strings) interleaved.
    std::string input;
    std::string expected;
    for (int i = 0; i < 200; ++i) {
        input += "cols\nbel\ncup " + std::to_string(i) + " 7\nlines\nel\nlongname\n";
        expected += "80\n\a\033[" + std::to_string(i + 1) + ";8H24\n\033[Kqe plain test terminal";
    }
    const testkit::run_result result = run({"-S"}, {"TERM=qe-plain"}, input);
    EXPECT_TRUE(exited_with(result, 0));
    EXPECT_EQ(result.out, expected);
}

}  // namespace

// capquery end to end: the command line, the start-up order, the invocation
// names and script mode.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "capquery_fixture.h"
#include "search_list.h"
#include "terminfo.h"

namespace {

using testkit::exited_with;
using testkit::run_case;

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

const char *const USAGE = "usage: capquery [-V] [-S] [-T term] capname\n";

class CapqueryMain : public testkit::capquery_run {
protected:
    void SetUp() override { compile(SOURCE); }
    void expect_rows(const std::vector<run_case> &rows) { testkit::expect_cases(db(), "capquery", rows); }
};

TEST_F(CapqueryMain, VersionIsTheLibrarysAndEndsAtOnce) {
    const std::string version = std::string(ti::library_version()) + "\n";
    expect_rows({
        {"no TERM, no operand", {"-V"}, {}, "", 0, version, ""},
        {"the operand is not looked at", {"-V", "cols"}, {"TERM=qe-plain"}, "", 0, version, ""},
        {"nor later options or the terminal", {"-S", "-V", "-x"}, {"TERM=no-such"}, "", 0, version, ""},
        {"nor -T before it", {"-T", "no-such", "-V"}, {}, "", 0, version, ""},
    });
}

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
    // and status 1; a generic one it refuses with status 0.
    expect_rows({
        {"hardcopy, a number", {"cols"}, {"TERM=qe-paper"}, "", 0, "66\n", ""},
        {"hardcopy, the init sequence", {"init"}, {"TERM=qe-paper"}, "", 0, "<paper>", ""},
        {"generic", {"cols"}, {"TERM=qe-generic"}, "", 3, "",
         "capquery: unknown terminal \"qe-generic\"\n" + testkit::searched_line("capquery", db(), {})},
    });
}

TEST_F(CapqueryMain, OptionErrorsGiveTheLibraryDiagnosticThenUsage) {
    const std::vector<std::vector<std::string>> cases = {
        {"-x", "cols"},
        {"-x", "-V"},  // an invalid option before -V wins
        {"cols", "-T"},  // -T without its argument
    };
    for (const auto &args : cases) {
        const testkit::run_result result = run(args, {"TERM=qe-plain"});
        EXPECT_TRUE(exited_with(result, 1)) << args[0];
        EXPECT_EQ(result.out, "");
        ASSERT_GT(result.err.size(), std::string(USAGE).size());
        EXPECT_EQ(result.err.substr(result.err.size() - std::string(USAGE).size()), USAGE);
        // getopt's own diagnostic, a whole line of its wording, comes first.
        EXPECT_EQ(result.err[result.err.size() - std::string(USAGE).size() - 1], '\n') << result.err;
    }
}

TEST_F(CapqueryMain, TheLastTerminalTypeWins) {
    expect_rows({
        {"the second -T", {"-T", "qe-plain", "-T", "qe-wide", "cols"}, {"TERM=qe-plain"}, "", 0, "132\n", ""},
        {"the second -T again", {"-T", "qe-wide", "-T", "qe-plain", "cols"}, {"TERM=qe-wide"}, "", 0, "80\n",
         ""},
        {"TERM alone", {"cols"}, {"TERM=qe-wide"}, "", 0, "132\n", ""},
        {"options after the operand are still options", {"cols", "-T", "qe-wide"}, {"TERM=qe-plain"}, "", 0,
         "132\n", ""},
    });
}

TEST_F(CapqueryMain, TheScreenSizeComesFromTheDescriptionWithT) {
    const std::vector<std::string> env = {"TERM=qe-plain", "COLUMNS=99", "LINES=33"};
    expect_rows({
        {"cols with -T", {"-T", "qe-plain", "cols"}, env, "", 0, "80\n", ""},
        {"lines with -T twice", {"-T", "qe-plain", "-T", "qe-plain", "lines"}, env, "", 0, "24\n", ""},
        {"cols from COLUMNS", {"cols"}, env, "", 0, "99\n", ""},
        {"lines from LINES", {"lines"}, env, "", 0, "33\n", ""},
    });
}

TEST_F(CapqueryMain, OnATerminalTheWindowSizeCountsUnlessT) {
    testkit::run_options options = db().options("capquery", {}, {"TERM=qe-plain"});
    options.tty_stdout = true;
    options.tty_size = {30, 100, 0, 0};
    options.args = {"cols"};
    testkit::run_result result = testkit::run_program(options);
    EXPECT_TRUE(exited_with(result, 0));
    EXPECT_EQ(result.tty, "100\r\n");  // the terminal's own newline conversion
    options.args = {"-T", "qe-plain", "cols"};
    result = testkit::run_program(options);
    EXPECT_TRUE(exited_with(result, 0));
    EXPECT_EQ(result.tty, "80\r\n");
}

TEST_F(CapqueryMain, InvocationNamesSelectTheSequences) {
    const struct {
        const char *name;
        std::vector<std::string> args;
        int status;
        std::string out;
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
    EXPECT_EQ(usage.err, "usage: cq [-V] [-S] [-T term] capname\n");
    const testkit::run_result unknown = run_as(link_named("reset"), {}, {"TERM=no-such"});
    EXPECT_TRUE(exited_with(unknown, 3));
    EXPECT_EQ(unknown.err, "reset: unknown terminal \"no-such\"\n" + testkit::searched_line("reset", db(), {}));
}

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
    const std::string long_line = "cols" + std::string(1019, ' ') + "lines" + std::string(476, ' ') + "\n";
    const std::string bell_tail = "cols" + std::string(1100, ' ') + "bel\n";
    const std::string unknown_tail = "cols" + std::string(1100, ' ') + "nosuch\n";
    const std::string just_fits = "cols" + std::string(1018, ' ') + "\n";
    std::string twenty_words = "u9";
    for (int i = 1; i <= 19; ++i) twenty_words += " " + std::to_string(i);
    const std::vector<std::string> S = {"-S"};
    const std::vector<std::string> plain = {"TERM=qe-plain"};
    expect_rows({
        {"empty input", S, plain, "", 0, "", ""},
        {"blank lines change nothing", S, plain, "cols\n\n   \nlines\n", 0, "80\n24\n", ""},
        {"white space of every kind", S, plain, "\t cols \r\n\f\v\n lines", 0, "80\n24\n", ""},
        {"a line that starts with NUL", S, plain, std::string("\0cols\nlines\n", 12), 0, "24\n", ""},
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
}

TEST_F(CapqueryMain, ScriptStatusNeverWrapsToSuccess) {
    const struct {
        int failures;
        int status;
    } cases[] = {{250, 254}, {251, 255}, {252, 255}, {253, 255}, {256, 255}, {1000, 255}};
    for (const auto &c : cases) {
        std::string input;
        for (int i = 0; i < c.failures; ++i) input += "hs\n";
        input += "cols\n";
        const testkit::run_result result = run({"-S"}, {"TERM=qe-plain"}, input);
        EXPECT_TRUE(exited_with(result, c.status)) << c.failures << " failures";
        EXPECT_EQ(result.out, "80\n");
    }
}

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

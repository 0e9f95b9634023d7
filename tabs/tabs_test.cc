// End to end: the built program with a clean environment, its terminal
// descriptions compiled from the source text below, standard output through
// a pipe and compared byte for byte.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fixture_db.h"
#include "run_program.h"
#include "tabs_usage.h"
#include "temp_dir.h"

namespace {

// tbc and hts are short and distinct so the expected bytes stay readable.
const char FIXTURES[] =
    "qe25|tab test terminal 25 columns,\n"
    "\tcols#25, tbc=\\E[3g, hts=\\EH,\n"
    "qe20|tab test terminal 20 columns,\n"
    "\tcols#20, tbc=\\E[3g, hts=\\EH,\n"
    "qe-nocols|tab test terminal without a width,\n"
    "\ttbc=\\E[3g, hts=\\EH,\n"
    "qe-cols0|tab test terminal of width 0,\n"
    "\tcols#0, tbc=\\E[3g, hts=\\EH,\n"
    "qe-parm|tab test terminal whose hts takes the column,\n"
    "\tcols#20, tbc=<clear>, hts=<%p1%d>,\n"
    "qe-notbc|tab test terminal that cannot clear stops,\n"
    "\tcols#25, hts=\\EH,\n"
    "qe-nohts|tab test terminal that cannot set stops,\n"
    "\tcols#25, tbc=\\E[3g,\n"
    "qe-none|tab test terminal with no tab control,\n"
    "\tcols#25,\n"
    "qe-tbc-cancelled|tab test terminal with tbc cancelled,\n"
    "\ttbc@, use=qe25,\n"
    "qe-hts-cancelled|tab test terminal with hts cancelled,\n"
    "\thts@, use=qe25,\n"
    "ansi+tabs|tab test default type,\n"
    "\tcols#12, tbc=<ansi-tbc>, hts=<ansi-hts>,\n";

const std::string TBC = "\x1b[3g";
const std::string HTS = "\x1bH";

std::string blanks(int n) { return std::string(static_cast<size_t>(n), ' '); }

class Tabs : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        database = new testkit::temp_dir();
        std::string error;
        compiled = testkit::compile_terminfo(database->path(), FIXTURES, &error);
        compile_error = error;
    }
    static void TearDownTestSuite() {
        delete database;
        database = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(compiled) << compile_error; }

    // Runs tabs with TERM (unset when null) and the fixture database.
    static testkit::run_result run(const std::vector<std::string> &args, const char *term,
                                   const std::string &argv0 = "tabs") {
        testkit::run_options options;
        options.program = testkit::program_path("tabs");
        options.argv0 = argv0;
        options.args = args;
        options.env = {"TERMINFO=" + database->path()};
        if (term != nullptr) options.env.push_back(std::string("TERM=") + term);
        return testkit::run_program(options);
    }

    static testkit::temp_dir *database;
    static bool compiled;
    static std::string compile_error;
};

testkit::temp_dir *Tabs::database = nullptr;
bool Tabs::compiled = false;
std::string Tabs::compile_error;

std::string describe(const std::vector<std::string> &args) {
    std::string result;
    for (const std::string &a : args) result += "[" + a + "]";
    return result.empty() ? "(no arguments)" : result;
}

void expect_run(const testkit::run_result &result, int status, const std::string &out,
                const std::string &err, const std::string &where) {
    ASSERT_TRUE(result.started) << where;
    EXPECT_EQ(result.term_signal, 0) << where << "\n" << result.err;
    EXPECT_EQ(result.exit_status, status) << where;
    EXPECT_EQ(result.out, out) << where;
    EXPECT_EQ(result.err, err) << where;
}

using testkit::TABS_USAGE;

TEST_F(Tabs, WorkedExampleListOnTwentyFiveColumns) {
    expect_run(run({"-d", "1,10,20"}, "qe25"), 0,
               TBC + "\r" + HTS + blanks(9) + HTS + blanks(10) + HTS + "\n" +
                   "tabs 1,10,20\n"
                   "----+----1----+----2----+\n"
                   "*--------*---------*-----\n"
                   "*\t*\t*\t+\n",
               "", "1,10,20 on qe25");
}

TEST_F(Tabs, WorkedExampleIntervalOnTwentyColumns) {
    expect_run(run({"-d", "-8"}, "qe20"), 0,
               TBC + "\r" + blanks(7) + HTS + blanks(8) + HTS + blanks(4) + "\n" +
                   "tabs 8\n"
                   "----+----1----+----2\n"
                   "-------*-------*----\n"
                   "\t*\t*\n",
               "", "-8 on qe20");
}

// The command lines of the list rules, each shown through -d -n on 25
// columns: the list line, then the expected stops as the ruler draws them.
TEST_F(Tabs, CommandLinesChooseTheList) {
    const std::string scale = "----+----1----+----2----+\n";
    const struct {
        std::vector<std::string> args;
        const char *list_line;
        const char *stop_line;
        const char *actual_line;
    } cases[] = {
        {{"1", "5", "9"}, "1,5,9", "*---*---*----------------", "*\t*\t*\t+"},
        {{"1 5", "9"}, "1,5,9", "*---*---*----------------", "*\t*\t*\t+"},
        {{" 1 , 5 , , 9 "}, "1,5,9", "*---*---*----------------", "*\t*\t*\t+"},
        {{"1,5", "-f"}, "1,7,11,15,19,23", "*-----*---*---*---*---*--", "*\t*\t*\t*\t*\t*\t+"},
        {{"1,5,", "-f", "9"}, "9", "--------*--------*-------", "\t*\t*"},
        {{"-f", "1,5"}, "1,5", "*---*--------------------", "*\t*\t+"},
        {{"5"}, "5", "----*----*----*----*----*", "\t*\t*\t*\t*\t*"},
        {{"-5"}, "5", "----*----*----*----*----*", "\t*\t*\t*\t*\t*"},
        {{"-8"}, "8", "-------*-------*-------*-", "\t*\t*\t*"},
        {{"-0"}, "0", "-------------------------", "\t+"},
        {{",5"}, ",5", "-------------------------", "\t+"},
        {{"1,+10,+10"}, "1,+10,+10", "*---------*---------*----", "*\t*\t*\t+"},
        {{"10,+5"}, "10,+5", "---------*----*----------", "\t*\t*\t+"},
        {{"1 +10"}, "1,+10", "*---------*--------------", "*\t*\t+"},
        {{"+m", "1,9"}, "1,9", "*-------*----------------", "*\t*\t+"},
        {{"-s"}, "1,10,55", "*--------*---------------", "*\t*"},
        {{"-u"}, "1,12,20,44", "*----------*-------*-----", "*\t*\t*"},
        {{"1,25"}, "1,25", "*-----------------------*", "*\t*\t+"},
        {{"30,40"}, "30,40", "-------------------------", ""},
        {{"1,99999999999"}, "1,99999999999", "*------------------------", "*"},
        {{"-99999999999"}, "99999999999", "-------------------------", ""},
    };
    for (const auto &c : cases) {
        std::vector<std::string> args = {"-dn"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        expect_run(run(args, "qe25"), 0,
                   std::string("tabs ") + c.list_line + "\n" + scale + c.stop_line + "\n" +
                       c.actual_line + "\n",
                   "", describe(args));
    }
}

TEST_F(Tabs, PredefinedPlOneListIsWiderThanTheScreen) {
    expect_run(run({"-p", "-d", "-n"}, "qe25"), 0,
               "tabs 1,5,9,13,17,21,25,29,33,37,41,45,49,53,57,61\n"
               "----+----1----+----2----+\n"
               "*---*---*---*---*---*---*\n"
               "*\t*\t*\t*\t*\t*\t*\n",
               "", "-p");
}

TEST_F(Tabs, ListErrorsAndUsage) {
    const struct {
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {{}, "tabs: no tab-list given\n"},
        {{"-d"}, "tabs: no tab-list given\n"},
        {{"-f", ""}, "tabs: no tab-list given\n"},
        {{"-f", "   "}, "tabs: no tab-list given\n"},
        {{"-8,"}, "tabs: trailing comma found '8,'\n"},
        {{"-8x"}, "tabs: unexpected character found 'x'\n"},
        {{"1,a"}, "tabs: unexpected character found 'a'\n"},
        {{"-n", "1,a"}, "tabs: unexpected character found 'a'\n"},
        {{"1", "+10"}, TABS_USAGE},
        {{"+m5"}, TABS_USAGE},
        {{"+x"}, TABS_USAGE},
        {{"-a"}, TABS_USAGE},
        {{"-a2"}, TABS_USAGE},
        {{"-c3"}, TABS_USAGE},
        {{"-h"}, TABS_USAGE},
        {{"--"}, TABS_USAGE},
        {{"-d", "-x", "1,5"}, TABS_USAGE},
    };
    for (const auto &c : cases) expect_run(run(c.args, "qe25"), 1, "", c.err, describe(c.args));
}

TEST_F(Tabs, UsageComesBeforeTheTerminalIsLoaded) {
    // No such type: the usage error ends the run before setupterm is reached.
    expect_run(run({"-h"}, "qe-no-such-type"), 1, "", TABS_USAGE, "-h on an unknown type");
}

TEST_F(Tabs, TypeOptionAndListOperands) {
    const std::string set_1_10 = TBC + "\r" + HTS + blanks(9) + HTS + "\n";
    // TERM names a terminal that would fail, so only -T can make these work.
    expect_run(run({"-T", "qe20", "1,10"}, "qe-none"), 0, set_1_10, "", "-T qe20 1,10");
    expect_run(run({"-Tqe20", "-d", "1,10"}, "qe-none"), 0,
               set_1_10 +
                   "tabs 1,10\n"
                   "----+----1----+----2\n"
                   "*--------*----------\n"
                   "*\t*\t+\n",
               "", "-Tqe20 -d 1,10");
    expect_run(run({"-8", "-n"}, "qe20"), 0, "", "", "-8 -n");
    expect_run(run({"-df"}, "qe25"), 0,
               TBC + "\r" + HTS + blanks(6) + HTS + blanks(4) + HTS + blanks(4) + HTS + blanks(4) +
                   HTS + blanks(4) + HTS + "\n" +
                   "tabs 1,7,11,15,19,23\n"
                   "----+----1----+----2----+\n"
                   "*-----*---*---*---*---*--\n"
                   "*\t*\t*\t*\t*\t*\t+\n",
               "", "-df");
}

TEST_F(Tabs, NoOpWritesNothingAndWithDebugOnlyTheRuler) {
    expect_run(run({"-n", "1,10,20"}, "qe25"), 0, "", "", "-n");
    expect_run(run({"-n", "-d", "1,10,20"}, "qe25"), 0,
               "tabs 1,10,20\n"
               "----+----1----+----2----+\n"
               "*--------*---------*-----\n"
               "*\t*\t*\t+\n",
               "", "-n -d");
}

TEST_F(Tabs, StopsNotIncreasingStillClear) {
    const std::string message = "tab-stops are not in increasing order\n";
    const struct {
        const char *argument;
        const char *list_text;
    } cases[] = {
        {"1,10,5", "1,10,5"},
        {"1,5,5", "1,5,5"},
        {"-5,,9", "5,,9"},  // a digit option keeps its empty field, a 0
        {"1,+0", "1,+0"},
        {"99999999999,99999999999", "99999999999,99999999999"},
    };
    for (const auto &c : cases) {
        const std::string list_line = std::string("tabs ") + c.list_text + "\n";
        expect_run(run({c.argument}, "qe25"), 0, TBC, message, c.argument);
        expect_run(run({"-n", c.argument}, "qe25"), 0, "", message, c.argument);
        expect_run(run({"-d", c.argument}, "qe25"), 0, TBC + list_line, message, c.argument);
        expect_run(run({"-dn", c.argument}, "qe25"), 0, list_line, message, c.argument);
    }
}

TEST_F(Tabs, ListsThatSetNoStops) {
    expect_run(run({"-0"}, "qe25"), 0, TBC + "\r\n", "", "-0");
    expect_run(run({",5"}, "qe25"), 0, TBC + "\r\n", "", ",5");
    // All beyond the width: blanks to the last column, no hts.
    expect_run(run({"30,40"}, "qe25"), 0, TBC + "\r" + blanks(24) + "\n", "", "30,40");
    expect_run(run({"-99999999999"}, "qe25"), 0, TBC + "\r" + blanks(24) + "\n", "",
               "a saturated interval");
    expect_run(run({"1,2147483647000"}, "qe25"), 0, TBC + "\r" + HTS + blanks(24) + "\n",
               "", "saturated stops");
}

TEST_F(Tabs, StopAtTheLastColumnIsSet) {
    expect_run(run({"1,25"}, "qe25"), 0, TBC + "\r" + HTS + blanks(24) + HTS + "\n", "", "1,25");
    expect_run(run({"24,26"}, "qe25"), 0, TBC + "\r" + blanks(23) + HTS + blanks(1) + "\n", "",
               "24,26");
}

TEST_F(Tabs, SetTabGetsTheColumnAsParameter) {
    expect_run(run({"3,12"}, "qe-parm"), 0, "<clear>\r  <3>" + blanks(9) + "<12>\n", "", "3,12");
}

TEST_F(Tabs, WidthFallsBackToEighty) {
    const std::string ruler =
        "tabs 1,80,81\n"
        "----+----1----+----2----+----3----+----4----+----5----+----6----+----7----+----8\n"
        "*" + std::string(78, '-') + "*\n"
        "*\t*\n";
    for (const char *term : {"qe-nocols", "qe-cols0"}) {
        expect_run(run({"-dn", "1,80,81"}, term), 0, ruler, "", term);
    }
    expect_run(run({"81"}, "qe-nocols"), 0, TBC + "\r" + blanks(79) + "\n", "", "81 on 80");
}

TEST_F(Tabs, DefaultTypeWhenTermIsUnset) {
    expect_run(run({"-d", "1,5"}, nullptr), 0,
               "<ansi-tbc>\r<ansi-hts>    <ansi-hts>\n"
               "tabs 1,5\n"
               "----+----1--\n"
               "*---*-------\n"
               "*\t*\t+\n",
               "", "TERM unset");
}

TEST_F(Tabs, EmptyTermIsATypeNameNotTheDefault) {
    const testkit::run_result result = run({"1,5"}, "");
    ASSERT_TRUE(result.started);
    EXPECT_NE(result.exit_status, 0);
    EXPECT_EQ(result.out, "");
    EXPECT_NE(result.err, "");
}

TEST_F(Tabs, TerminalsThatCannotClearOrSetStops) {
    const struct {
        const char *term;
        const char *what;
    } cases[] = {
        {"qe-notbc", "cannot reset tabs"},
        {"qe-tbc-cancelled", "cannot reset tabs"},
        {"qe-none", "cannot reset tabs"},
        {"qe-nohts", "cannot set tabs"},
        {"qe-hts-cancelled", "cannot set tabs"},
    };
    // The capability checks come before the list checks.
    const std::vector<std::vector<std::string>> command_lines = {
        {"1,10"}, {"-n", "-d", "1,10"}, {"1,a"}, {"-8,"}, {}, {"1,5,3"}};
    for (const auto &c : cases) {
        for (const auto &args : command_lines) {
            expect_run(run(args, c.term), 1, "",
                       std::string("tabs: terminal type '") + c.term + "' " + c.what + "\n",
                       std::string(c.term) + " " + describe(args));
        }
    }
    expect_run(run({"-Tqe-nohts", "1"}, "qe25"), 1, "",
               "tabs: terminal type 'qe-nohts' cannot set tabs\n", "-T overrides TERM");
}

TEST_F(Tabs, TypeOptionAsTheLastArgumentFallsBackToTerm) {
    // setupterm takes TERM itself, and the messages name it.
    expect_run(run({"1,10", "-T"}, "qe20"), 0, TBC + "\r" + HTS + blanks(9) + HTS + "\n", "",
               "-T last, TERM=qe20");
    expect_run(run({"1,10", "-T"}, "qe-nohts"), 1, "",
               "tabs: terminal type 'qe-nohts' cannot set tabs\n", "-T last, TERM=qe-nohts");
    expect_run(run({"-Tqe25", "1,10", "-T"}, "qe-notbc"), 1, "",
               "tabs: terminal type 'qe-notbc' cannot reset tabs\n", "-T last after -Tqe25");
}

TEST_F(Tabs, TypeOptionAsTheLastArgumentWithoutTerm) {
    // No name and no TERM: the library cannot load anything and ends the run
    // with its own diagnostic; nothing reaches the terminal.
    const testkit::run_result result = run({"1,10", "-T"}, nullptr);
    ASSERT_TRUE(result.started);
    EXPECT_EQ(result.term_signal, 0) << result.err;
    EXPECT_NE(result.exit_status, 0);
    EXPECT_EQ(result.out, "");
    EXPECT_NE(result.err, "");
    EXPECT_EQ(result.err.find("(null)"), std::string::npos) << result.err;
}

TEST_F(Tabs, UnknownTypeEndsThroughTheLibrary) {
    const testkit::run_result result = run({"1,10"}, "qe-no-such-type");
    ASSERT_TRUE(result.started);
    EXPECT_EQ(result.term_signal, 0) << result.err;
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_NE(result.err.find("qe-no-such-type"), std::string::npos) << result.err;
    // The library's diagnostic, not one of ours.
    EXPECT_EQ(result.err.find("tabs: "), std::string::npos) << result.err;
}

TEST_F(Tabs, MessagesUseArgvZeroAsInvoked) {
    testkit::temp_dir place;
    const std::string dir = place.path() + "/dir";
    ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
    ASSERT_EQ(symlink(testkit::program_path("tabs").c_str(), (dir + "/tabs").c_str()), 0);

    auto run_there = [&](const std::vector<std::string> &args, const char *term) {
        testkit::run_options options;
        options.program = "./dir/tabs";
        options.argv0 = "./dir/tabs";
        options.cwd = place.path();
        options.args = args;
        options.env = {"TERMINFO=" + database->path(), std::string("TERM=") + term};
        return testkit::run_program(options);
    };
    expect_run(run_there({}, "qe25"), 1, "", "./dir/tabs: no tab-list given\n", "no list");
    expect_run(run_there({"-8,"}, "qe25"), 1, "", "./dir/tabs: trailing comma found '8,'\n",
               "trailing comma");
    expect_run(run_there({"1,x"}, "qe25"), 1, "", "./dir/tabs: unexpected character found 'x'\n",
               "unexpected character");
    expect_run(run_there({"1"}, "qe-notbc"), 1, "",
               "./dir/tabs: terminal type 'qe-notbc' cannot reset tabs\n", "no tbc");
    expect_run(run_there({"1"}, "qe-nohts"), 1, "",
               "./dir/tabs: terminal type 'qe-nohts' cannot set tabs\n", "no hts");
    // The usage text names the program tabs whatever it was started as.
    expect_run(run_there({"-a"}, "qe25"), 1, "", TABS_USAGE, "usage");
    // The increasing-order message has no name in front.
    expect_run(run_there({"5,1"}, "qe25"), 0, TBC, "tab-stops are not in increasing order\n",
               "not increasing");

    expect_run(run({"1,x"}, "qe25", "settabs"), 1, "", "settabs: unexpected character found 'x'\n",
               "another name");
}

TEST_F(Tabs, LeavesTheTerminalLineSettingsAlone) {
    testkit::run_options options;
    options.program = testkit::program_path("tabs");
    options.args = {"1,10,20"};
    options.env = {"TERMINFO=" + database->path(), "TERM=qe25"};
    options.tty_stdout = true;
    options.tty_size = {24, 25, 0, 0};
    const termios before = options.tty_modes;
    const testkit::run_result result = testkit::run_program(options);
    ASSERT_TRUE(result.started);
    EXPECT_EQ(result.exit_status, 0) << result.err;
    ASSERT_TRUE(result.has_tty);
    // The pty turns the final newline into "\r\n".
    EXPECT_EQ(result.tty, TBC + "\r" + HTS + blanks(9) + HTS + blanks(10) + HTS + "\r\n");
    EXPECT_EQ(result.final_modes.c_iflag, before.c_iflag);
    EXPECT_EQ(result.final_modes.c_oflag, before.c_oflag);
    EXPECT_EQ(result.final_modes.c_cflag & ~CBAUD, before.c_cflag & ~CBAUD);
    EXPECT_EQ(result.final_modes.c_lflag, before.c_lflag);
    for (int i = 0; i < NCCS; ++i) EXPECT_EQ(result.final_modes.c_cc[i], before.c_cc[i]) << i;
}

}  // namespace

// End to end: the built program with a clean environment, its terminal
// descriptions compiled from the source text below, standard output through
// a pipe and compared byte for byte.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixture_db.h"
#include "run_case.h"
#include "search_list.h"
#include "run_program.h"
#include "tabs_usage.h"
#include "tmux_pane.h"

namespace {

using testkit::run_case;
using testkit::TABS_USAGE;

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
const std::vector<std::string> Q25 = {"TERM=qe25"};
const std::vector<std::string> Q20 = {"TERM=qe20"};

std::string blanks(int n) { return std::string(static_cast<size_t>(n), ' '); }

std::vector<std::string> term(const std::string &name) { return {"TERM=" + name}; }

std::string describe(const std::vector<std::string> &args) {
    std::string result;
    for (const std::string &a : args) result += "[" + a + "]";
    return result.empty() ? "(no arguments)" : result;
}

// Started as "tabs", the name its messages carry.
void as_tabs(testkit::run_options &options) { options.argv0 = "tabs"; }

class Tabs : public ::testing::Test {
protected:
    void expect_rows(const std::vector<run_case> &rows) { testkit::expect_cases(db_, "tabs", rows, as_tabs); }
    testkit::run_result run(const std::vector<std::string> &args, const std::vector<std::string> &env) {
        testkit::run_options options = db_.options("tabs", args, env);
        as_tabs(options);
        return testkit::run_program(options);
    }

    testkit::fixture_db db_{FIXTURES};
};

TEST_F(Tabs, WorkedExamples) {
    expect_rows({
        {"1,10,20 on qe25", {"-d", "1,10,20"}, Q25, "", 0,
         TBC + "\r" + HTS + blanks(9) + HTS + blanks(10) + HTS + "\n" +
             "tabs 1,10,20\n"
             "----+----1----+----2----+\n"
             "*--------*---------*-----\n"
             "*\t*\t*\t+\n",
         ""},
        {"-8 on qe20", {"-d", "-8"}, Q20, "", 0,
         TBC + "\r" + blanks(7) + HTS + blanks(8) + HTS + blanks(4) + "\n" +
             "tabs 8\n"
             "----+----1----+----2\n"
             "-------*-------*----\n"
             "\t*\t*\n",
         ""},
    });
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
    std::vector<run_case> rows;
    for (const auto &c : cases) {
        std::vector<std::string> args = {"-dn"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        rows.push_back({describe(args), args, Q25, "", 0,
                        std::string("tabs ") + c.list_line + "\n" + scale + c.stop_line + "\n" + c.actual_line +
                            "\n",
                        ""});
    }
    expect_rows(rows);
}

TEST_F(Tabs, PredefinedPlOneListIsWiderThanTheScreen) {
    expect_rows({{"-p", {"-p", "-d", "-n"}, Q25, "", 0,
                  "tabs 1,5,9,13,17,21,25,29,33,37,41,45,49,53,57,61\n"
                  "----+----1----+----2----+\n"
                  "*---*---*---*---*---*---*\n"
                  "*\t*\t*\t*\t*\t*\t*\n",
                  ""}});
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
    std::vector<run_case> rows;
    for (const auto &c : cases) rows.push_back({describe(c.args), c.args, Q25, "", 1, "", c.err});
    // No such type: the usage error ends the run before setupterm is reached.
    rows.push_back({"-h on an unknown type", {"-h"}, term("qe-no-such-type"), "", 1, "", TABS_USAGE});
    expect_rows(rows);
}

TEST_F(Tabs, TypeOptionAndListOperands) {
    const std::string set_1_10 = TBC + "\r" + HTS + blanks(9) + HTS + "\n";
    // TERM names a terminal that would fail, so only -T can make these work.
    const std::vector<std::string> none = term("qe-none");
    expect_rows({
        {"-T qe20 1,10", {"-T", "qe20", "1,10"}, none, "", 0, set_1_10, ""},
        {"-Tqe20 -d 1,10", {"-Tqe20", "-d", "1,10"}, none, "", 0,
         set_1_10 +
             "tabs 1,10\n"
             "----+----1----+----2\n"
             "*--------*----------\n"
             "*\t*\t+\n",
         ""},
        {"-8 -n", {"-8", "-n"}, Q20, "", 0, "", ""},
        {"-df", {"-df"}, Q25, "", 0,
         TBC + "\r" + HTS + blanks(6) + HTS + blanks(4) + HTS + blanks(4) + HTS + blanks(4) + HTS + blanks(4) +
             HTS + "\n" +
             "tabs 1,7,11,15,19,23\n"
             "----+----1----+----2----+\n"
             "*-----*---*---*---*---*--\n"
             "*\t*\t*\t*\t*\t*\t+\n",
         ""},
    });
}

TEST_F(Tabs, NoOpWritesNothingAndWithDebugOnlyTheRuler) {
    expect_rows({
        {"-n", {"-n", "1,10,20"}, Q25, "", 0, "", ""},
        {"-n -d", {"-n", "-d", "1,10,20"}, Q25, "", 0,
         "tabs 1,10,20\n"
         "----+----1----+----2----+\n"
         "*--------*---------*-----\n"
         "*\t*\t*\t+\n",
         ""},
    });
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
    std::vector<run_case> rows;
    for (const auto &c : cases) {
        const std::string list_line = std::string("tabs ") + c.list_text + "\n";
        rows.push_back({c.argument, {c.argument}, Q25, "", 0, TBC, message});
        rows.push_back({std::string("-n ") + c.argument, {"-n", c.argument}, Q25, "", 0, "", message});
        rows.push_back({std::string("-d ") + c.argument, {"-d", c.argument}, Q25, "", 0, TBC + list_line, message});
        rows.push_back({std::string("-dn ") + c.argument, {"-dn", c.argument}, Q25, "", 0, list_line, message});
    }
    expect_rows(rows);
}

TEST_F(Tabs, ListsThatSetNoStops) {
    expect_rows({
        {"-0", {"-0"}, Q25, "", 0, TBC + "\r\n", ""},
        {",5", {",5"}, Q25, "", 0, TBC + "\r\n", ""},
        // All beyond the width: blanks to the last column, no hts.
        {"30,40", {"30,40"}, Q25, "", 0, TBC + "\r" + blanks(24) + "\n", ""},
        {"a saturated interval", {"-99999999999"}, Q25, "", 0, TBC + "\r" + blanks(24) + "\n", ""},
        {"saturated stops", {"1,2147483647000"}, Q25, "", 0, TBC + "\r" + HTS + blanks(24) + "\n", ""},
    });
}

TEST_F(Tabs, StopAtTheLastColumnIsSet) {
    expect_rows({
        {"1,25", {"1,25"}, Q25, "", 0, TBC + "\r" + HTS + blanks(24) + HTS + "\n", ""},
        {"24,26", {"24,26"}, Q25, "", 0, TBC + "\r" + blanks(23) + HTS + blanks(1) + "\n", ""},
    });
}

TEST_F(Tabs, SetTabGetsTheColumnAsParameter) {
    expect_rows({{"3,12", {"3,12"}, term("qe-parm"), "", 0, "<clear>\r  <3>" + blanks(9) + "<12>\n", ""}});
}

TEST_F(Tabs, WidthFallsBackToEighty) {
    const std::string ruler =
        "tabs 1,80,81\n"
        "----+----1----+----2----+----3----+----4----+----5----+----6----+----7----+----8\n"
        "*" + std::string(78, '-') + "*\n"
        "*\t*\n";
    expect_rows({
        {"qe-nocols", {"-dn", "1,80,81"}, term("qe-nocols"), "", 0, ruler, ""},
        {"qe-cols0", {"-dn", "1,80,81"}, term("qe-cols0"), "", 0, ruler, ""},
        {"81 on 80", {"81"}, term("qe-nocols"), "", 0, TBC + "\r" + blanks(79) + "\n", ""},
    });
}

TEST_F(Tabs, DefaultTypeWhenTermIsUnset) {
    expect_rows({{"TERM unset", {"-d", "1,5"}, {}, "", 0,
                  "<ansi-tbc>\r<ansi-hts>    <ansi-hts>\n"
                  "tabs 1,5\n"
                  "----+----1--\n"
                  "*---*-------\n"
                  "*\t*\t+\n",
                  ""}});
}

TEST_F(Tabs, EmptyTermIsATypeNameNotTheDefault) {
    const testkit::run_result result = run({"1,5"}, {"TERM="});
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
    std::vector<run_case> rows;
    for (const auto &c : cases) {
        for (const auto &args : command_lines) {
            rows.push_back({std::string(c.term) + " " + describe(args), args, term(c.term), "", 1, "",
                            std::string("tabs: terminal type '") + c.term + "' " + c.what + "\n"});
        }
    }
    rows.push_back({"-T overrides TERM", {"-Tqe-nohts", "1"}, Q25, "", 1, "",
                    "tabs: terminal type 'qe-nohts' cannot set tabs\n"});
    expect_rows(rows);
}

TEST_F(Tabs, TypeOptionAsTheLastArgumentFallsBackToTerm) {
    // setupterm takes TERM itself, and the messages name it.
    expect_rows({
        {"-T last, TERM=qe20", {"1,10", "-T"}, Q20, "", 0, TBC + "\r" + HTS + blanks(9) + HTS + "\n", ""},
        {"-T last, TERM=qe-nohts", {"1,10", "-T"}, term("qe-nohts"), "", 1, "",
         "tabs: terminal type 'qe-nohts' cannot set tabs\n"},
        {"-T last after -Tqe25", {"-Tqe25", "1,10", "-T"}, term("qe-notbc"), "", 1, "",
         "tabs: terminal type 'qe-notbc' cannot reset tabs\n"},
    });
}

TEST_F(Tabs, TypeOptionAsTheLastArgumentWithoutTerm) {
    // No name and no TERM: the library cannot load anything and ends the run
    // with its own diagnostic; nothing reaches the terminal.
    const testkit::run_result result = run({"1,10", "-T"}, {});
    ASSERT_TRUE(result.started);
    EXPECT_EQ(result.term_signal, 0) << result.err;
    EXPECT_NE(result.exit_status, 0);
    EXPECT_EQ(result.out, "");
    EXPECT_NE(result.err, "");
    EXPECT_EQ(result.err.find("(null)"), std::string::npos) << result.err;
}

TEST_F(Tabs, AnUnknownTypeGetsOurMessageAndTheLocationsSearched) {
    const std::string tabs = testkit::program_path("tabs");
    // The library loads a hardcopy description but will not work with it.
    db_.add("qe-hardcopy|qe hardcopy test terminal,\n\thc, cols#40, tbc=<T>, hts=<H>,\n");
    const std::vector<std::string> elsewhere = {"TERM=qe-no-such-type", "HOME=" + db_.dir(),
                                                "TERMINFO_DIRS=" + db_.dir() + "/more"};
    testkit::expect_cases(
        db_, "tabs",
        {
            {"the type from TERM", {"1,10"}, term("qe-no-such-type"), "", 1, "",
             tabs + ": unknown terminal type 'qe-no-such-type'\n" + testkit::searched_line(tabs, db_, {})},
            {"every location in its order", {"1,10"}, elsewhere, "", 1, "",
             tabs + ": unknown terminal type 'qe-no-such-type'\n" + testkit::searched_line(tabs, db_, elsewhere)},
            // The name from outside never drives the terminal.
            {"a name with controls", {"-T", "x\033]2;t\a", "1,10"}, {}, "", 1, "",
             tabs + ": unknown terminal type 'x^[]2;t^G'\n" + testkit::searched_line(tabs, db_, {})},
            {"a hardcopy terminal", {"1,10"}, term("qe-hardcopy"), "", 1, "",
             tabs + ": terminal type 'qe-hardcopy' is a hardcopy terminal\n"},
        });
}

TEST_F(Tabs, MessagesUseArgvZeroAsInvoked) {
    const std::string dir = db_.dir() + "/dir";
    ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
    ASSERT_EQ(symlink(testkit::program_path("tabs").c_str(), (dir + "/tabs").c_str()), 0);
    const std::string place = db_.dir();
    testkit::expect_cases(
        db_, "tabs",
        {
            {"no list", {}, Q25, "", 1, "", "./dir/tabs: no tab-list given\n"},
            {"trailing comma", {"-8,"}, Q25, "", 1, "", "./dir/tabs: trailing comma found '8,'\n"},
            {"unexpected character", {"1,x"}, Q25, "", 1, "", "./dir/tabs: unexpected character found 'x'\n"},
            {"no tbc", {"1"}, term("qe-notbc"), "", 1, "", "./dir/tabs: terminal type 'qe-notbc' cannot reset tabs\n"},
            {"no hts", {"1"}, term("qe-nohts"), "", 1, "", "./dir/tabs: terminal type 'qe-nohts' cannot set tabs\n"},
            // The usage text names the program tabs whatever it was started as.
            {"usage", {"-a"}, Q25, "", 1, "", TABS_USAGE},
            // The increasing-order message has no name in front.
            {"not increasing", {"5,1"}, Q25, "", 0, TBC, "tab-stops are not in increasing order\n"},
        },
        [&](testkit::run_options &options) {
            options.program = "./dir/tabs";
            options.argv0 = "./dir/tabs";
            options.cwd = place;
        });
    testkit::expect_cases(db_, "tabs",
                          {{"another name", {"1,x"}, Q25, "", 1, "", "settabs: unexpected character found 'x'\n"}},
                          [](testkit::run_options &options) { options.argv0 = "settabs"; });
}

// tabs -8 >/dev/null 2>&1: neither output stream is a terminal, and the
// width is still the window's, from the controlling terminal; -T keeps the
// description's.
TEST_F(Tabs, BothStreamsRedirectedTheWidthIsTheControllingTerminals) {
    const struct {
        const char *what;
        std::vector<std::string> args;
        std::vector<std::string> env;
        bool controlling_terminal;
        size_t width;
    } cases[] = {
        {"the window's", {"-n", "-d", "1"}, Q25, true, 40},
        {"-T names the type", {"-n", "-d", "-T", "qe25", "1"}, {}, true, 25},
        {"COLUMNS of the user's", {"-n", "-d", "1"}, {"TERM=qe25", "COLUMNS=30"}, true, 30},
        {"no controlling terminal", {"-n", "-d", "1"}, Q25, false, 25},
    };
    for (const auto &c : cases) {
        testkit::run_options options = db_.options("tabs", c.args, c.env);
        options.tty_stdin = c.controlling_terminal;
        options.tty_size = {24, 40, 0, 0};
        const testkit::run_result result = testkit::run_program(options);
        ASSERT_TRUE(result.started);
        EXPECT_EQ(result.exit_status, 0) << c.what << ": " << result.err;
        // The list line, then the ruler line, as wide as the screen.
        const size_t ruler = result.out.find('\n') + 1;
        EXPECT_EQ(result.out.find('\n', ruler) - ruler, c.width) << c.what << ": " << result.out;
    }
}

// The same on a real terminal: with standard output through a pipe and
// standard error sent away, stops past the description's 25 columns are set
// in a 120-column window.
TEST_F(Tabs, BothStreamsRedirectedInAPaneTheStopsReachTheWindowsEdge) {
    testkit::pane_options options;
    options.columns = 120;
    options.rows = 10;
    testkit::tmux_pane pane(options);
    if (!pane.started() && !testkit::tmux_available()) GTEST_SKIP() << pane.why_not();
    ASSERT_TRUE(pane.started()) << pane.why_not();
    db_.add("qe-pane|tab test terminal for a tmux pane,\n\tcols#25, tbc=\\E[3g, hts=\\EH,\n");
    ASSERT_TRUE(pane.run_script("TERMINFO='" + db_.path() + "' TERM=qe-pane '" + testkit::program_path("tabs") +
                                "' 1,101,111 2>/dev/null | cat\nprintf 'a\\tb\\tc|'"))
        << testkit::join_rows(pane.screen());
    const std::vector<std::string> screen = pane.screen();
    ASSERT_GE(screen.size(), 2u);
    EXPECT_EQ(screen[1], "a" + blanks(99) + "b" + blanks(9) + "c|") << testkit::join_rows(screen);
    pane.release();
}

TEST_F(Tabs, LeavesTheTerminalLineSettingsAlone) {
    testkit::run_options options = db_.options("tabs", {"1,10,20"}, Q25);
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

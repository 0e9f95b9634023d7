// End to end: the built program with a clean environment, its terminal
// descriptions compiled from the source text below, standard output through
// a pipe and compared byte for byte.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "captured_output.h"
#include "command_line.h"
#include "fixture_db.h"
#include "library/help_request.h"
#include "library/preload_check.h"
#include "run_case.h"
#include "search_environment.h"
#include "searched_line.h"
#include "run_program.h"
#include "tab_list.h"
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
    "qe80|tab test terminal 80 columns,\n"
    "\tcols#80, use=qe25,\n"
    "qe-wide|tab test terminal 2600 columns,\n"
    "\tcols#2600, use=qe25,\n"
    "qe-40000|tab test terminal wider than 16-bit numbers hold,\n"
    "\tcols#40000, use=qe25,\n"
    "qe-100000|tab test terminal wider than any window,\n"
    "\tcols#100000, use=qe25,\n"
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
    void expect_rows(const std::vector<run_case> &rows) {
        testkit::expect_cases(db_, "tabs", rows, as_tabs);
    }
    testkit::run_result run(const std::vector<std::string> &args,
                            const std::vector<std::string> &env) {
        testkit::run_options options = db_.options("tabs", args, env);
        as_tabs(options);
        return testkit::run_program(options);
    }

    testkit::fixture_db db_{FIXTURES};
};

TEST_F(Tabs, WorkedExamples) {
    // -8 on 20 columns: the set step and the ruler after the list line.
    const std::string set_1_9_17 =
        TBC + "\r" + HTS + blanks(8) + HTS + blanks(8) + HTS + blanks(3) + "\n";
    const std::string ruler_1_9_17 =
        "----+----1----+----2\n"
        "*-------*-------*---\n"
        "*\t*\t*\n";
    // clang-format off
    expect_rows({
        {"1,10,20 on qe25", {"-d", "1,10,20"}, Q25, "", 0,
         TBC + "\r" + HTS + blanks(9) + HTS + blanks(10) + HTS + "\n" +
             "tabs 1,10,20\n"
             "----+----1----+----2----+\n"
             "*--------*---------*-----\n"
             "*\t*\t*\t+\n",
         ""},
        // -8 is the standard interval, stops at 1, 9, 17 (25 lies past the
        // width, so the actual line has no "+").
        {"-8 on qe20", {"-d", "-8"}, Q20, "", 0, set_1_9_17 + "tabs 8\n" + ruler_1_9_17, ""},
        // The same stops as the explicit list, which keeps its columns.
        {"1,9,17,25 on qe20", {"-d", "1,9,17,25"}, Q20, "", 0, set_1_9_17 + "tabs 1,9,17,25\n" + ruler_1_9_17, ""},
    });
    // clang-format on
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
        // clang-format off
    } cases[] = {
        {{"1", "5", "9"}, "1,5,9", "*---*---*----------------", "*\t*\t*\t+"},
        {{"1,5", "-f"}, "1,7,11,15,19,23", "*-----*---*---*---*---*--", "*\t*\t*\t*\t*\t*\t+"},
        {{"1,5,", "-f", "9"}, "9", "*--------*--------*------", "*\t*\t*"},
        {{"-f", "1,5"}, "1,5", "*---*--------------------", "*\t*\t+"},
        {{"5"}, "5", "*----*----*----*----*----", "*\t*\t*\t*\t*"},
        {{"-5"}, "5", "*----*----*----*----*----", "*\t*\t*\t*\t*"},
        {{"-8"}, "8", "*-------*-------*-------*", "*\t*\t*\t*"},
        {{"-12"}, "12", "*-----------*-----------*", "*\t*\t*"},
        {{"-24"}, "24", "*-----------------------*", "*\t*"},
        {{"-1"}, "1", "*************************", "*\t*\t*\t*\t*\t*\t*\t*\t*\t*\t*\t*\t*\t*\t*\t*\t*\t*\t*\t*\t*\t*\t*\t*\t*"},
        {{"-a"}, "1,10,16,36,72", "*--------*-----*---------", "*\t*\t*"},
        {{"-a2"}, "1,10,16,40,72", "*--------*-----*---------", "*\t*\t*"},
        {{"-c"}, "1,8,12,16,20,55", "*------*---*---*---*-----", "*\t*\t*\t*\t*"},
        {{"-c2"}, "1,6,10,14,49", "*----*---*---*-----------", "*\t*\t*\t*"},
        {{"-c3"}, "1,6,10,14,18,22,26,30,34,38,42,46,50,54,58,62,67", "*----*---*---*---*---*---",
         "*\t*\t*\t*\t*\t*"},
        {{"1,5", "-c2"}, "1,6,10,14,49", "*----*---*---*-----------", "*\t*\t*\t*"},
        {{"-c2", "1,5"}, "1,5", "*---*--------------------", "*\t*\t+"},
        {{"-a2", "-8"}, "8", "*-------*-------*-------*", "*\t*\t*\t*"},
        {{"-0"}, "0", "-------------------------", "\t+"},
        // A leading empty field is skipped; a trailing comma of an operand
        // is dropped. How operands join into the list is the parser's
        // (command_line_test.cc): one list of several here shows the whole way.
        {{",5"}, ",5", "----*--------------------", "\t*\t+"},
        {{",5,10"}, ",5,10", "----*----*---------------", "\t*\t*\t+"},
        {{"1,10,"}, "1,10", "*--------*---------------", "*\t*\t+"},
        {{"1,+10,+10"}, "1,+10,+10", "*---------*---------*----", "*\t*\t*\t+"},
        {{"10,+5"}, "10,+5", "---------*----*----------", "\t*\t*\t+"},
        {{"1 +10"}, "1,+10", "*---------*--------------", "*\t*\t+"},
        {{"+m", "1,9"}, "1,9", "*-------*----------------", "*\t*\t+"},
        {{"-s"}, "1,10,55", "*--------*---------------", "*\t*"},
        {{"-u"}, "1,12,20,44", "*----------*-------*-----", "*\t*\t*"},
        {{"1,25"}, "1,25", "*-----------------------*", "*\t*\t+"},
        {{"30,40"}, "30,40", "-------------------------", ""},
        {{"1,99999999999"}, "1,99999999999", "*------------------------", "*"},
        {{"-99999999999"}, "99999999999", "*------------------------", "*"},
    };
    // clang-format on
    std::vector<run_case> rows;
    for (const auto &c : cases) {
        std::vector<std::string> args = {"-dn"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        rows.push_back({describe(args), args, Q25, "", 0,
                        std::string("tabs ") + c.list_line + "\n" + scale + c.stop_line + "\n" +
                            c.actual_line + "\n",
                        ""});
    }
    expect_rows(rows);
}

TEST_F(Tabs, PredefinedPlOneListIsWiderThanTheScreen) {
    expect_rows({{"-p",
                  {"-p", "-d", "-n"},
                  Q25,
                  "",
                  0,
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
        {{"-a3"}, TABS_USAGE},
        {{"-c1"}, TABS_USAGE},
        {{"-c4"}, TABS_USAGE},
        {{"--help", "1,5"}, TABS_USAGE},
        {{"-d", "--version"}, TABS_USAGE},
        {{"-h"}, TABS_USAGE},
        {{"--"}, TABS_USAGE},
        {{"-d", "-x", "1,5"}, TABS_USAGE},
    };
    std::vector<run_case> rows;
    for (const auto &c : cases) rows.push_back({describe(c.args), c.args, Q25, "", 1, "", c.err});
    // No such type: the usage error ends the run before setupterm is reached.
    rows.push_back(
        {"-h on an unknown type", {"-h"}, term("qe-no-such-type"), "", 1, "", TABS_USAGE});
    expect_rows(rows);
}

TEST_F(Tabs, TypeOptionAndListOperands) {
    const std::string set_1_10 = TBC + "\r" + HTS + blanks(9) + HTS + "\n";
    // TERM names a terminal that would fail, so only -T can make these work.
    const std::vector<std::string> none = term("qe-none");
    // clang-format off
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
    // clang-format on
}

// The walk that sets `columns` on a screen of `width`, and the ruler's stop
// line: what a list of those columns must send.
std::string walk_of(const std::vector<int> &columns, int width) {
    std::string sent = "\r";
    int at = 1;
    for (int column : columns) {
        for (; at < std::min(column, width); ++at) sent += ' ';
        if (column > width) break;
        sent += HTS;
    }
    return sent + "\n";
}

std::string stop_line_of(const std::vector<int> &columns, int width) {
    std::string line(static_cast<size_t>(width), '-');
    for (int column : columns) {
        if (column <= width) line[static_cast<size_t>(column - 1)] = '*';
    }
    return line;
}

// The assembler and COBOL formats once only printed the usage text. Each
// sets the columns of the standard's table; the digit belongs to the
// letter, and the ruler of -d shows the list.
TEST_F(Tabs, AssemblerAndCobolFormats) {
    const std::string scale =
        "----+----1----+----2----+----3----+----4----+----5----+----6----+----7----+----8\n";
    const struct {
        std::vector<std::string> args;
        const char *list;
        std::vector<int> columns;
        const char *actual;
        // clang-format off
    } cases[] = {
        {{"-a"}, "1,10,16,36,72", {1, 10, 16, 36, 72}, "*\t*\t*\t*\t*\t+"},
        {{"-a2"}, "1,10,16,40,72", {1, 10, 16, 40, 72}, "*\t*\t*\t*\t*\t+"},
        {{"-c"}, "1,8,12,16,20,55", {1, 8, 12, 16, 20, 55}, "*\t*\t*\t*\t*\t*\t+"},
        {{"-c2"}, "1,6,10,14,49", {1, 6, 10, 14, 49}, "*\t*\t*\t*\t*\t+"},
        {{"-c3"}, "1,6,10,14,18,22,26,30,34,38,42,46,50,54,58,62,67",
         {1, 6, 10, 14, 18, 22, 26, 30, 34, 38, 42, 46, 50, 54, 58, 62, 67},
         "*\t*\t*\t*\t*\t*\t*\t*\t*\t*\t*\t*\t*\t*\t*\t*\t*\t+"},
        // Grouped with other letters; the last list chosen wins.
        {{"-da2"}, "1,10,16,40,72", {1, 10, 16, 40, 72}, "*\t*\t*\t*\t*\t+"},
        {{"-c3", "-c2"}, "1,6,10,14,49", {1, 6, 10, 14, 49}, "*\t*\t*\t*\t*\t+"},
        {{"-f", "-a"}, "1,10,16,36,72", {1, 10, 16, 36, 72}, "*\t*\t*\t*\t*\t+"},
        {{"-a", "1,5"}, "1,5", {1, 5}, "*\t*\t+"},
    };
    // clang-format on
    std::vector<run_case> rows;
    for (const auto &c : cases) {
        std::vector<std::string> args = c.args;
        args.insert(args.begin(), "-d");
        rows.push_back({describe(args), args, term("qe80"), "", 0,
                        TBC + walk_of(c.columns, 80) + "tabs " + c.list + "\n" + scale +
                            stop_line_of(c.columns, 80) + "\n" + c.actual + "\n",
                        ""});
    }
    expect_rows(rows);
}

// Past column 710 the ruler's marks once became DEL, C1 codes and, from
// column 2010, NUL, BEL, ESC and LF: bytes that drive the terminal, and an
// LF that split the scale. Every byte of the ruler is printable now.
TEST_F(Tabs, RulerOnAWideScreenIsPrintable) {
    const testkit::run_result result = run({"-dn", "1"}, term("qe-wide"));
    ASSERT_TRUE(testkit::exited_with(result, 0));
    EXPECT_EQ(result.err, "");
    std::vector<std::string> lines;
    for (size_t start = 0, end; (end = result.out.find('\n', start)) != std::string::npos;
         start = end + 1) {
        lines.push_back(result.out.substr(start, end - start));
    }
    ASSERT_EQ(lines.size(), 4u) << result.out.size();
    EXPECT_EQ(lines[0], "tabs 1");
    ASSERT_EQ(lines[1].size(), 2600u);
    ASSERT_EQ(lines[2], std::string(2600, '*'));
    for (size_t i = 0; i < lines[1].size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(lines[1][i]);
        ASSERT_TRUE(c >= '!' && c <= '~') << "column " << i + 1 << ": byte " << static_cast<int>(c);
    }
    // The marks of before, where they were printable, stay.
    EXPECT_EQ(lines[1].substr(80, 20), "----+----9----+----A");
    EXPECT_EQ(lines[1].substr(690, 20), "----+----}----+----~");
    EXPECT_EQ(lines[1].substr(710, 10), "----+----1");
}

// Operands were joined by copying the whole list for each one: quadratic.
// A hundred thousand of them make one list, read in order.
TEST_F(Tabs, ManyOperandsMakeOneList) {
    std::vector<std::string> args;
    for (int n = 1; n <= 100000; ++n) args.push_back(std::to_string(n));
    std::string expected = TBC + "\r" + HTS;
    for (int n = 2; n <= 25; ++n) expected += " " + HTS;
    expect_rows({{"1 2 ... 100000", args, Q25, "", 0, expected + "\n", ""}});
}

// --help names every option the parser accepts and the list forms, on one
// text that is not the usage text of an error.
TEST_F(Tabs, HelpNamesEveryOption) {
    const testkit::run_result result = run({"--help"}, Q25);
    ASSERT_TRUE(testkit::exited_with(result, 0));
    const std::string &help = result.out;
    EXPECT_NE(help, TABS_USAGE);
    EXPECT_EQ(help.rfind("Usage: tabs ", 0), 0u) << help;
    for (const char *option : {"-0", "-N", "-a", "-a2", "-c", "-c2", "-c3", "-d", "-f", "-n", "-p",
                               "-s", "-u", "-T name", "+m", "--help", "--version"}) {
        EXPECT_NE(help.find(std::string("\n  ") + option + " "), std::string::npos)
            << option << "\n"
            << help;
    }
    for (const char *text : {"1,+10,+10", "tabstop-list", "1, N+1, 2N+1", "1,10,16,36,72",
                             "1,10,16,40,72", "1,8,12,16,20,55", "1,6,10,14,49"}) {
        EXPECT_NE(help.find(text), std::string::npos) << text;
    }
    // Every line fits an 80-column terminal.
    size_t start = 0;
    for (size_t end; (end = help.find('\n', start)) != std::string::npos; start = end + 1) {
        EXPECT_LE(end - start, 79u) << help.substr(start, end - start);
    }
}

// --help and --version alone answer on standard output with status 0, even
// where no description loads; with anything else they are usage errors,
// whose text stays as it was.
TEST_F(Tabs, HelpAndVersion) {
    // The help text as a plain run writes it (checked above).
    const std::string help = run({"--help"}, Q25).out;
    ASSERT_NE(help, "");
    const std::string version = testkit::captured_output(qe::write_version);
    ASSERT_NE(version.find("qeterm "), std::string::npos) << version;
    expect_rows({
        {"--help", {"--help"}, Q25, "", 0, help, ""},
        {"--version", {"--version"}, Q25, "", 0, version, ""},
        {"--help, unknown type", {"--help"}, term("qe-no-such-type"), "", 0, help, ""},
        {"--version, TERM unset", {"--version"}, {}, "", 0, version, ""},
        {"--help twice", {"--help", "--help"}, Q25, "", 1, "", TABS_USAGE},
        {"-h", {"-h"}, Q25, "", 1, "", TABS_USAGE},
        {"--helpx", {"--helpx"}, Q25, "", 1, "", TABS_USAGE},
    });
}

// Names from outside (the program's name, the list, the terminal type)
// reach the terminal only in visible form: "\e]2;X\a" would set the title.
TEST_F(Tabs, MessagesShowControlCharactersVisibly) {
    const std::string title = "\x1b]2;X\x07";
    // clang-format off
    expect_rows({
        {"list with ESC", {"1," + title}, Q25, "", 1, "", "tabs: unexpected character found '^['\n"},
        {"list with CSI", {"1,\x9b" "2J"}, Q25, "", 1, "", "tabs: unexpected character found 'M-^['\n"},
        {"digit list with ESC and comma", {"-8" + title + ","}, Q25, "", 1, "",
         "tabs: trailing comma found '8^[]2;X^G,'\n"},
    });
    // clang-format on
    // A description that loads under a name with controls in it: the file
    // of qe-none copied to that name.
    const std::string name = "x" + title;
    FILE *entry = fopen((db_.path() + "/q/qe-none").c_str(), "rb");
    ASSERT_NE(entry, nullptr);
    std::string bytes;
    for (int c; (c = getc(entry)) != EOF;) bytes.push_back(static_cast<char>(c));
    fclose(entry);
    db_.write_file("terminfo/x/" + name, bytes);
    // clang-format off
    expect_rows({
        {"type with ESC, TERM", {"1"}, term(name), "", 1, "", "tabs: terminal type 'x^[]2;X^G' cannot reset tabs\n"},
        {"type with ESC, -T", {"-T", name, "1"}, Q25, "", 1, "",
         "tabs: terminal type 'x^[]2;X^G' cannot reset tabs\n"},
    });
    // clang-format on
    testkit::expect_cases(db_, "tabs",
                          {{"argv[0] with ESC",
                            {"1,x"},
                            Q25,
                            "",
                            1,
                            "",
                            "tabs^[]2;X^G: unexpected character found 'x'\n"}},
                          [&](testkit::run_options &options) { options.argv0 = "tabs" + title; });
}

TEST_F(Tabs, NoOpWritesNothingAndWithDebugOnlyTheRuler) {
    // clang-format off
    expect_rows({
        {"-n", {"-n", "1,10,20"}, Q25, "", 0, "", ""},
        {"-n -d", {"-n", "-d", "1,10,20"}, Q25, "", 0,
         "tabs 1,10,20\n"
         "----+----1----+----2----+\n"
         "*--------*---------*-----\n"
         "*\t*\t*\t+\n",
         ""},
    });
    // clang-format on
}

// A list that does not increase once cleared every stop and exited 0: a
// typo wiped the terminal's stops. It is a failed list now, found before
// anything is sent: the message, status 1, nothing on the terminal.
TEST_F(Tabs, StopsNotIncreasingChangeNothing) {
    const std::string message = "tab-stops are not in increasing order\n";
    const char *const arguments[] = {"1,10,5", "1,5,5", "-5,,9", "1,+0", "99999999999,99999999999",
                                     "5,1"};
    std::vector<run_case> rows;
    for (const char *argument : arguments) {
        for (const char *options : {"", "-n", "-d", "-dn"}) {
            std::vector<std::string> args = {argument};
            if (options[0] != '\0') args.insert(args.begin(), options);
            rows.push_back({describe(args), args, Q25, "", 1, "", message});
        }
    }
    // Joined operands are checked as one list.
    rows.push_back({"1 10 5", {"1", "10", "5"}, Q25, "", 1, "", message});
    expect_rows(rows);
}

// A list that began at column 0 cleared every stop and set none: "0,10"
// wiped the terminal's stops. Column 0 is no column: the list fails before
// anything is sent. A lone 0 still clears every stop (below).
TEST_F(Tabs, AListBeginningAtColumnZeroFails) {
    const std::string message =
        "tabs: a tab-stop list cannot begin at column 0: columns count from 1 (a lone 0 clears "
        "every stop)\n";
    std::vector<run_case> rows;
    for (const char *argument : {"0,10", "-0,10", " +0,10", "00,5", ",0,10"}) {
        for (const char *options : {"", "-n", "-d"}) {
            std::vector<std::string> args = {argument};
            if (options[0] != '\0') args.insert(args.begin(), options);
            rows.push_back({describe(args), args, Q25, "", 1, "", message});
        }
    }
    rows.push_back({"0 10", {"0", "10"}, Q25, "", 1, "", message});
    expect_rows(rows);
}

TEST_F(Tabs, ListsThatSetNoStops) {
    // clang-format off
    expect_rows({
        {"-0", {"-0"}, Q25, "", 0, TBC + "\r\n", ""},
        // All beyond the width: blanks to the last column, no hts.
        {"30,40", {"30,40"}, Q25, "", 0, TBC + "\r" + blanks(24) + "\n", ""},
        // An interval starts at column 1: the next stop lies past any screen.
        {"a saturated interval", {"-99999999999"}, Q25, "", 0, TBC + "\r" + HTS + blanks(24) + "\n", ""},
        {"saturated stops", {"1,2147483647000"}, Q25, "", 0, TBC + "\r" + HTS + blanks(24) + "\n", ""},
    });
    // clang-format on
}

TEST_F(Tabs, StopAtTheLastColumnIsSet) {
    expect_rows({
        {"1,25", {"1,25"}, Q25, "", 0, TBC + "\r" + HTS + blanks(24) + HTS + "\n", ""},
        {"24,26", {"24,26"}, Q25, "", 0, TBC + "\r" + blanks(23) + HTS + blanks(1) + "\n", ""},
    });
}

TEST_F(Tabs, SetTabGetsTheColumnAsParameter) {
    expect_rows(
        {{"3,12", {"3,12"}, term("qe-parm"), "", 0, "<clear>\r  <3>" + blanks(9) + "<12>\n", ""}});
}

TEST_F(Tabs, WidthFallsBackToEighty) {
    const std::string ruler =
        "tabs 1,80,81\n"
        "----+----1----+----2----+----3----+----4----+----5----+----6----+----7----+----8\n"
        "*" +
        std::string(78, '-') +
        "*\n"
        "*\t*\n";
    // clang-format off
    expect_rows({
        {"qe-nocols", {"-dn", "1,80,81"}, term("qe-nocols"), "", 0, ruler, ""},
        {"qe-cols0", {"-dn", "1,80,81"}, term("qe-cols0"), "", 0, ruler, ""},
        {"80,81 on 80", {"80,81"}, term("qe-nocols"), "", 0, TBC + "\r" + blanks(79) + HTS + "\n", ""},
    });
    // clang-format on
}

TEST_F(Tabs, DefaultTypeWhenTermIsUnset) {
    expect_rows({{"TERM unset",
                  {"-d", "1,5"},
                  {},
                  "",
                  0,
                  "<ansi-tbc>\r<ansi-hts>    <ansi-hts>\n"
                  "tabs 1,5\n"
                  "----+----1--\n"
                  "*---*-------\n"
                  "*\t*\t+\n",
                  ""}});
}

// A base database has no ansi+tabs: with TERM unset, its two ECMA-48
// controls are built in, and the width is COLUMNS, the window's, or 80.
// Only the default falls back: a type the user names must load.
TEST(TabsWithoutTheDefaultType, UseTheBuiltInControls) {
    {
        // The system list only (the build's), searched as the programs search.
        const testkit::search_environment system_only;
        const std::vector<qe::judged_file> files = qe::judge_description_files("ansi+tabs");
        if (!files.empty())
            GTEST_SKIP() << "this system's database holds ansi+tabs: " << files[0].path;
    }
    const testkit::fixture_db db(
        "qe25|tab test terminal 25 columns,\n\tcols#25, tbc=\\E[3g, hts=\\EH,\n");
    // clang-format off
    testkit::expect_cases(db, "tabs", {
        {"TERM unset", {"-d", "1,5"}, {"COLUMNS=12"}, "", 0,
         TBC + "\r" + HTS + blanks(4) + HTS + "\n"
         "tabs 1,5\n"
         "----+----1--\n"
         "*---*-------\n"
         "*\t*\t+\n", ""},
        {"TERM unset, -8 on 80 columns", {"-8"}, {}, "", 0,
         TBC + "\r" + HTS + blanks(8) + HTS + blanks(8) + HTS + blanks(8) + HTS + blanks(8) + HTS +
             blanks(8) + HTS + blanks(8) + HTS + blanks(8) + HTS + blanks(8) + HTS + blanks(8) + HTS +
             blanks(7) + "\n", ""},
        {"TERM unset, a bad list", {"1,a"}, {}, "", 1, "", "tabs: unexpected character found 'a'\n"},
        {"-T ansi+tabs must load", {"-T", "ansi+tabs", "1,5"}, {}, "", 1, "",
         "tabs: unknown terminal type 'ansi+tabs'\n" + testkit::searched_line("tabs", db, {})},
        {"TERM=ansi+tabs must load", {"1,5"}, {"TERM=ansi+tabs"}, "", 1, "",
         "tabs: unknown terminal type 'ansi+tabs'\n" + testkit::searched_line("tabs", db, {})},
    }, as_tabs);
    // clang-format on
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
        // clang-format off
    } cases[] = {
        {"qe-notbc", "cannot reset tabs"},
        {"qe-tbc-cancelled", "cannot reset tabs"},
        {"qe-none", "cannot reset tabs"},
        {"qe-nohts", "cannot set tabs"},
        {"qe-hts-cancelled", "cannot set tabs"},
    };
    // clang-format on
    // The capability checks come before the list checks.
    const std::vector<std::vector<std::string>> command_lines = {
        {"1,10"}, {"-n", "-d", "1,10"}, {"1,a"}, {"-8,"}, {}, {"1,5,3"}};
    std::vector<run_case> rows;
    for (const auto &c : cases) {
        for (const auto &args : command_lines) {
            rows.push_back({std::string(c.term) + " " + describe(args), args, term(c.term), "", 1,
                            "",
                            std::string("tabs: terminal type '") + c.term + "' " + c.what + "\n"});
        }
    }
    rows.push_back({"-T overrides TERM",
                    {"-Tqe-nohts", "1"},
                    Q25,
                    "",
                    1,
                    "",
                    "tabs: terminal type 'qe-nohts' cannot set tabs\n"});
    expect_rows(rows);
}

TEST_F(Tabs, TypeOptionAsTheLastArgumentFallsBackToTerm) {
    // setupterm takes TERM itself, and the messages name it.
    // clang-format off
    expect_rows({
        {"-T last, TERM=qe20", {"1,10", "-T"}, Q20, "", 0, TBC + "\r" + HTS + blanks(9) + HTS + "\n", ""},
        {"-T last, TERM=qe-nohts", {"1,10", "-T"}, term("qe-nohts"), "", 1, "",
         "tabs: terminal type 'qe-nohts' cannot set tabs\n"},
        {"-T last after -Tqe25", {"-Tqe25", "1,10", "-T"}, term("qe-notbc"), "", 1, "",
         "tabs: terminal type 'qe-notbc' cannot reset tabs\n"},
    });
    // clang-format on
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
    // Started by its full path, it names itself "tabs", as the others do.
    const std::string tabs = "tabs";
    // The library loads a hardcopy description but will not work with it.
    db_.add("qe-hardcopy|qe hardcopy test terminal,\n\thc, cols#40, tbc=<T>, hts=<H>,\n");
    const std::vector<std::string> elsewhere = {"TERM=qe-no-such-type", "HOME=" + db_.dir(),
                                                "TERMINFO_DIRS=" + db_.dir() + "/more"};
    testkit::expect_cases(db_, "tabs",
                          // clang-format off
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
    // clang-format on
}

// The messages of the list checks and of a terminal without tab control
// begin with argv[0] as given; tabs' other messages with its name.
TEST_F(Tabs, MessagesUseArgvZeroAsInvoked) {
    const std::string dir = db_.dir() + "/dir";
    ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
    ASSERT_EQ(symlink(testkit::program_path("tabs").c_str(), (dir + "/tabs").c_str()), 0);
    const std::string place = db_.dir();
    testkit::expect_cases(
        db_, "tabs",
        // clang-format off
        {
            {"no list", {}, Q25, "", 1, "", "./dir/tabs: no tab-list given\n"},
            {"trailing comma", {"-8,"}, Q25, "", 1, "", "./dir/tabs: trailing comma found '8,'\n"},
            {"unexpected character", {"1,x"}, Q25, "", 1, "", "./dir/tabs: unexpected character found 'x'\n"},
            {"no tbc", {"1"}, term("qe-notbc"), "", 1, "", "./dir/tabs: terminal type 'qe-notbc' cannot reset tabs\n"},
            {"no hts", {"1"}, term("qe-nohts"), "", 1, "", "./dir/tabs: terminal type 'qe-nohts' cannot set tabs\n"},
            // The usage text names the program tabs whatever it was started as.
            {"usage", {"-a3"}, Q25, "", 1, "", TABS_USAGE},
            // The increasing-order message has no name in front.
            {"not increasing", {"5,1"}, Q25, "", 1, "", "tab-stops are not in increasing order\n"},
            // The other messages name the program as the other programs do:
            // the last component of argv[0].
            {"unknown type", {"-T", "qe-no-such", "1"}, Q25, "", 1, "",
             "tabs: unknown terminal type 'qe-no-such'\n" + testkit::searched_line("tabs", db_, Q25)},
            {"column 0", {"0,5"}, Q25, "", 1, "",
             std::string("tabs: ") + tabs::ZERO_FIRST_STOP_MESSAGE + "\n"},
        },
        // clang-format on
        [&](testkit::run_options &options) {
            options.program = "./dir/tabs";
            options.argv0 = "./dir/tabs";
            options.cwd = place;
        });
    testkit::expect_cases(
        db_, "tabs",
        {{"another name", {"1,x"}, Q25, "", 1, "", "settabs: unexpected character found 'x'\n"}},
        [](testkit::run_options &options) { options.argv0 = "settabs"; });
}

// The width is the library's: the window's when the terminal reports one,
// the description's otherwise. On a 30-column window a 20-column
// description still gets its stops up to column 30; a window that reports
// no width (0) leaves the description's 20.
TEST_F(Tabs, WidthIsTheWindows) {
    const struct {
        unsigned short columns;
        std::string expected;
        // clang-format off
    } cases[] = {
        {30, TBC + "\r" + HTS + blanks(8) + HTS + blanks(8) + HTS + blanks(8) + HTS + blanks(5) + "\r\n"},
        {12, TBC + "\r" + HTS + blanks(8) + HTS + blanks(3) + "\r\n"},
        {0, TBC + "\r" + HTS + blanks(8) + HTS + blanks(8) + HTS + blanks(3) + "\r\n"},
    };
    // clang-format on
    for (const auto &c : cases) {
        testkit::run_options options = db_.options("tabs", {"1,9,17,25,33"}, Q20);
        as_tabs(options);
        options.tty_stdout = true;
        options.tty_size = {24, c.columns, 0, 0};
        const testkit::run_result result = testkit::run_program(options);
        ASSERT_TRUE(testkit::exited_with(result, 0)) << c.columns;
        EXPECT_EQ(result.tty, c.expected) << c.columns;
    }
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

// Widths past 32767 are read whole, from the description or COLUMNS, and
// the widest screen is MAX_SCREEN_WIDTH: the ruler is as wide as that.
TEST_F(Tabs, WidthsPastSixteenBitsAreReadWholeUpToTheWidest) {
    const struct {
        const char *what;
        std::vector<std::string> env;
        size_t width;
    } cases[] = {
        {"cols#40000", {"TERM=qe-40000"}, 40000},
        {"cols#100000", {"TERM=qe-100000"}, 65535},
        {"COLUMNS=40000", {"TERM=qe25", "COLUMNS=40000"}, 40000},
        {"COLUMNS=1000000", {"TERM=qe25", "COLUMNS=1000000"}, 65535},
        {"COLUMNS=1000000 and no TERM", {"COLUMNS=1000000"}, 65535},
    };
    for (const auto &c : cases) {
        const testkit::run_result result = db_.run("tabs", {"-n", "-d", "8"}, c.env);
        EXPECT_TRUE(testkit::exited_with(result, 0)) << c.what << ": " << result.err;
        // The list line, then the ruler line, as wide as the screen.
        const size_t ruler = result.out.find('\n') + 1;
        EXPECT_EQ(result.out.find('\n', ruler) - ruler, c.width) << c.what;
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
    REQUIRE_PANE(pane);
    db_.add("qe-pane|tab test terminal for a tmux pane,\n\tcols#25, tbc=\\E[3g, hts=\\EH,\n");
    ASSERT_TRUE(pane.run_script("TERMINFO='" + db_.path() + "' TERM=qe-pane '" +
                                testkit::program_path("tabs") +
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

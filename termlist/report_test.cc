// termlist -u and -U, end to end, over source files written by the tests.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixture_db.h"
#include "run_case.h"
#include "run_program.h"

namespace {

using testkit::run_case;
using testkit::run_result;

// The source files sit in the directory of an empty fixture database.
class Reports : public ::testing::Test {
protected:
    run_result termlist(const std::vector<std::string> &args, const std::string &cwd = "") const {
        testkit::run_options options = tmp.options("termlist", args);
        options.cwd = cwd;
        return testkit::run_program(options);
    }
    void expect_rows(const std::vector<run_case> &rows) const { testkit::expect_cases(tmp, "termlist", rows); }

    testkit::fixture_db tmp;
};

struct report_case {
    const char *what;
    const char *source;
    const char *uses;   // -u output
    const char *users;  // -U output
};

const report_case CASES[] = {
    {"a uses b", "a|the a,\n\tam, use=b,\nb|the b,\n\tcols#80,\n", "a: b\n", "b: a\n"},
    {"an alias as written, first names for -U",
     "x|xa|the x,\n\tam,\ny|the y,\n\tuse=xa,\n", "y: xa\n", "x: y\n"},
    {"two references in order; three users in list order",
     "p|uses two,\n\tuse=q, use=r,\nq|q,\n\tam,\nr|r,\n\tam,\ns|s,\n\tuse=q,\nt|t,\n\tuse=q,\n",
     "p: q r\ns: q\nt: q\n", "q: p s t\nr: p\n"},
    {"a user naming one entry twice stands twice",
     "e|ee|the e,\n\tam,\nu|u,\n\tuse=e, use=ee,\n", "u: e ee\n", "e: u u\n"},
    {"references to entries not in the file",
     "lonely|refers away,\n\tuse=elsewhere,\n", "lonely: elsewhere\n", ""},
    {"no references", "a|x,\n\tam,\nb|y,\n\tcols#80,\n", "", ""},
    {"an empty file", "", "", ""},
    {"comments only", "# nothing here\n\n", "", ""},
};

TEST_F(Reports, EveryCaseByteForByte) {
    std::vector<run_case> rows;
    for (const report_case &c : CASES) {
        const std::string file = tmp.write_file(std::to_string(rows.size()) + ".ti", c.source);
        rows.push_back({std::string("-u, ") + c.what, {"-u", file}, {}, "", 0, c.uses, ""});
        rows.push_back({std::string("-U, ") + c.what, {"-U", file}, {}, "", 0, c.users, ""});
    }
    expect_rows(rows);
}

TEST_F(Reports, BothOptionsGiveTheUsesOfTheLastFile) {
    const std::string one = tmp.write_file("one.ti", "a|a,\n\tuse=b,\nb|b,\n\tam,\n");
    const std::string two = tmp.write_file("two.ti", "c|c,\n\tuse=d,\nd|d,\n\tam,\n");
    expect_rows({
        {"-U then -u", {"-U", one, "-u", two}, {}, "", 0, "c: d\n", ""},
        {"-u then -U", {"-u", one, "-U", two}, {}, "", 0, "c: d\n", ""},
    });
    // "-uU two" reads "U" as -u's file, then "two" is an operand.
    run_result odd = termlist({"-uU", two}, tmp.dir());
    EXPECT_EQ(odd.exit_status, 1);
    EXPECT_EQ(odd.err, "termlist: can't open U\n");
}

TEST_F(Reports, OperandsAndListingOptionsHaveNoEffect) {
    const std::string file = tmp.write_file("s.ti", "a|a,\n\tuse=b,\nb|b,\n\tam,\n");
    expect_rows({{"-a -h and operands", {"-a", "-h", "-U", file, "/nonexistent", tmp.dir()}, {}, "", 0,
                  "b: a\n", ""},
                 {"-l and -w", {"-l", "-w", "-u", file, "xterm"}, {}, "", 0, "a: b\n", ""}});
}

TEST_F(Reports, MissingOrUnreadableSourceFile) {
    const std::string missing = tmp.dir() + "/missing.ti";
    std::vector<run_case> rows;
    for (const char *option : {"-u", "-U"}) {
        rows.push_back({std::string(option) + " missing", {option, missing}, {}, "", 1, "",
                        "termlist: can't open " + missing + "\n"});
        // A directory opens for reading but holds no text: refused the same way.
        rows.push_back({std::string(option) + " a directory", {option, tmp.dir()}, {}, "", 1, "",
                        "termlist: can't open " + tmp.dir() + "\n"});
    }
    expect_rows(rows);
}

TEST_F(Reports, TheSourceReaderReportsFaultsAndTheReportGoesOn) {
    std::string file = tmp.write_file("faulty.ti",
                                      "a|a,\n\tuse=b,\n"
                                      "b|b,\n\tcols#eighty,\n"  // a bad number: b is dropped
                                      "c|c,\n\tuse=a, mystery,\n");
    run_result r = termlist({"-U", file}, tmp.dir());
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_EQ(r.out, "a: c\n");
    EXPECT_NE(r.err.find(file + ":4: error: "), std::string::npos) << r.err;
    // Relative names are what the messages show.
    run_result relative = termlist({"-u", "faulty.ti"}, tmp.dir());
    EXPECT_EQ(relative.exit_status, 0);
    EXPECT_EQ(relative.out, "a: b\nc: a\n");
    EXPECT_EQ(relative.err.rfind("faulty.ti:", 0), 0u) << relative.err;
}

// A use= name is shown as written, but a C1 control in it (the raw byte
// 9B or its UTF-8 form C2 9B: CSI) is shown, not sent; so is one in the
// name of the source file, in every message about it.
TEST_F(Reports, C1ControlsAreShownNotSent) {
    const std::string source = "a|the a,\n\tuse=b\x9b" "2J, use=c\xc2\x9b" "2J, use=d\xc3\xa9,\n"
                               "b\x9b" "2J|refused name,\n\tam,\n";
    const std::string file = tmp.write_file("src.ti", source);
    const std::string named = tmp.write_file("csi\x9b" "2J\xc2\x9b" "2J.ti", source);
    const std::string shown = tmp.dir() + "/csiM-^[2JM-^[2J.ti";
    const std::string refused = ":3: error: malformed name 'b\\2332J'\n";
    const std::string missing = tmp.dir() + "/gone\x9b" "2J.ti";
    expect_rows({
        {"-u", {"-u", file}, {}, "", 0, "a: bM-^[2J cM-^[2J d\xc3\xa9\n", file + refused},
        {"-U: no entry bears those names", {"-U", file}, {}, "", 0, "", file + refused},
        {"the file's name in the reader's messages", {"-u", named}, {}, "", 0, "a: bM-^[2J cM-^[2J d\xc3\xa9\n",
         shown + refused},
        {"a file that cannot be opened", {"-U", missing}, {}, "", 1, "",
         "termlist: can't open " + tmp.dir() + "/goneM-^[2J.ti\n"},
    });
}

TEST_F(Reports, VerbosityLevelReachesTheSourceReader) {
    std::string file = tmp.write_file("s.ti", "a|a,\n\tuse=b,\nb|b,\n\tam,\n");
    run_result quiet = termlist({"-u", file});
    EXPECT_EQ(quiet.err, "");
    for (const std::vector<std::string> &args :
         {std::vector<std::string>{"-v", "-u", file}, {"-1", "-u", file}, {"-3", "-v", "-u", file}}) {
        run_result traced = termlist(args);
        EXPECT_EQ(traced.exit_status, 0);
        EXPECT_EQ(traced.out, "a: b\n");
        EXPECT_NE(traced.err.find(file + ":1: trace: "), std::string::npos) << traced.err;
        // Level 1 shows entries but not single capabilities.
        EXPECT_EQ(traced.err.find(file + ":2: trace: "), std::string::npos) << traced.err;
    }
    run_result deeper = termlist({"-2", "-u", file});
    EXPECT_NE(deeper.err.find(file + ":2: trace: "), std::string::npos) << deeper.err;
}

}  // namespace

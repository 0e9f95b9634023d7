// termlist -u and -U, end to end, over source files written by the tests.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run_program.h"
#include "temp_dir.h"

namespace {

using testkit::run_result;

run_result termlist(const std::vector<std::string> &args, const std::string &cwd = "") {
    testkit::run_options options;
    options.program = testkit::program_path("termlist");
    options.args = args;
    options.cwd = cwd;
    return testkit::run_program(options);
}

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

TEST(Reports, EveryCaseByteForByte) {
    testkit::temp_dir tmp;
    for (const report_case &c : CASES) {
        std::string file = tmp.write_file("source.ti", c.source);
        run_result uses = termlist({"-u", file});
        EXPECT_EQ(uses.exit_status, 0) << c.what;
        EXPECT_EQ(uses.out, c.uses) << c.what;
        EXPECT_EQ(uses.err, "") << c.what;
        run_result users = termlist({"-U", file});
        EXPECT_EQ(users.exit_status, 0) << c.what;
        EXPECT_EQ(users.out, c.users) << c.what;
        EXPECT_EQ(users.err, "") << c.what;
    }
}

TEST(Reports, BothOptionsGiveTheUsesOfTheLastFile) {
    testkit::temp_dir tmp;
    std::string one = tmp.write_file("one.ti", "a|a,\n\tuse=b,\nb|b,\n\tam,\n");
    std::string two = tmp.write_file("two.ti", "c|c,\n\tuse=d,\nd|d,\n\tam,\n");
    for (const std::vector<std::string> &args :
         {std::vector<std::string>{"-U", one, "-u", two}, {"-u", one, "-U", two}}) {
        run_result r = termlist(args);
        EXPECT_EQ(r.exit_status, 0);
        EXPECT_EQ(r.out, "c: d\n") << args[0];
    }
    // "-uU two" reads "U" as -u's file, then "two" is an operand.
    run_result odd = termlist({"-uU", two}, tmp.path());
    EXPECT_EQ(odd.exit_status, 1);
    EXPECT_EQ(odd.err, "termlist: can't open U\n");
}

TEST(Reports, OperandsAndListingOptionsHaveNoEffect) {
    testkit::temp_dir tmp;
    std::string file = tmp.write_file("s.ti", "a|a,\n\tuse=b,\nb|b,\n\tam,\n");
    run_result r = termlist({"-a", "-h", "-U", file, "/nonexistent", tmp.path()});
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_EQ(r.out, "b: a\n");
    EXPECT_EQ(r.err, "");
}

TEST(Reports, MissingOrUnreadableSourceFile) {
    testkit::temp_dir tmp;
    for (const char *option : {"-u", "-U"}) {
        run_result missing = termlist({option, tmp.path() + "/missing.ti"});
        EXPECT_EQ(missing.exit_status, 1);
        EXPECT_EQ(missing.out, "");
        EXPECT_EQ(missing.err, "termlist: can't open " + tmp.path() + "/missing.ti\n");
        // A directory opens for reading but holds no text: refused the same way.
        run_result dir = termlist({option, tmp.path()});
        EXPECT_EQ(dir.exit_status, 1);
        EXPECT_EQ(dir.out, "");
        EXPECT_EQ(dir.err, "termlist: can't open " + tmp.path() + "\n");
    }
}

TEST(Reports, TheSourceReaderReportsFaultsAndTheReportGoesOn) {
    testkit::temp_dir tmp;
    std::string file = tmp.write_file("faulty.ti",
                                      "a|a,\n\tuse=b,\n"
                                      "b|b,\n\tcols#eighty,\n"  // a bad number: b is dropped
                                      "c|c,\n\tuse=a, mystery,\n");
    run_result r = termlist({"-U", file}, tmp.path());
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_EQ(r.out, "a: c\n");
    EXPECT_NE(r.err.find(file + ":4: error: "), std::string::npos) << r.err;
    // Relative names are what the messages show.
    run_result relative = termlist({"-u", "faulty.ti"}, tmp.path());
    EXPECT_EQ(relative.exit_status, 0);
    EXPECT_EQ(relative.out, "a: b\nc: a\n");
    EXPECT_EQ(relative.err.rfind("faulty.ti:", 0), 0u) << relative.err;
}

TEST(Reports, VerbosityLevelReachesTheSourceReader) {
    testkit::temp_dir tmp;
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

// termlist -u and -U, end to end, over source files written by the tests.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "captured_output.h"
#include "fixture_db.h"
#include "run_case.h"
#include "run_program.h"
#include "source/source_reader.h"
#include "use_report.h"

namespace {

using testkit::expect_result;
using testkit::run_case;
using testkit::run_result;

// The source files sit in the directory of an empty fixture database.
class Reports : public ::testing::Test {
protected:
    // Runs the program once and hands back the raw result, for checks on part of the output that a
    // table row, which states the whole text, cannot express.
    run_result termlist(const std::vector<std::string> &args, const std::string &cwd = "") const {
        testkit::run_options options = tmp.options("termlist", args);
        options.cwd = cwd;
        return testkit::run_program(options);
    }
    // In the rows of this file the fields are a label, the arguments, two fields left empty, then
    // the exit status, standard output and standard error expected.
    void expect_rows(const std::vector<run_case> &rows) const {
        testkit::expect_cases(tmp, "termlist", rows);
    }

    // Each test gets a fixture object of its own, so tests may reuse a file name such as s.ti
    // without seeing each other's text.
    testkit::fixture_db tmp;
};

// One source text with the complete output of both reports. -u prints a reference as the source
// writes it, while -U heads its line with the first name of the entry referred to: with x|xa and a
// use=xa in y, the lines are "y: xa" and "x: y".
struct report_case {
    const char *what;
    const char *source;
    const char *uses;   // -u output
    const char *users;  // -U output
};

// clang-format off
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
// clang-format on

TEST_F(Reports, EveryCaseByteForByte) {
    std::vector<run_case> rows;
    for (const report_case &c : CASES) {
        // Two rows are added per source, so the files are named 0.ti, 2.ti, 4.ti and so on; the
        // name only has to be unique within the test.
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
    EXPECT_EQ(odd.err, "termlist: can't open U: No such file or directory\n");
}

// -a, -h and operands change nothing in a report; -l and -w, which would
// ask for another one, are a usage error.
TEST_F(Reports, OperandsAndListingOptionsHaveNoEffect) {
    const std::string file = tmp.write_file("s.ti", "a|a,\n\tuse=b,\nb|b,\n\tam,\n");
    expect_rows({{"-a -h and operands",
                  {"-a", "-h", "-U", file, "/nonexistent", tmp.dir()},
                  {},
                  "",
                  0,
                  "b: a\n",
                  ""}});
    const std::vector<std::string> refused[] = {{"-l", "-w", "-u", file, "xterm"},
                                                {"-U", file, "-w", "xterm"}};
    for (const std::vector<std::string> &args : refused) {
        const run_result r = termlist(args);
        EXPECT_EQ(r.exit_status, 1) << args[0];
        EXPECT_EQ(r.out, "") << args[0];
        EXPECT_EQ(r.err.rfind("termlist: -u and -U cannot be combined with -l or -w\nusage: ", 0),
                  0u)
            << r.err;
    }
}

TEST_F(Reports, MissingOrUnreadableSourceFile) {
    const std::string missing = tmp.dir() + "/missing.ti";
    std::vector<run_case> rows;
    for (const char *option : {"-u", "-U"}) {
        rows.push_back({std::string(option) + " missing",
                        {option, missing},
                        {},
                        "",
                        1,
                        "",
                        "termlist: can't open " + missing + ": No such file or directory\n"});
        // A directory opens for reading but holds no text: refused the same way.
        rows.push_back({std::string(option) + " a directory",
                        {option, tmp.dir()},
                        {},
                        "",
                        1,
                        "",
                        "termlist: can't open " + tmp.dir() + ": Is a directory\n"});
    }
    expect_rows(rows);
}

TEST_F(Reports, TheSourceReaderReportsFaultsAndTheReportGoesOn) {
    std::string file = tmp.write_file("faulty.ti",
                                      "a|a,\n\tuse=b,\n"
                                      "b|b,\n\tcols#eighty,\n"  // a bad number: b is dropped
                                      "c|c,\n\tuse=a, mystery,\n");
    // The report is written, but an entry is missing from it: status 1.
    run_result r = termlist({"-U", file}, tmp.dir());
    EXPECT_EQ(r.exit_status, 1);
    // c's reference to a is listed. a's reference to b is not, because the dropped b leaves no
    // entry to head a line.
    EXPECT_EQ(r.out, "a: c\n");
    // Searched for anywhere in the output, since the reader may report other things about this
    // file too.
    EXPECT_NE(r.err.find(file + ":4: error: "), std::string::npos) << r.err;
    // Relative names are what the messages show.
    run_result relative = termlist({"-u", "faulty.ti"}, tmp.dir());
    EXPECT_EQ(relative.exit_status, 1);
    // The uses report prints references as written, so "a: b" stands although b itself was
    // dropped.
    EXPECT_EQ(relative.out, "a: b\nc: a\n");
    // rfind with position 0 is a prefix test: the first message must begin with the relative name,
    // not with a full path.
    EXPECT_EQ(relative.err.rfind("faulty.ti:", 0), 0u) << relative.err;
}

TEST_F(Reports, ErrorsOfTheReaderFailTheRunWarningsDoNot) {
    const std::string warned =
        tmp.write_file("warned.ti", "a|a,\n\tuse=b, mystery, is1=\\q,\nb|b,\n\tam\n");
    // Neither line starts with white space, so each is taken as the start of an entry and gets its
    // own error; no entry is left to report.
    const std::string text =
        tmp.write_file("passwd", "root:x:0:0:root:/root:/bin/sh\nbin:x:1:1::/:/bin/false\n");
    // Octal 777 is 511, more than one byte can hold, so b is dropped. -u still prints a's
    // reference to it, while -U has no entry to list it under.
    const std::string unterminated =
        tmp.write_file("half.ti", "a|a,\n\tuse=b,\nb|b,\n\tis1=\\777,\n");
    std::vector<run_case> rows;
    for (const char *option : {"-u", "-U"}) {
        // The letter after the dash selects which report's output the rows below expect.
        const bool uses = option[1] == 'u';
        rows.push_back({std::string(option) + ", warnings only",
                        {option, warned},
                        {},
                        "",
                        0,
                        uses ? "a: b\n" : "b: a\n",
                        warned + ":2: warning: unknown capability 'mystery', stored as extended\n" +
                            warned + ":2: warning: unknown escape '\\q', kept as 'q'\n" + warned +
                            ":4: warning: missing separator at the end of the entry\n"});
        rows.push_back({std::string(option) + ", a file that is no source",
                        {option, text},
                        {},
                        "",
                        1,
                        "",
                        text + ":1: error: malformed name 'root:x:0:0:root:/root:/bin/sh'\n" +
                            text + ":2: error: malformed name 'bin:x:1:1::/:/bin/false'\n"});
        rows.push_back({std::string(option) + ", an entry dropped",
                        {option, unterminated},
                        {},
                        "",
                        1,
                        uses ? "a: b\n" : "",
                        unterminated + ":4: error: octal escape \\777 out of range\n"});
    }
    expect_rows(rows);
}

TEST_F(Reports, SourcesThatCannotBeReadWholeFailTheRun) {
    // A file over the size bound (sparse: it takes no room) is refused
    // unread; /proc/self/mem opens but every read fails.
    const std::string large = tmp.write_file("large.ti", "a|a,\n\tuse=b,\n");
    // One byte over the bound. The text at the start is a valid entry with a reference, so the
    // empty output expected below also shows that nothing was parsed before the refusal.
    ASSERT_EQ(truncate(large.c_str(), static_cast<off_t>(qe::MAX_SOURCE_SIZE) + 1), 0);
    for (const char *option : {"-u", "-U"}) {
        run_result over = termlist({option, large});
        expect_result(over, std::string(option) + " over the bound", 1, "",
                      large + ": error: larger than 256 MiB; not read\n");
        // The second half runs only where this file exists and may be read, so the test still
        // passes on systems without it.
        if (access("/proc/self/mem", R_OK) != 0) continue;
        run_result mem = termlist({option, "/proc/self/mem"});
        EXPECT_EQ(mem.exit_status, 1) << option;
        EXPECT_EQ(mem.out, "");
        // Only the prefix is compared, because the reason that follows it is the system's own
        // error text.
        EXPECT_EQ(mem.err.rfind("/proc/self/mem: error: read failed: ", 0), 0u) << mem.err;
    }
}

// A pipe has the bound a file has: of a source larger than it, -u and -U
// read no further than the bound (and a read's worth), and what they leave
// unread is still in the pipe for the next reader.
TEST_F(Reports, APipeIsReadNoFurtherThanTheBound) {
    constexpr long long SENT = 300000000;  // past the 256 MiB bound
    for (const char *option : {"-u", "-U"}) {
        testkit::run_options options;
        options.program = "/bin/sh";
        options.args = {"-c",
                        "head -c " + std::to_string(SENT) + " /dev/zero | { \"$0\" " + option +
                            " /dev/stdin >/dev/null 2>&1; echo \"status $?\"; wc -c; }",
                        testkit::program_path("termlist")};
        options.env = {"PATH=/usr/bin:/bin"};
        const run_result r = testkit::run_program(options);
        ASSERT_TRUE(testkit::exited_with(r, 0)) << r.err;
        ASSERT_EQ(r.out.rfind("status 1\n", 0), 0u) << option << ": " << r.out;
        const long long left = std::stoll(r.out.substr(9));
        EXPECT_GE(SENT - left, static_cast<long long>(qe::MAX_SOURCE_SIZE)) << option;
        EXPECT_LE(SENT - left, static_cast<long long>(qe::MAX_SOURCE_SIZE) + (1 << 20)) << option;
    }
}

// Sources of many entries: the program's reports, read as a stream, are
// those of the reports over the whole list in memory.
TEST_F(Reports, StreamedReportsMatchTheReportsOfTheWholeList) {
    std::string text;
    for (int i = 0; i < 5000; ++i) {
        const std::string name = "g" + std::to_string(i);
        text += name + "|" + name + "-a|shared" + std::to_string(i % 97) + ",\n\tam, cols#80,";
        if (i > 0) text += " use=g" + std::to_string(i - 1) + "-a,";
        if (i % 3 == 0)
            text +=
                " use=g" + std::to_string(i / 2) + ", use=shared" + std::to_string(i % 89) + ",";
        if (i % 7 == 0) text += " use=g" + std::to_string(i) + ", use=nowhere,";
        text += "\n";
    }
    const std::string file = tmp.write_file("many.ti", text);
    qe::free_source_entries();
    ASSERT_EQ(qe::read_source_text("t.ti", text.data(), text.size(), {}).errors, 0);
    const std::string uses =
        testkit::captured_output([](FILE *out) { termlist::report_uses(qe::_qe_head, out); });
    const std::string users =
        testkit::captured_output([](FILE *out) { termlist::report_users(qe::_qe_head, out); });
    qe::free_source_entries();
    ASSERT_FALSE(uses.empty());
    ASSERT_FALSE(users.empty());
    expect_rows({
        {"-u", {"-u", file}, {}, "", 0, uses, ""},
        {"-U", {"-U", file}, {}, "", 0, users, ""},
    });
}

// A use= name is shown as written, but a C1 control in it (the raw byte
// 9B or its UTF-8 form C2 9B: CSI) is shown, not sent; so is one in the
// name of the source file, in every message about it. The entry with the
// malformed name is dropped: status 1.
TEST_F(Reports, C1ControlsAreShownNotSent) {
    const std::string source =
        "a|the a,\n\tuse=b\x9b"
        "2J, use=c\xc2\x9b"
        "2J, use=d\xc3\xa9,\n"
        "b\x9b"
        "2J|refused name,\n\tam,\n";
    const std::string file = tmp.write_file("src.ti", source);
    const std::string named = tmp.write_file(
        "csi\x9b"
        "2J\xc2\x9b"
        "2J.ti",
        source);
    const std::string shown = tmp.dir() + "/csiM-^[2JM-^[2J.ti";
    const std::string refused = ":3: error: malformed name 'b\\2332J'\n";
    const std::string missing = tmp.dir() +
                                "/gone\x9b"
                                "2J.ti";
    // clang-format off
    expect_rows({
        {"-u", {"-u", file}, {}, "", 1, "a: bM-^[2J cM-^[2J d\xc3\xa9\n", file + refused},
        {"-U: no entry bears those names", {"-U", file}, {}, "", 1, "", file + refused},
        {"the file's name in the reader's messages", {"-u", named}, {}, "", 1, "a: bM-^[2J cM-^[2J d\xc3\xa9\n",
         shown + refused},
        {"a file that cannot be opened", {"-U", missing}, {}, "", 1, "",
         "termlist: can't open " + tmp.dir() + "/goneM-^[2J.ti: No such file or directory\n"},
    });
    // clang-format on
}

TEST_F(Reports, VerbosityLevelReachesTheSourceReader) {
    std::string file = tmp.write_file("s.ti", "a|a,\n\tuse=b,\nb|b,\n\tam,\n");
    run_result quiet = termlist({"-u", file});
    EXPECT_EQ(quiet.err, "");
    for (const std::vector<std::string> &args : {std::vector<std::string>{"-v", "-u", file},
                                                 {"-1", "-u", file},
                                                 {"-3", "-v", "-u", file}}) {
        run_result traced = termlist(args);
        EXPECT_EQ(traced.exit_status, 0);
        EXPECT_EQ(traced.out, "a: b\n");
        EXPECT_NE(traced.err.find(file + ":1: trace: "), std::string::npos) << traced.err;
        // Level 1 shows entries but not single capabilities; a count of one
        // is "1 capability".
        EXPECT_EQ(traced.err.find(file + ":2: trace: "), std::string::npos) << traced.err;
        EXPECT_NE(traced.err.find(file + ":3: trace: entry 'b|b': 1 capability, 0 use=\n"),
                  std::string::npos)
            << traced.err;
    }
    run_result deeper = termlist({"-2", "-u", file});
    EXPECT_NE(deeper.err.find(file + ":2: trace: "), std::string::npos) << deeper.err;
}

}  // namespace

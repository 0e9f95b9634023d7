// The init and reset sequences byte for byte, end to end.
#include "init_sequence.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "capquery_fixture.h"
#include "captured_output.h"
#include "text/small_file.h"

namespace {

using testkit::exited_with;

TEST(WriteText, WritesTheTextAndNothingForNull) {
    const std::string written = testkit::captured_output([](FILE *out) {
        capquery::write_text(out, "ab");
        capquery::write_text(out, nullptr);
        capquery::write_text(out, "");
        capquery::write_text(out, "c$<5>");
    });
    EXPECT_EQ(written, "abc");
}

// One entry's sequence: its capabilities (after the ones the test puts in
// front) and the bytes expected back.
struct sequence_case {
    const char *what;
    std::string capabilities;
    std::string out;
};

// The one argument list of a run without -T (TERM names the entry) and
// with it (the library then leaves an absent cols alone instead of
// supplying its own default width).
const std::vector<std::string> INIT = {"init"};
const std::vector<std::string> INIT_WITH_T = {"-T", "qe-seq", "init"};

class CapquerySequence : public testkit::capquery_run {
protected:
    // Compiles one entry "qe-seq" from its capability lines.
    void compile_entry(const std::string &capabilities) {
        compile("qe-seq|qe sequence test terminal,\n" + capabilities);
    }

    testkit::run_result run_request(const char *request) { return run({request}, {"TERM=qe-seq"}); }

    void expect_sequence(const char *request, const std::string &out) {
        const testkit::run_result result = run_request(request);
        EXPECT_TRUE(exited_with(result, 0)) << request;
        EXPECT_EQ(result.out, out) << request;
        EXPECT_EQ(result.err, "") << request;
    }

    // Each row's entry, `common` in front of its capabilities, run with
    // `args` (INIT or INIT_WITH_T).
    void expect_rows(const std::string &common, const std::vector<sequence_case> &rows,
                     const std::vector<std::string> &args) {
        for (const sequence_case &c : rows) {
            compile_entry(common + c.capabilities + "\n");
            const testkit::run_result result = run(args, args == INIT ? env_of_entry : no_env);
            EXPECT_TRUE(exited_with(result, 0)) << c.what;
            EXPECT_EQ(result.out, c.out) << c.what;
            EXPECT_EQ(result.err, "") << c.what;
        }
    }

    const std::vector<std::string> env_of_entry = {"TERM=qe-seq"};
    const std::vector<std::string> no_env;
};

std::string blanks(int n) { return std::string(static_cast<size_t>(n), ' '); }

// Ten stops for 80 columns: the counter runs 0, 8, ..., 72.
std::string stops(const std::string &move, const std::string &set, int count = 10) {
    std::string out;
    for (int i = 0; i < count; ++i) out += move + set;
    return out;
}

TEST_F(CapquerySequence, EveryStepInOrder) {
    testkit::temp_dir files;
    const std::string in = files.write_file("in", std::string("<if\0file>\n", 10));
    const std::string rf = files.write_file("rf", "<rf file>");
    compile_entry(
        "\tcols#80,\n"
        "\tis1=<is1>, is2=<is2$<50>>, is3=<is3>, rs1=<rs1>, rs2=<rs2>, rs3=<rs3>,\n"
        "\tsmglr=<lr %p1%d %p2%d>, cuf=<R%p1%d>, tbc=<tbc>, hts=<H>, cr=<cr>,\n"
        "\tif=" +
        in + ", rf=" + rf + ",\n");
    // No it: the terminal's own stops are not every 8 columns, so they are
    // set, from the line's start.
    const std::string tabs = "<cr><tbc>" + stops("<R8>", "<H>") + "<cr>";
    // The sequence does no delay processing, and writes no delay as text.
    expect_sequence("init",
                    "<is1><is2><lr 0 79>" + tabs + std::string("<if\0file>\n", 10) + "<is3>");
    expect_sequence("reset", "<rs1><rs2><lr 0 79>" + tabs + "<rf file><rs3>");
    expect_sequence("init.exe",
                    "<is1><is2><lr 0 79>" + tabs + std::string("<if\0file>\n", 10) + "<is3>");
    // Letter case counts in the name itself: RESET is no capability.
    EXPECT_TRUE(exited_with(run_request("RESET.EXE"), 4));
}

TEST_F(CapquerySequence, NoStringOfTheSequenceWritesItsDelay) {
    // Every kind of string the sequence writes, each with a delay of its own.
    compile_entry(
        "\tcols#20,\n"
        "\tis1=<is1$<5>>, is2=$<2.5*><is2>, is3=<is3$<10/>>, rs1=<rs1$<1*/>>, rs2=<rs2>$<3>,\n"
        "\trs3=$<4>, mgc=<C$<1>>, smgl=<l$<2>>, smgr=<r$<3>>, cr=<cr$<4>>, cuf=<F%p1%d$<5>>,\n"
        "\ttbc=<T$<6>>, hts=<H$<7/>>,\n");
    const std::string middle = "<C><cr><l><F19><r><cr><cr><T><F8><H><F8><H><F8><H><cr>";
    expect_sequence("init", "<is1><is2>" + middle + "<is3>");
    expect_sequence("reset", "<rs1><rs2>" + middle);

    compile_entry("\tcols#20, it#8, smglr=<lr %p1%d$<20> %p2%d>, is2=$<text>$<5x>$<9>,\n");
    // What only looks like a delay is text; what the library takes for one
    // is left out, as "$<5x" of "$<5x>", which it ends at the "x".
    expect_sequence("init", "$<text>><lr 0 19>");
}

TEST_F(CapquerySequence, WithTTheWidthOfTheWindowOnStandardOutput) {
    compile_entry("\tcols#80, smglr=<lr %p1%d %p2%d>, tbc=<T>, hts=<H>, cuf=<F%p1%d>, cr=<cr>,\n");
    const auto sequence_for = [](int columns) {
        return "<lr 0 " + std::to_string(columns - 1) + "><cr><T>" +
               stops("<F8>", "<H>", (columns + 6) / 8) + "<cr>";
    };
    const struct {
        const char *what;
        std::vector<std::string> args;
        unsigned short columns;
        std::string tty;
    } cases[] = {
        {"a 120-column window", {"-T", "qe-seq", "init"}, 120, sequence_for(120)},
        {"a 40-column window, reset", {"-T", "qe-seq", "reset"}, 40, sequence_for(40)},
        {"a window that reports no width", {"-T", "qe-seq", "init"}, 0, sequence_for(80)},
        // -T leaves the size the description's everywhere else.
        {"cols itself", {"-T", "qe-seq", "cols"}, 120, "80\r\n"},
        // Without -T the library's width is the window's already.
        {"no -T", {"init"}, 100, sequence_for(100)},
    };
    for (const auto &c : cases) {
        testkit::run_options options = db().options("capquery", c.args, {"TERM=qe-seq"});
        options.tty_stdout = true;
        options.tty_size = {30, c.columns, 0, 0};
        const testkit::run_result result = testkit::run_program(options);
        EXPECT_TRUE(exited_with(result, 0)) << c.what;
        EXPECT_EQ(result.tty, c.tty) << c.what;
    }
    // Not a terminal: the description's width.
    const testkit::run_result piped = run({"-T", "qe-seq", "init"}, {});
    EXPECT_TRUE(exited_with(piped, 0));
    EXPECT_EQ(piped.out, sequence_for(80));
}

TEST_F(CapquerySequence, ResetFallsBackToInitStringsAndFile) {
    testkit::temp_dir files;
    const std::string in = files.write_file("in", "<if file>");
    compile_entry("\tit#8, cols#80, is1=<is1>, is2=<is2>, is3=<is3>, rs2=<rs2>, if=" + in + ",\n");
    expect_sequence("reset", "<is1><rs2><if file><is3>");
    expect_sequence("init", "<is1><is2><if file><is3>");
}

TEST_F(CapquerySequence, MarginCases) {
    // clang-format off
    expect_rows("\tit#8, cols#80, ", {
        {"both margins at once wins", "smglr=<lr %p1%d %p2%d>, smglp=<L%p1%d>, smgrp=<R%p1%d>, mgc=<C>, smgl=<l>, smgr=<r>,",
         "<lr 0 79>"},
        {"left and right parameters", "smglp=<L%p1%d>, smgrp=<R%p1%d>, mgc=<C>, smgl=<l>, smgr=<r>,", "<L0><R79>"},
        {"only one parameter string falls through", "smglp=<L%p1%d>, mgc=<C>, smgl=<l>, smgr=<r>, cr=<cr>, cuf=<F%p1%d>,",
         "<C><cr><l><F79><r><cr>"},
        {"at the cursor without cr and cuf", "mgc=<C>, smgl=<l>, smgr=<r>,", "<C>\r<l>" + blanks(79) + "<r>\r"},
        {"at the cursor with cr only", "mgc=<C>, smgl=<l>, smgr=<r>, cr=<cr>,", "<C><cr><l>" + blanks(79) + "<r><cr>"},
        {"no clear, no margins", "smgl=<l>, smgr=<r>, cr=<cr>,", ""},
        {"nothing", "", ""},
    }, INIT);
    // clang-format on
}

TEST_F(CapquerySequence, NarrowScreensGetNoBlanksAndNoStops) {
    // clang-format off
    expect_rows("\t", {
        {"one column", "cols#1, mgc=<C>, smgl=<l>, smgr=<r>, tbc=<T>, hts=<H>,", "<C>\r<l><r>\r\r<T>\r"},
        {"no cols", "mgc=<C>, smgl=<l>, smgr=<r>, tbc=<T>, hts=<H>,", "<C>\r<l><r>\r\r<T>\r"},
        {"two columns", "cols#2, mgc=<C>, smgl=<l>, smgr=<r>, tbc=<T>, hts=<H>,",
         "<C>\r<l> <r>\r\r<T>" + blanks(8) + "<H>\r"},
        {"nine columns", "cols#9, tbc=<T>, hts=<H>,", "\r<T>" + blanks(8) + "<H>\r"},
        {"ten columns", "cols#10, tbc=<T>, hts=<H>,", "\r<T>" + stops(blanks(8), "<H>", 2) + "\r"},
        {"left-right margins with no cols", "smglr=<%p1%d %p2%d>,", "<0 -2>"},
    }, INIT_WITH_T);
    // clang-format on
}

TEST_F(CapquerySequence, TabStopCases) {
    // clang-format off
    expect_rows("\tcols#80, ", {
        {"stops every 8 already", "it#8, tbc=<T>, hts=<H>, cuf=<F%p1%d>,", ""},
        {"another spacing", "it#4, tbc=<T>, hts=<H>, cuf=<F%p1%d>,", "\r<T>" + stops("<F8>", "<H>") + "\r"},
        {"blanks without cuf", "tbc=<T>, hts=<H>,", "\r<T>" + stops(blanks(8), "<H>") + "\r"},
        {"the carriage return of cr", "tbc=<T>, hts=<H>, cr=<CR>,", "<CR><T>" + stops(blanks(8), "<H>") + "<CR>"},
        {"no tbc", "hts=<H>, cuf=<F%p1%d>,", ""},
        {"no hts", "tbc=<T>, cuf=<F%p1%d>,", ""},
    }, INIT);
    // clang-format on
}

TEST_F(CapquerySequence, AColumnTakenAsAStringGoesInAsText) {
    // A margin or cursor string that takes its column with %s would have the
    // library read the number as an address; it gets the number's text.
    // clang-format off
    expect_rows("\tcols#20, ", {
        {"both margins at once, and the tab-stop moves",
         "smglr=<%p1%s|%p2%s>, cuf=<%p1%s>, tbc=<T>, hts=<H>,", "<0|19>\r<T>" + stops("<8>", "<H>", 3) + "\r"},
        {"left and right parameters", "it#8, smglp=<%p1%s>, smgrp=<%p1%s>,", "<0><19>"},
        {"the move to the right margin", "it#8, mgc=<C>, smgl=<l>, smgr=<r>, cuf=<%p1%s>,",
         "<C>\r<l><19><r>\r"},
        {"a number and a string", "it#8, smglr=<%p1%d|%p2%s>,", "<0|19>"},
    }, INIT_WITH_T);
    // clang-format on
}

TEST_F(CapquerySequence, AMissingFileEndsTheRunAfterTheEarlierSteps) {
    testkit::temp_dir files;
    const std::string in = files.write_file("in", "<if file>");
    const std::string gone = files.path() + "/gone";
    compile_entry(
        "\tit#8, cols#80, is1=<is1>, rs2=<rs2>, smglp=<L%p1%d>, smgrp=<R%p1%d>, is3=<is3>,\n"
        "\tif=" +
        in + ", rf=" + gone + ",\n");
    const testkit::run_result reset = run_request("reset");
    EXPECT_TRUE(exited_with(reset, 4 + ENOENT));
    EXPECT_EQ(reset.out, "<is1><rs2><L0><R79>");  // no fall-back to the init file, no third string
    EXPECT_EQ(reset.err, "capquery: Can't open reset_file: '" + gone + "'\n");
    expect_sequence("init", "<is1><L0><R79><if file><is3>");

    compile_entry("\tis1=<is1>, is3=<is3>, if=" + gone + ",\n");
    const testkit::run_result init = run_request("init");
    EXPECT_TRUE(exited_with(init, 4 + ENOENT));
    EXPECT_EQ(init.out, "<is1>");
    EXPECT_EQ(init.err, "capquery: Can't open init_file: '" + gone + "'\n");

    // In a script the run ends at that line.
    const testkit::run_result script = run({"-S"}, {"TERM=qe-seq"}, "is1\ninit\nis3\n");
    EXPECT_TRUE(exited_with(script, 4 + ENOENT));
    EXPECT_EQ(script.out, "<is1><is1>");
}

TEST_F(CapquerySequence, AFileThatCannotBeReadGivesItsErrno) {
    testkit::temp_dir files;
    const std::string secret = files.write_file("secret", "x");
    const std::string not_dir = secret + "/below";
    compile_entry("\tif=" + not_dir + ",\n");
    const testkit::run_result result = run_request("init");
    EXPECT_TRUE(exited_with(result, 4 + ENOTDIR));
    EXPECT_EQ(result.err, "capquery: Can't open init_file: '" + not_dir + "'\n");
}

// Only a small regular file is sent: anything else (endless zeros, a FIFO
// that would block, a directory, a file that opens but cannot be read, one
// too large) sends none of it and ends the run with 4 plus its error number.
TEST_F(CapquerySequence, OnlyASmallRegularFileIsSent) {
    testkit::temp_dir files;
    const std::string fifo = files.path() + "/fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string large = files.write_file("large", std::string(qe::SMALL_FILE_LIMIT + 1, 'x'));
    const std::string limit = files.write_file("limit", std::string(qe::SMALL_FILE_LIMIT, 'y'));
    const struct {
        std::string path;
        int status;
        std::string why;
    } cases[] = {
        {"/dev/zero", 4 + EINVAL, "not a regular file"},
        {fifo, 4 + EINVAL, "not a regular file"},
        {"/dev/tty", 4 + EINVAL, "not a regular file"},
        {files.path(), 4 + EISDIR, "not a regular file"},
        {"/proc/self/mem", 4 + EIO, strerror(EIO)},
        {large, 4 + EFBIG, "larger than 65536 bytes"},
    };
    for (const auto &c : cases) {
        for (const char *cap : {"rf", "if"}) {
            compile_entry("\tis1=<is1>, is3=<is3>, " + std::string(cap) + "=" + c.path + ",\n");
            const testkit::run_result result = run_request("reset");
            EXPECT_TRUE(exited_with(result, c.status))
                << c.path << " " << cap << ": " << result.err;
            EXPECT_EQ(result.out, "<is1>") << c.path;
            EXPECT_EQ(result.err, "capquery: Can't read " +
                                      std::string(cap[0] == 'r' ? "reset_file" : "init_file") +
                                      ": '" + c.path + "': " + c.why + "\n")
                << c.path;
        }
    }
    compile_entry("\tis1=<is1>, is3=<is3>, if=" + limit + ",\n");
    expect_sequence("init", "<is1>" + std::string(qe::SMALL_FILE_LIMIT, 'y') + "<is3>");
}

TEST_F(CapquerySequence, TheInitProgramRunsBeforeAnythingIsWritten) {
    const std::string marker = dir() + "/ran";
    // The program writes to the same standard output and leaves a marker.
    const std::string program =
        write_script("iprog.sh", "printf '<iprog>'\necho ran >> " + marker + "\nexit 3\n");
    compile_entry("\tcols#80, it#8, iprog=" + program + ", is1=<is1>, is2=<is2>, is3=<is3>,\n");
    expect_sequence("init", "<iprog><is1><is2><is3>");
    expect_sequence("reset", "<iprog><is1><is2><is3>");  // its exit status is not looked at
    EXPECT_EQ(testkit::read_file(marker), "ran\nran\n");

    // What earlier requests of a script printed comes before the program's output.
    const testkit::run_result script = run({"-S"}, {"TERM=qe-seq"}, "cols\nis1\ninit\ncols\n");
    EXPECT_TRUE(exited_with(script, 0));
    EXPECT_EQ(script.out, "80\n<is1><iprog><is1><is2><is3>80\n");
}

// iprog names a program, never a shell command: a value that is no absolute
// path to an executable file is refused with a message and the sequence
// goes on without it. The program gets the environment as the user set it.
TEST_F(CapquerySequence, TheInitProgramIsAProgramNeverAShellCommand) {
    const std::string pwned = dir() + "/pwned";
    testkit::temp_dir files;
    files.write_file("plain", "#!/bin/sh\necho ran > " + pwned + "\n");
    const struct {
        std::string value;
        std::string refusal;
    } cases[] = {
        {"echo PWNED > " + pwned + "; true", "not an absolute path"},
        {"/bin/sh -c 'echo PWNED > " + pwned + "'", "no such file"},
        {files.path() + "/plain", "not executable"},
        {files.path(), "not a regular file"},
    };
    for (const auto &c : cases) {
        compile_entry("\tis1=<is1>, iprog=" + c.value + ",\n");
        const testkit::run_result result = run_request("init");
        EXPECT_TRUE(exited_with(result, 0)) << c.value;
        EXPECT_EQ(result.out, "<is1>") << c.value;
        EXPECT_EQ(result.err, "capquery: init_prog '" + c.value + "' not run: " + c.refusal + "\n");
        EXPECT_EQ(testkit::read_file(pwned), "") << c.value << ": the shell ran it";
    }

    // Started directly: its own name as its only argument, the user's
    // variables, the database the user named.
    const std::string program = write_script(
        "iprog.sh", "printf '<%s %s %s %s>' \"$#\" \"$0\" \"$QE_MARK\" \"$TERMINFO\"\n");
    compile_entry("\tis1=<is1>, iprog=" + program + ",\n");
    const testkit::run_result result = run({"init"}, {"TERM=qe-seq", "QE_MARK=mine"});
    EXPECT_TRUE(exited_with(result, 0)) << result.err;
    EXPECT_EQ(result.out, "<0 " + program + " mine " + database() + "><is1>");
    EXPECT_EQ(result.err, "");
}

TEST_F(CapquerySequence, TheInitProgramNeedsNoOtherStrings) {
    const std::string program = write_script("iprog.sh", "printf '<only>'\n");
    compile_entry("\tit#8, iprog=" + program + ",\n");
    expect_sequence("init", "<only>");
}

}  // namespace

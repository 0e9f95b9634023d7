// Runs each program as installed (by `cmake --install` into a DESTDIR, or
// unpacked from the Debian package) against a fixture database. The
// directory of the installed programs comes in QE_INSTALLED_BIN; the install
// and package tests set it.
#include <unistd.h>

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "fixture_db.h"
#include "run_program.h"
#include "temp_dir.h"
#include "library/terminfo.h"

namespace {

// The tests below spell out these values in their expected output, so a change here needs a change
// there. bce is left out on purpose of the capquery table, which uses it as the known but absent
// capability.
constexpr const char *FIXTURE_SOURCE =
    "qe-ship|ship test terminal,\n"
    "\tam, cols#80, lines#24,\n"
    "\thts=\\EH, tbc=\\E[3g,\n";

// gtest builds a new object for each test, so each one compiles its own database in its own
// temporary directory.
class InstalledPrograms : public ::testing::Test {
protected:
    void SetUp() override {
        const char *dir = getenv("QE_INSTALLED_BIN");
        // An unset and an empty variable both stop here; a fatal failure in SetUp keeps the test
        // body from running.
        ASSERT_TRUE(dir != nullptr && *dir != '\0')
            << "QE_INSTALLED_BIN must name the directory of the installed programs";
        bin_ = dir;
        db_ = home_.path() + "/terminfo";
        std::string error;
        ASSERT_TRUE(testkit::compile_terminfo(db_, FIXTURE_SOURCE, &error)) << error;
    }

    std::string program(const std::string &name) const { return bin_ + "/" + name; }

    testkit::run_options options(const std::string &name, std::vector<std::string> args) const {
        testkit::run_options o;
        o.program = program(name);
        o.args = std::move(args);
        // TERM names the fixture entry, so a test that passes no type still gets qe-ship.
        o.env = {"TERMINFO=" + db_, "HOME=" + home_.path(), "TERM=qe-ship"};
        return o;
    }

    testkit::temp_dir home_;
    std::string bin_;
    std::string db_;
};

TEST_F(InstalledPrograms, EachIsInstalledAndReportsTheLibraryVersion) {
    const std::string version = std::string(ti::library_version()) + "\n";
    for (const char *name : {"varn", "reset", "capquery", "tabs", "termlist"}) {
        SCOPED_TRACE(name);
        ASSERT_EQ(access(program(name).c_str(), X_OK), 0) << program(name);
        // The check for an executable file above still covers tabs; only the version run is left
        // out.
        if (std::string(name) == "tabs") continue;  // tabs has no -V
        testkit::run_result r = testkit::run_program(options(name, {"-V"}));
        ASSERT_TRUE(r.started);
        EXPECT_EQ(r.exit_status, 0) << r.err;
        EXPECT_EQ(r.out, version);
    }
}

TEST_F(InstalledPrograms, VarnSetsUpTheTerminalOnStandardError) {
    testkit::run_options o = options("varn", {"-I", "-r", "qe-ship"});
    o.tty_stderr = true;
    testkit::run_result r = testkit::run_program(o);
    ASSERT_TRUE(r.started);
    EXPECT_EQ(r.exit_status, 0) << r.err << r.tty;
    EXPECT_NE(r.tty.find("Terminal type is qe-ship."), std::string::npos) << r.tty;
    // The message belongs on the terminal at standard error, and standard output must stay empty.
    EXPECT_EQ(r.out, "");
}

TEST_F(InstalledPrograms, ResetLinkRunsInResetMode) {
    // An undefined end-of-file character gets its default only in reset mode.
    for (const char *name : {"varn", "reset"}) {
        SCOPED_TRACE(name);
        testkit::run_options o = options(name, {"-q"});
        o.tty_stderr = true;
        // On Linux 0 is the value of a disabled control character, so the program starts with no
        // end-of-file character.
        o.tty_modes.c_cc[VEOF] = 0;
        testkit::run_result r = testkit::run_program(o);
        ASSERT_TRUE(r.started);
        EXPECT_EQ(r.exit_status, 0) << r.err << r.tty;
        EXPECT_EQ(r.out, "qe-ship\n");
        // 4 is Control-D. The same arguments run under both names, so only the name can account
        // for the difference: reset fills in the default, varn leaves the 0.
        EXPECT_EQ(r.final_modes.c_cc[VEOF], std::string(name) == "reset" ? 4 : 0);
    }
}

TEST_F(InstalledPrograms, CapqueryAnswersFromTheFixture) {
    struct request_case {
        std::vector<std::string> args;
        std::string out;
        int status;
    };
    // Numbers end with a newline, while strings come out as raw bytes without one. A boolean
    // answers by status alone: 0 for am, 1 for the absent bce. A name that is no capability gives
    // 4.
    const request_case cases[] = {
        {{"cols"}, "80\n", 0},
        {{"-T", "qe-ship", "lines"}, "24\n", 0},
        {{"am"}, "", 0},
        {{"bce"}, "", 1},
        {{"hts"}, "\033H", 0},
        {{"longname"}, "ship test terminal", 0},
        {{"no-such-capability"}, "", 4},
    };
    for (const request_case &c : cases) {
        SCOPED_TRACE(c.args[0]);
        testkit::run_result r = testkit::run_program(options("capquery", c.args));
        ASSERT_TRUE(r.started);
        EXPECT_EQ(r.exit_status, c.status) << r.err;
        EXPECT_EQ(r.out, c.out);
    }
}

TEST_F(InstalledPrograms, TabsClearsAndSetsStops) {
    testkit::run_result r = testkit::run_program(options("tabs", {"1,10"}));
    ASSERT_TRUE(r.started);
    EXPECT_EQ(r.exit_status, 0) << r.err;
    // tbc clears the stops, the carriage return goes to column 1 and hts sets a stop there. Nine
    // spaces then move from column 1 to column 10 for the second hts.
    EXPECT_EQ(r.out, "\033[3g\r\033H" + std::string(9, ' ') + "\033H\n");
}

TEST_F(InstalledPrograms, TermlistListsTheFixture) {
    // The database is found once through TERMINFO and once as an argument, and both ways must
    // print the same line.
    for (const std::vector<std::string> &args : {std::vector<std::string>{}, {db_}}) {
        testkit::run_result r = testkit::run_program(options("termlist", args));
        ASSERT_TRUE(r.started);
        EXPECT_EQ(r.exit_status, 0) << r.err;
        EXPECT_EQ(r.out, "qe-ship   \tship test terminal\n");
    }
}

}  // namespace

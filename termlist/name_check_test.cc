// termlist -c: each name's winning file, a private copy compared with the
// entry it shadows, and the table of names today's emulators set.
#include "name_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fixture_db.h"
#include "hex_text.h"
#include "library/db_locations.h"
#include "run_case.h"
#include "temp_dir.h"

namespace termlist {
namespace {

// TERMINFO (the fixture's database) and HOME's .terminfo are private; the
// databases of TERMINFO_DIRS are not.
class NameCheck : public ::testing::Test {
protected:
    // Each entry name sets up one situation. qe-same is equal in both places, and qe-stale lies in
    // all three, so HOME's copy has to be skipped. qe-many differs in nine things (names, bw, am,
    // xenl, cols, it, lines, bel, cr), three more than SHOWN_DIFFERENCES, which gives "and 3
    // more".
    NameCheck()
        : tmp("qe-same|the same,\n\tam, cols#80,\n"
              "qe-stale|an old copy,\n\tcols#80, colors#8,\n"
              "qe-many|an old copy,\n\tcols#80,\n"
              "qe-private|only here,\n\tam,\n"),
          mine(tmp.path()),
          home(tmp.add_database("home/.terminfo",
                                "qe-home|at home,\n\tam,\nqe-stale|at home too,\n\tam,\n")),
          dirs(tmp.add_database(
              "dirs",
              "qe-same|the same,\n\tam, cols#80,\n"
              "qe-stale|the new one,\n\tcols#80, colors#256, setaf=\\E[3%p1%dm, Tc,\n"
              "qe-many|the new one,\n\tam, bw, xenl, cols#132, lines#50, it#8, bel=^G,"
              " cr=\\r,\n"
              "qe-home|at home,\n\tam,\nqe-dirs|only in the list,\n\tam,\n"
              "qe-bad|good, after a bad one,\n\tam,\n")),
          env({"HOME=" + tmp.dir() + "/home", "TERMINFO_DIRS=" + dirs}) {
        // Written as raw files, since these must be present but fail to load. qe-bad has a good
        // copy in dirs for the search to go on to; qe-worse has none.
        tmp.write_file("terminfo/q/qe-bad", "not an entry");
        tmp.write_file("terminfo/q/qe-worse", "not an entry either");
    }

    // Members are initialized in the order declared here: mine, home and dirs are made from tmp,
    // and env from dirs, so tmp must stay first and env last.
    testkit::fixture_db tmp;
    std::string mine, home, dirs;
    // TERMINFO is not among these: a case that passes only HOME still finds the copies in mine.
    std::vector<std::string> env;
};

// A row gives a label, the arguments, the environment, the input, the exit status and the exact
// text of both outputs. The status is 0 even for a missing name or one with no loadable file,
// because these are findings and not failures of the run.
TEST_F(NameCheck, EachNameItsFileAndItsCopy) {
    // clang-format off
    testkit::expect_cases(tmp, "termlist", {
        {"a private copy, the same", {"-c", "qe-same"}, env, "", 0,
         "qe-same: " + mine + "/q/qe-same (private)\n    the same as " + dirs + "/q/qe-same\n", ""},
        {"a stale copy", {"-c", "qe-stale"}, env, "", 0,
         "qe-stale: " + mine + "/q/qe-stale (private)\n    differs from " + dirs +
         "/q/qe-stale in names, colors, setaf, Tc\n", ""},
        {"a few named, the rest counted", {"-c", "qe-many"}, env, "", 0,
         "qe-many: " + mine + "/q/qe-many (private)\n    differs from " + dirs +
         "/q/qe-many in names, bw, am, xenl, cols, it and 3 more\n", ""},
        {"a copy at home", {"-c", "qe-home"}, env, "", 0,
         "qe-home: " + home + "/q/qe-home (private)\n    the same as " + dirs + "/q/qe-home\n", ""},
        {"private, nothing shadowed", {"-c", "qe-private"}, env, "", 0,
         "qe-private: " + mine + "/q/qe-private (private)\n", ""},
        {"not private", {"-c", "qe-dirs"}, env, "", 0, "qe-dirs: " + dirs + "/q/qe-dirs\n", ""},
        {"missing", {"-c", "qe-none"}, env, "", 0, "qe-none: missing\n", ""},
        {"a refused copy passed over", {"-c", "qe-bad"}, env, "", 0,
         "qe-bad: " + dirs + "/q/qe-bad\n    passes over " + mine + "/q/qe-bad (malformed: refused)\n", ""},
        {"no file loads", {"-c", "qe-worse"}, env, "", 0,
         "qe-worse: no file loads\n    passes over " + mine + "/q/qe-worse (malformed: refused)\n", ""},
        {"names in order", {"-c", "qe-dirs", "qe-none"}, env, "", 0,
         "qe-dirs: " + dirs + "/q/qe-dirs\nqe-none: missing\n", ""},
        // The private copy against the first file after it outside the
        // private locations: HOME's copy of qe-stale is passed by.
        {"without TERMINFO_DIRS nothing is shadowed", {"-c", "qe-stale"}, {"HOME=" + tmp.dir() + "/home"}, "", 0,
         "qe-stale: " + mine + "/q/qe-stale (private)\n", ""},
        {"a name from outside in visible form", {"-c", "qe-\x1b[2J"}, env, "", 0, "qe-^[[2J: missing\n", ""},
    });
    // clang-format on
}

// TERMINFO holding the entry itself is private too.
TEST_F(NameCheck, TheEntryHeldInTerminfo) {
    const std::string bytes = testkit::read_file(mine + "/q/qe-stale");
    // Without bytes the variable would hold no entry, and the run would say nothing about the held
    // form.
    ASSERT_FALSE(bytes.empty());
    // The "hex:" prefix makes the value the entry itself instead of a directory.
    const std::string held = "TERMINFO=hex:" + testkit::hex_text(bytes);
    const testkit::run_result r =
        tmp.run("termlist", {"-c", "qe-stale"}, {held, "TERMINFO_DIRS=" + dirs});
    EXPECT_TRUE(testkit::exited_with(r, 0));
    // The bytes are those of the stale file, so the differences are the same as in the case above;
    // only the winner's path gives way to the label.
    EXPECT_EQ(r.out, std::string("qe-stale: ") + qe::ENCODED_ENTRY_LABEL +
                         " (private)\n    differs from " + dirs +
                         "/q/qe-stale in names, colors, setaf, Tc\n");
}

// Without operands: the table, every name once, in order; the private
// copies among them compared.
TEST_F(NameCheck, TheTableOfNames) {
    // Gives one name of the table a private file the test knows. Which files the other names
    // resolve to is not asserted.
    tmp.add("vt100|an old private vt100,\n\tcols#80,\n");
    const testkit::run_result r = tmp.run("termlist", {"-c"}, env);
    ASSERT_TRUE(testkit::exited_with(r, 0));
    EXPECT_EQ(r.err, "");
    std::vector<std::string> first_words;
    size_t at = 0;
    while (at < r.out.size()) {
        const size_t end = r.out.find('\n', at);
        const std::string line = r.out.substr(at, end - at);
        at = end + 1;
        // Indented lines belong to the name above them, so they are left out and one word remains
        // for each name checked.
        if (line.rfind("    ", 0) == 0) continue;
        first_words.push_back(line.substr(0, line.find(':')));
    }
    std::vector<std::string> expected;
    for (size_t i = 0; i < CHECKED_NAME_COUNT; ++i) expected.push_back(CHECKED_NAMES[i].name);
    // Comparing whole vectors catches a name left out, repeated or moved.
    EXPECT_EQ(first_words, expected);
    // The expected list is built from the table itself, so it cannot notice a name deleted there.
    // These are spelled out again for that reason; xterm-direct, kitty, ghostty and screen are not
    // among them.
    for (const char *name :
         {"xterm-256color", "xterm-kitty", "xterm-ghostty", "alacritty", "foot", "wezterm",
          "contour", "tmux-256color", "screen-256color", "linux", "vt100", "vt220"}) {
        EXPECT_NE(std::find(expected.begin(), expected.end(), name), expected.end()) << name;
    }
    // The leading newline ties the match to the start of a line, which works because vt100 is not
    // the first name in the table. A comparison line after it does not disturb the match.
    EXPECT_NE(r.out.find("\nvt100: " + mine + "/v/vt100 (private)\n"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace termlist

/*
 * Tests the location and name reports, first as a function writing to a captured stream, then by
 * running termlist against real directories. The WhereFrom fixture builds four databases that
 * share some entry names, with a junk file and a FIFO placed ahead of good entries, and passes
 * HOME and TERMINFO_DIRS to the runs. The tests compare whole outputs and exit statuses, so the
 * order of the search shows in the expected text. Some of them add files or change modes before
 * they run the program, and those steps have to come first.
 */
#include "where_from.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "captured_output.h"
#include "fixture_db.h"
#include "run_case.h"

namespace termlist {
namespace {

using testkit::run_result;

// Hands write_location_line a stream and returns what it wrote there, so that a case can compare
// the whole line.
std::string location_line(const char *location, const location_census &census) {
    return testkit::captured_output([&](FILE *out) { write_location_line(out, location, census); });
}

TEST(LocationLine, WhatEachLocationHolds) {
    struct {
        const char *location;
        // Filled as kind, entries, unreadable files. {DATABASE, 1822, 1} must print both counts,
        // {DATABASE, 0, 3} keeps "0 entries" ahead of the unreadable part, and a count of one
        // takes the singular.
        location_census census;
        const char *line;
        // clang-format off
    } const cases[] = {
        {"/a", {location_kind::MISSING, 0, 0}, "/a\tmissing\n"},
        {"/b", {location_kind::NOT_DIRECTORY, 0, 0}, "/b\tnot a directory\n"},
        {"/c", {location_kind::UNREADABLE, 0, 0}, "/c\tcannot be read\n"},
        {"/d", {location_kind::DATABASE, 0, 0}, "/d\t0 entries\n"},
        {"/e", {location_kind::DATABASE, 1, 0}, "/e\t1 entry\n"},
        {"/f", {location_kind::DATABASE, 1822, 1}, "/f\t1822 entries, 1 unreadable file\n"},
        {"/g", {location_kind::DATABASE, 0, 3}, "/g\t0 entries, 3 unreadable files\n"},
        // A location from the environment is shown, not obeyed.
        {"/h\x1b[2J\x9b" "2J\xc2\x9b" "2J\xc3\xa9", {location_kind::MISSING, 0, 0},
         "/h^[[2JM-^[2JM-^[2J\xc3\xa9\tmissing\n"},
    };
    // clang-format on
    for (const auto &c : cases) EXPECT_EQ(location_line(c.location, c.census), c.line) << c.line;
}

// Several locations of the search list at once: TERMINFO (the fixture's
// own database), HOME's .terminfo and two of TERMINFO_DIRS, with entries of
// the same names in several of them.
class WhereFrom : public ::testing::Test {
protected:
    // Entry names are repeated across the databases on purpose: qe-where is in three of them, so
    // one loads and two are shadowed, while qe-dirs is only in the last, so finding it means going
    // past all the others.
    WhereFrom()
        : tmp("qe-where|in TERMINFO,\n\tam,\n"),
          env_db(tmp.path()),
          home_db(tmp.add_database("home/.terminfo",
                                   "qe-where|at home,\n\tam,\nqe-home|at home,\n\tam,\n")),
          first_dirs(
              tmp.add_database("dirs1",
                               "qe-home|in the first of the list,\n\tam,\n"
                               "qe-alias-target|qe-alias|stored under its first name,\n\tam,\n"
                               "qe-bad|good but shadowed,\n\tam,\n"
                               "qe-fifo|good but shadowed,\n\tam,\n")),
          second_dirs(
              tmp.add_database("dirs2", "qe-where|last,\n\tam,\nqe-dirs|only here,\n\tam,\n")),
          env({"HOME=" + tmp.dir() + "/home", "TERMINFO_DIRS=" + first_dirs + ":" + second_dirs}) {
        // The fixture's own database is searched first, so this junk is met before the good qe-bad
        // in dirs1.
        tmp.write_file("terminfo/q/qe-bad", "not an entry");
        // HOME's database comes before dirs1, so the FIFO is met before the good qe-fifo. An
        // ordinary open for reading would wait here for a writer and hang the test.
        EXPECT_EQ(mkfifo((home_db + "/q/qe-fifo").c_str(), 0644), 0);
    }

    std::vector<std::string> with(std::vector<std::string> more) const {
        more.insert(more.begin(), env.begin(), env.end());
        return more;
    }

    // Members are initialised in the order they are declared: the databases are made inside tmp,
    // and env is put together from their paths, so tmp has to stay first and env last.
    testkit::fixture_db tmp;
    std::string env_db, home_db, first_dirs, second_dirs;
    std::vector<std::string> env;
};

TEST_F(WhereFrom, TheFileLoadedAndTheFilesItShadows) {
    // A case adds the name and a newline. For the empty name the newline follows the prefix
    // directly.
    const std::string none = "termlist: no terminfo file for ";
    // A case gives its arguments, its environment, the exit status and the two expected outputs.
    // env has no TERMINFO, yet files of env_db are expected first, so a run through tmp searches
    // the fixture's own database as well. One name without a file makes the status 1, but the
    // names after it are still reported.
    testkit::expect_cases(
        tmp, "termlist",
        // clang-format off
        {
            {"three of the same name", {"-w", "qe-where"}, env, "", 0,
             "qe-where: " + env_db + "/q/qe-where\n    shadows " + home_db + "/q/qe-where\n    shadows " + second_dirs +
                 "/q/qe-where\n",
             ""},
            {"HOME before TERMINFO_DIRS, names in order",
             {"-w", "qe-home", "qe-dirs"},
             env,
             "",
             0,
             "qe-home: " + home_db + "/q/qe-home\n    shadows " + first_dirs + "/q/qe-home\nqe-dirs: " + second_dirs +
                 "/q/qe-dirs\n",
             ""},
            {"an alias: the file of that name", {"-w", "qe-alias"}, env, "", 0,
             "qe-alias: " + first_dirs + "/q/qe-alias\n", ""},
            // A refused file is passed over, as the programs pass it over.
            {"the first file is malformed", {"-w", "qe-bad"}, env, "", 0,
             "qe-bad: " + first_dirs + "/q/qe-bad\n    passes over " + env_db + "/q/qe-bad (malformed: refused)\n", ""},
            {"a FIFO, looked at without waiting", {"-w", "qe-fifo"}, env, "", 0,
             "qe-fifo: " + first_dirs + "/q/qe-fifo\n    passes over " + home_db +
                 "/q/qe-fifo (not a regular file: refused)\n",
             ""},
            {"without HOME and TERMINFO_DIRS", {"-w", "qe-where", "qe-home"}, {}, "", 1,
             "qe-where: " + env_db + "/q/qe-where\n", none + "qe-home\n"},
            {"a name no file bears, and the names after it", {"-w", "qe-none", "qe-dirs", "", "../terminfo/q/qe-where"},
             env, "", 1, "qe-dirs: " + second_dirs + "/q/qe-dirs\n",
             none + "qe-none\n" + none + "\n" + none + "../terminfo/q/qe-where\n"},
            {"a name in visible form", {"-w", "qe\x9b" "2J\xc2\x9b" "2J"}, env, "", 1, "",
             none + "qeM-^[2JM-^[2J\n"},
            {"-w without a name", {"-w"}, env, "", 1, "",
             "termlist: -w needs a terminal name\n"
             "usage: termlist [-ahv] [-0...9] [directory...]\n"
             "       termlist [-v] [-0...9] -u file | -U file\n"
             "       termlist -l [directory...]\n"
             "       termlist [-l] -w name...\n"
             "       termlist -c [name...]\n"
             "       termlist -V\n"},
            // A location that is no directory is passed over, as the library
            // passes it over.
            {"a location that is no directory is passed over",
             {"-w", "qe-dirs", "qe-home"},
             {"HOME=" + tmp.dir() + "/home", "TERMINFO_DIRS=" + tmp.dir() + "/terminfo/q/qe-bad:" + second_dirs},
             "",
             0,
             "qe-dirs: " + second_dirs + "/q/qe-dirs\nqe-home: " + home_db + "/q/qe-home\n",
             ""},
            {"TERMINFO a FIFO, an empty element first, a repeat", {"-w", "qe-dirs", "qe-home"},
             {"TERMINFO=" + home_db + "/q/qe-fifo", "HOME=" + tmp.dir() + "/home",
              "TERMINFO_DIRS=:" + second_dirs + ":" + second_dirs},
             "", 0,
             "qe-dirs: " + second_dirs + "/q/qe-dirs\nqe-home: " + home_db + "/q/qe-home\n", ""},
            {"no file loads", {"-w", "qe-bad"}, {"HOME=/nonexistent"}, "", 1,
             "qe-bad: no file loads\n    passes over " + env_db + "/q/qe-bad (malformed: refused)\n",
             "termlist: no usable terminfo file for qe-bad\n"},
        });
    // clang-format on
    // A file's name in visible form, and its note.
    tmp.write_file(
        "home/.terminfo/q/qe\x9b"
        "2J",
        "junk");
    // A separate batch, because the junk file has to exist before the run. It is the only file of
    // that name, so nothing loads. The byte 0x9b is 0x80 + 0x1b and must appear as M-^[ in the
    // name, the path and the message alike.
    testkit::expect_cases(tmp, "termlist",
                          {{"a file's name in visible form",
                            {"-w",
                             "qe\x9b"
                             "2J"},
                            env,
                            "",
                            1,
                            "qeM-^[2J: no file loads\n    passes over " + home_db +
                                "/q/qeM-^[2J (malformed: refused)\n",
                            "termlist: no usable terminfo file for qeM-^[2J\n"}});
}

// What an unprivileged user may not read: a location, and the file that
// the search finds first (the search goes on past it to the next).
TEST_F(WhereFrom, WhatCannotBeRead) {
    // The program runs as another user here, who needs search permission on this directory to
    // reach anything below it.
    ASSERT_EQ(chmod(tmp.dir().c_str(), 0755), 0);
    const std::string locked = tmp.add_database("locked", "qe-locked|never counted,\n\tam,\n");
    // Taken away only after the database has been written; with mode 0 the directory can be
    // neither listed nor entered.
    ASSERT_EQ(chmod(locked.c_str(), 0), 0);
    // Makes the first file found unreadable, so the search has to go on to the one in home_db, and
    // the one in dirs2 becomes the shadowed file.
    ASSERT_EQ(chmod((env_db + "/q/qe-where").c_str(), 0), 0);
    // Permission bits do not stop root, so the program is started through a helper: its path
    // becomes the helper's first argument, ahead of -l or -w. The insertion has to come before
    // options.program is overwritten.
    const auto as_nobody = [](testkit::run_options &options) {
        options.args.insert(options.args.begin(), options.program);
        options.program = AS_NOBODY_PATH;
    };
    testkit::expect_cases(
        tmp, "termlist",
        // clang-format off
                          {
                              {"a location", {"-l", locked, home_db}, env, "", 0,
                               locked + "\tcannot be read\n" + home_db + "\t2 entries\n", ""},
                              {"the first file", {"-w", "qe-where"}, env, "", 0,
                               "qe-where: " + home_db + "/q/qe-where\n    passes over " + env_db +
                                   "/q/qe-where (cannot be read)\n    shadows " + second_dirs + "/q/qe-where\n",
                               ""},
                          },
        // clang-format on
        as_nobody);
    // Lets the owner list and empty the directory again. The unreadable file needs no such step,
    // since removing a file depends on the mode of its directory.
    chmod(locked.c_str(), 0755);
}

// The lines of the text, each with its newline.
std::vector<std::string> lines_of(const std::string &text) {
    std::vector<std::string> lines;
    // end is one past the newline, or the end of the text when the last line has none, so start
    // moves forward on every turn. "a\nb" gives "a\n" and "b"; an empty text gives no lines, which
    // lets size() serve as a count of entries below.
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        end = end == std::string::npos ? text.size() : end + 1;
        lines.push_back(text.substr(start, end - start));
        start = end;
    }
    return lines;
}

TEST_F(WhereFrom, TheSearchListWithWhatEachLocationHolds) {
    // A file directly in the location is not counted as an entry or as an unreadable file, so the
    // line expected for it is "0 entries".
    tmp.write_file("readme-only/README", "no entries\n");
    const std::string file = tmp.write_file("plain-file", "text\n");
    const std::string missing = tmp.dir() + "/missing";
    const std::string readme = tmp.dir() + "/readme-only";
    // Each location as the search list names it, each once.
    run_result r =
        tmp.run("termlist", {"-l"},
                {"HOME=" + tmp.dir() + "/home", "TERMINFO_DIRS=" + first_dirs + ":" + missing +
                                                    ":" + file + ":" + readme + ":" + first_dirs});
    ASSERT_TRUE(testkit::exited_with(r, 0)) << r.err;
    EXPECT_EQ(r.err, "");
    std::vector<std::string> lines = lines_of(r.out);
    // dirs1 holds five names but four entries, because qe-alias is a second name of
    // qe-alias-target. dirs1 stands twice in TERMINFO_DIRS and is expected here at its first
    // place.
    const std::vector<std::string> ours = {
        env_db + "\t1 entry, 1 unreadable file\n",  // qe-bad is junk
        home_db + "\t2 entries\n",                  // a FIFO is no file of the database
        first_dirs + "\t4 entries\n",
        missing + "\tmissing\n",
        file + "\tnot a directory\n",
        readme + "\t0 entries\n",
    };
    // The system's locations follow ours and differ between machines, so only a minimum is
    // required. It has to stop the test, since the iterator range below would otherwise run past
    // the end.
    ASSERT_GE(lines.size(), ours.size()) << r.out;
    EXPECT_EQ(
        std::vector<std::string>(lines.begin(), lines.begin() + static_cast<long>(ours.size())),
        ours);
    // Then the system's locations: a database shows as many entries as a
    // listing of it has lines.
    for (size_t i = ours.size(); i < lines.size(); ++i) {
        const std::string &line = lines[i];
        const size_t tab = line.find('\t');
        ASSERT_NE(tab, std::string::npos) << line;
        const std::string location = line.substr(0, tab);
        const std::string what = line.substr(tab + 1);
        // Lists the location with termlist itself, one line for an entry, which gives a count to
        // compare without knowing what is installed.
        const size_t count = lines_of(testkit::run("termlist", {location}).out).size();
        // Matches both "entry" and "entries" and none of the three texts for a location that is
        // not a readable database.
        if (what.find("entr") != std::string::npos) {
            EXPECT_EQ(what, std::to_string(count) + (count == 1 ? " entry\n" : " entries\n"))
                << location;
        } else {
            EXPECT_TRUE(what == "missing\n" || what == "not a directory\n" ||
                        what == "cannot be read\n")
                << line;
            // Such a location must also give an empty listing.
            EXPECT_EQ(count, 0u) << line;
        }
    }

    // Operands replace the search list altogether: env_db is missing from the expected output
    // although the fixture's database is still there.
    testkit::expect_cases(
        tmp, "termlist",
        // clang-format off
        {
            {"operands in place of the search list", {"-l", missing, home_db, file}, env, "", 0,
             missing + "\tmissing\n" + home_db + "\t2 entries\n" + file + "\tnot a directory\n", ""},
            {"-a and -h change nothing", {"-a", "-h", "-l", home_db}, env, "", 0, home_db + "\t2 entries\n", ""},
            {"a location in visible form", {"-l", tmp.dir() + "/\x9b" "2J\xc2\x9b" "2J"}, env, "", 0,
             tmp.dir() + "/M-^[2JM-^[2J\tmissing\n", ""},
        });
    // clang-format on
    // With -w, the search list comes first and the operands are names.
    run_result both = tmp.run("termlist", {"-l", "-w", "qe-dirs"}, env);
    ASSERT_TRUE(testkit::exited_with(both, 0)) << both.err;
    const std::string where = "qe-dirs: " + second_dirs + "/q/qe-dirs\n";
    // Keeps the subtraction below from wrapping, and requires more output than the name's line
    // alone, since the search list has to come before it.
    ASSERT_GT(both.out.size(), where.size());
    // The end and the beginning are compared separately because the system's locations, which
    // vary, stand between them.
    EXPECT_EQ(both.out.substr(both.out.size() - where.size()), where);
    // Searching backwards from position 0 can match only at the start, so this is a test for a
    // prefix.
    EXPECT_EQ(both.out.rfind(env_db + "\t1 entry, 1 unreadable file\n" + home_db + "\t2 entries\n" +
                                 first_dirs + "\t4 entries\n" + second_dirs + "\t2 entries\n",
                             0),
              0u)
        << both.out;
}

}  // namespace
}  // namespace termlist

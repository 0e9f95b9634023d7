// termlist's database listing, end to end: the built program, a clean
// environment, fixture databases compiled from source text.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "entry/entry_reader.h"
#include "entry_writer.h"
#include "fixture_db.h"
#include "library/help_request.h"
#include "text/names_and_paths.h"
#include "run_case.h"
#include "run_program.h"
#include "temp_dir.h"
#include "library/terminfo.h"
#include "tmux_pane.h"

namespace {

using testkit::expect_result;
using testkit::run_result;

run_result termlist(const std::vector<std::string> &args, const std::vector<std::string> &env = {},
                    const std::string &cwd = "") {
    testkit::run_options options;
    options.program = testkit::program_path("termlist");
    options.args = args;
    options.env = env;
    options.cwd = cwd;
    return testkit::run_program(options);
}

// termlist started as an unprivileged user when the tests run as root, so
// that a directory without permissions really cannot be opened.
run_result termlist_as_nobody(const std::vector<std::string> &args, const std::string &cwd = "") {
    testkit::run_options options;
    options.program = AS_NOBODY_PATH;
    options.args = args;
    options.cwd = cwd;
    options.args.insert(options.args.begin(), testkit::program_path("termlist"));
    return testkit::run_program(options);
}

// The compiled bytes of an entry that has only a names string.
std::string entry_bytes(const std::string &names) {
    qe::termtype record = qe::empty_termtype();
    record.names = names;
    std::string bytes, error;
    EXPECT_TRUE(qe::encode_entry(record, bytes, &error)) << error;
    return bytes;
}

std::vector<std::string> sorted_lines(const std::string &text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size() - 1;
        lines.push_back(text.substr(start, end - start + 1));
        start = end + 1;
    }
    std::sort(lines.begin(), lines.end());
    return lines;
}

std::string header(const std::string &dir) { return "#\n#" + dir + ":\n#\n"; }

const char *const THREE_ENTRIES =
    "vt100|vt100-am|dec vt100,\n\tcols#80, it#8,\n"
    "averyveryverylongname|long one,\n\tam,\n"
    "tenletters|exactly ten,\n\tlines#24,\n";

const std::vector<std::string> THREE_LINES = {
    "averyveryverylongname\tlong one\n",
    "tenletters\texactly ten\n",
    "vt100     \tdec vt100\n",
};

TEST(Listing, LineFormatAndDescriptions) {
    testkit::fixture_db tmp;
    std::string db = tmp.add_database("db", THREE_ENTRIES);
    tmp.write_file("db/p/plain", entry_bytes("plain"));
    tmp.write_file("db/t/trailing", entry_bytes("trailing|"));
    tmp.write_file("db/s/s", entry_bytes("s|x|"));
    run_result r = termlist({db});
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_EQ(r.err, "");
    std::vector<std::string> expected = THREE_LINES;
    expected.push_back("plain     \t(No description)\n");
    expected.push_back("trailing  \t(No description)\n");
    expected.push_back("s         \t(No description)\n");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(sorted_lines(r.out), expected);
}

TEST(Listing, ControlCharactersInNamesAreShownInCaretForm) {
    testkit::fixture_db tmp;
    std::string evil = "e\x1b]2;owned\x07";
    tmp.write_file("db/e/" + evil, entry_bytes(evil + "|alias|desc \x1b[31mred\x7f"));
    tmp.write_file("db/o/ok\x01", entry_bytes("ok\x01|fine"));
    run_result r = termlist({tmp.dir() + "/db"});
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_EQ(sorted_lines(r.out), (std::vector<std::string>{"e^[]2;owned^G\tdesc ^[[31mred^?\n",
                                                             "ok^A      \tfine\n"}));
}

// Whether any C1 control reaches the output raw: a byte from 0x80 to 0x9F
// that is not the second byte of a well-formed two-byte sequence outside
// C1 (C2 A0 and up, C3 to DF), or the UTF-8 form C2 80 to C2 9F.
bool has_raw_c1(const std::string &text) {
    for (size_t i = 0; i < text.size(); ++i) {
        auto c = static_cast<unsigned char>(text[i]);
        if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) <= 0x9F &&
            static_cast<unsigned char>(text[i + 1]) >= 0x80)
            return true;
        if (c >= 0x80 && c <= 0x9F && (i == 0 || static_cast<unsigned char>(text[i - 1]) < 0xC2))
            return true;
    }
    return false;
}

// CSI 2 J clears the screen of whoever lists the database, as the raw byte
// 9B and as its UTF-8 form C2 9B; text in other UTF-8 passes unchanged.
TEST(Listing, C1ControlsAreShownNotSent) {
    const testkit::fixture_db tmp;
    const std::string raw = tmp.add_database("raw", "raw|clears \2332J the screen,\n\tam,\n");
    const std::string utf8 =
        tmp.add_database("utf8", "utf8|clears \xc2\2332J the screen,\n\tam,\n");
    const std::string fine = tmp.add_database(
        "fine", "fine|caf\xc3\xa9 \xe2\x86\x92 \xc2\xa0nbsp \xf0\x9f\x96\xa5,\n\tam,\n");
    // Names the source reader refuses reach a database all the same.
    tmp.write_file("names/c/c\2332J", entry_bytes("c\2332J|alias|raw name"));
    tmp.write_file("names8/c/c\xc2\2332J", entry_bytes("c\xc2\2332J|utf8 name"));
    const std::string headed =
        tmp.add_database("head\2332J\xc2\2332J", "h|in a named directory,\n\tam,\n");
    const std::string shown_headed = tmp.dir() + "/headM-^[2JM-^[2J";
    testkit::expect_cases(
        tmp, "termlist",
        // clang-format off
        {
            {"a raw CSI in a description", {raw}, {}, "", 0, "raw       \tclears M-^[2J the screen\n", ""},
            {"a UTF-8 CSI in a description", {utf8}, {}, "", 0, "utf8      \tclears M-^[2J the screen\n", ""},
            {"other UTF-8 passes", {fine}, {}, "", 0,
             "fine      \tcaf\xc3\xa9 \xe2\x86\x92 \xc2\xa0nbsp \xf0\x9f\x96\xa5\n", ""},
            {"a raw CSI in a name, padded as shown", {tmp.dir() + "/names"}, {}, "", 0, "cM-^[2J   \traw name\n", ""},
            {"a UTF-8 CSI in a name", {tmp.dir() + "/names8"}, {}, "", 0, "cM-^[2J   \tutf8 name\n", ""},
            {"a -h header", {"-h", headed}, {}, "", 0,
             "#\n#" + shown_headed + ":\n#\nh         \tin a named directory\n", ""},
        });
    // clang-format on

    // A file that does not read, named in its message.
    tmp.write_file("bad/x/x\2332J", "not an entry");
    tmp.write_file("bad8/x/x\xc2\2332J", "not an entry");
    for (const char *db : {"/bad", "/bad8"}) {
        run_result r = termlist({tmp.dir() + db});
        EXPECT_TRUE(testkit::exited_with(r, 1)) << db;
        EXPECT_NE(r.err.find("malformed terminfo file "), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("xM-^[2J"), std::string::npos) << r.err;
        EXPECT_FALSE(has_raw_c1(r.err)) << r.err;
    }
    EXPECT_FALSE(has_raw_c1("caf\xc3\xa9 \xc2\xa0"));  // the check itself tells C1 from other UTF-8
    EXPECT_TRUE(has_raw_c1("\xc2\x9b"));
    EXPECT_TRUE(has_raw_c1("a\x9b"));
}

// What the user sees on a real terminal: the listing of such entries
// leaves the screen alone and shows the controls.
TEST(Listing, C1ControlsOnARealTerminal) {
    const testkit::fixture_db tmp;
    const std::string raw = tmp.add_database("raw", "raw|clears \2332J the screen,\n\tam,\n");
    const std::string utf8 = tmp.add_database("utf8", "utf8|clears \xc2\2332J\xc2\233H,\n\tam,\n");
    testkit::pane_options options;
    options.columns = 60;
    options.rows = 6;
    testkit::tmux_pane pane(options);
    REQUIRE_PANE(pane);
    ASSERT_TRUE(pane.run_script("printf 'kept\\n'; '" + testkit::program_path("termlist") + "' '" +
                                raw + "' '" + utf8 + "'; printf 'end'"))
        << testkit::join_rows(pane.screen());
    const std::vector<std::string> rows = pane.screen();
    ASSERT_GE(rows.size(), 4u) << testkit::join_rows(rows);
    EXPECT_EQ(std::vector<std::string>(rows.begin(), rows.begin() + 4),
              (std::vector<std::string>{"kept", "raw             clears M-^[2J the screen",
                                        "utf8            clears M-^[2JM-^[H", "end"}))
        << testkit::join_rows(rows);
    EXPECT_EQ(pane.cursor_y(), 3);
    EXPECT_EQ(pane.cursor_x(), 3);
}

run_result termlist_joined(const std::vector<std::string> &args, bool as_nobody = false);

TEST(Listing, LinesComeInTheDirectorysOrderWhateverTheirForm) {
    // Enough lines to be written in several blocks, some of them in caret
    // form, and a file that is no entry in the middle: the lines come in the
    // order the directory yields the files, the message where the file is.
    testkit::fixture_db tmp;
    for (int i = 0; i < 600; ++i) {
        char name[16];
        snprintf(name, sizeof name, "e%03d", i);
        const std::string description =
            i % 7 == 0 ? "caret \x1b[" + std::to_string(i) + "m" : "plain " + std::to_string(i);
        tmp.write_file(std::string("db/e/") + name,
                       entry_bytes(std::string(name) + "|alias|" + description));
    }
    tmp.write_file("db/e/e300.bak", "not an entry");
    const std::string dir = tmp.dir() + "/db/e";
    std::string expected;
    DIR *files = opendir(dir.c_str());
    ASSERT_NE(files, nullptr);
    while (const dirent *f = readdir(files)) {
        const std::string name = f->d_name;
        if (name == "." || name == "..") continue;
        if (name == "e300.bak") {
            expected += "termlist: malformed terminfo file " + dir + "/e300.bak.\n";
            continue;
        }
        const int i = std::stoi(name.substr(1));
        const std::string description =
            i % 7 == 0 ? "caret ^[[" + std::to_string(i) + "m" : "plain " + std::to_string(i);
        expected += name + "      \t" + description + "\n";
    }
    closedir(files);
    run_result r = termlist_joined({tmp.dir() + "/db"});
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_EQ(r.out, expected);
}

TEST(Listing, AliasesAreReadButNotListedAndTopFilesIgnored) {
    testkit::fixture_db tmp;
    std::string db =
        tmp.add_database("db", "xterm|xt|xterm-alias|X terminal,\n\tam,\nother|o,\n\tam,\n");
    // A copy stored under another name, and an entry whose file name is
    // none of its names: both read, neither listed.
    tmp.write_file("db/x/xterm-copy", testkit::read_file(db + "/x/xterm"));
    tmp.write_file("db/r/rxvt", entry_bytes("rxvt-color|rxvt colour"));
    // Not part of the database: a file beside the subdirectories (it is no
    // entry, so reading it would fail) and a dangling link.
    tmp.write_file("db/README", "not an entry\n");
    ASSERT_EQ(symlink("nowhere", (db + "/x/dangling").c_str()), 0);
    run_result r = termlist({db});
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(sorted_lines(r.out),
              (std::vector<std::string>{"other     \to\n", "xterm     \tX terminal\n"}));
}

TEST(Listing, HeadersComeBeforeEachDirectoryEvenAnEmptyOne) {
    testkit::fixture_db tmp;
    ASSERT_EQ(mkdir((tmp.dir() + "/empty").c_str(), 0755), 0);
    std::string db = tmp.add_database("db", "only|the only one,\n\tam,\n");
    run_result r = termlist({"-h", tmp.dir() + "/empty", db});
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_EQ(r.out, header(tmp.dir() + "/empty") + header(db) + "only      \tthe only one\n");

    run_result alone = termlist({"-h", tmp.dir() + "/empty"});
    EXPECT_EQ(alone.out, header(tmp.dir() + "/empty"));
}

TEST(Listing, OperandsReplaceTheSearchListAndFilesAreSkipped) {
    testkit::fixture_db tmp;
    std::string searched = tmp.add_database("searched", "searched|from TERMINFO,\n\tam,\n");
    std::string given = tmp.add_database("given", "given|from the command line,\n\tam,\n");
    std::string file = tmp.write_file("plain-file", "text\n");
    for (const char *all : {"", "-a"}) {
        std::vector<std::string> args = {file, given, file};
        if (all[0] != '\0') args.insert(args.begin(), all);
        run_result r = termlist(args, {"TERMINFO=" + searched});
        expect_result(r, std::string("operands ") + all, 0, "given     \tfrom the command line\n",
                      "");
    }
}

TEST(Listing, AnOperandThatNamesNothingStopsTheWalk) {
    const testkit::fixture_db tmp("given|from the command line,\n\tam,\n");
    const std::string given = tmp.path();
    const std::string file = tmp.write_file("plain-file", "text\n");
    const std::string typo = tmp.dir() + "/terminfoo";
    const std::string later = tmp.add_database("later", "later|never reached,\n\tam,\n");
    ASSERT_EQ(symlink("nowhere", (tmp.dir() + "/dangling").c_str()), 0);
    const std::string line = "given     \tfrom the command line\n";
    const std::string cannot = "termlist: can't open terminfo directory ";
    testkit::expect_cases(
        tmp, "termlist",
        // clang-format off
                          {
                              {"a typo", {typo}, {}, "", 1, "", cannot + typo + "\n"},
                              {"after a listed one, before a later one", {given, typo, later}, {}, "", 1, line,
                               cannot + typo + "\n"},
                              {"with -a and -h", {"-a", "-h", given, typo}, {}, "", 1, header(given) + line,
                               cannot + typo + "\n"},
                              {"a path through a regular file", {file + "/sub", given}, {}, "", 1, "",
                               cannot + file + "/sub\n"},
                              {"a dangling link", {tmp.dir() + "/dangling"}, {}, "", 1, "",
                               cannot + tmp.dir() + "/dangling\n"},
                              // An empty operand names no directory, and not the current one.
                              {"an empty operand", {"", given}, {}, "", 1, "", cannot + "\n"},
                              {"a regular file is still skipped", {file, given}, {}, "", 0, line, ""},
                              {"shown in visible form", {tmp.dir() + "/\2332J\xc2\2332J"}, {}, "", 1, "",
                               cannot + tmp.dir() + "/M-^[2JM-^[2J\n"},
                          });
    // clang-format on
    // A relative name is looked up from where the program starts.
    run_result relative = termlist({"terminfo", "terminfoo", "later"}, {}, tmp.dir());
    expect_result(relative, "relative names", 1, line, cannot + "terminfoo\n");
}

TEST(Listing, TheDefaultIsTheFirstLocationThatHoldsAnEntry) {
    // /etc/terminfo on a stock system: a directory with only a README.
    const testkit::fixture_db tmp;
    tmp.write_file("readme-only/README", "compiled entries live elsewhere\n");
    tmp.write_file("aliases-only/a/other-name", "");
    const std::string readme = tmp.dir() + "/readme-only";
    const std::string home = tmp.dir() + "/home";
    const std::string home_db = tmp.add_database("home/.terminfo", "fromhome|HOME,\n\tam,\n");
    const std::string dirs_db = tmp.add_database("dirs", "fromdirs|TERMINFO_DIRS,\n\tam,\n");
    testkit::expect_cases(
        tmp, "termlist",
        // clang-format off
                          {
                              {"TERMINFO holds only a README", {"-h"}, {"TERMINFO=" + readme, "HOME=" + home}, "", 0,
                               header(home_db) + "fromhome  \tHOME\n", ""},
                              {"TERMINFO and HOME hold nothing",
                               {},
                               {"TERMINFO=" + readme, "HOME=" + tmp.dir(),
                                "TERMINFO_DIRS=" + tmp.dir() + "/aliases-only:" + tmp.path() + ":" + dirs_db},
                               "",
                               0,
                               "fromdirs  \tTERMINFO_DIRS\n",
                               ""},
                          });
    // clang-format on
}

TEST(Listing, RelativeDirectoriesResolveFromTheStartDirectory) {
    testkit::fixture_db tmp;
    // Several subdirectories in each, so that the walk has moved before it
    // forms the later paths.
    tmp.add_database("rel1", "a1|one,\n\tam,\nb1|two,\n\tam,\nc1|three,\n\tam,\nd1|four,\n\tam,\n");
    tmp.add_database("sub/rel2", "e2|five,\n\tam,\nf2|six,\n\tam,\n");
    run_result r = termlist({"-h", "rel1", "sub/rel2", "./rel1"}, {}, tmp.dir());
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_EQ(r.err, "");
    std::vector<std::string> lines = sorted_lines(r.out);
    for (const char *line :
         {"a1        \tone\n", "b1        \ttwo\n", "c1        \tthree\n", "d1        \tfour\n"}) {
        EXPECT_EQ(std::count(lines.begin(), lines.end(), line), 2) << line;
    }
    for (const char *line : {"e2        \tfive\n", "f2        \tsix\n"}) {
        EXPECT_EQ(std::count(lines.begin(), lines.end(), line), 1) << line;
    }
    EXPECT_NE(r.out.find(header("rel1")), std::string::npos);
    EXPECT_NE(r.out.find(header("sub/rel2")), std::string::npos);

    // A relative location of the search list, too.
    run_result searched = termlist({}, {"TERMINFO=sub/rel2"}, tmp.dir());
    EXPECT_EQ(sorted_lines(searched.out),
              (std::vector<std::string>{"e2        \tfive\n", "f2        \tsix\n"}));
}

// Removes the tree `name` below the directory `parent` through descriptors:
// its paths may be longer than one system call takes.
void remove_tree_at(int parent, const char *name) {
    int fd = openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) {
        if (DIR *dir = fdopendir(fd)) {
            std::vector<std::string> names;
            while (const dirent *e = readdir(dir)) {
                if (strcmp(e->d_name, ".") != 0 && strcmp(e->d_name, "..") != 0)
                    names.push_back(e->d_name);
            }
            for (const std::string &n : names) {
                if (unlinkat(fd, n.c_str(), 0) != 0) remove_tree_at(fd, n.c_str());
            }
            closedir(dir);
        } else {
            close(fd);
        }
    }
    unlinkat(parent, name, AT_REMOVEDIR);
}

// Makes the test process work in a directory whose absolute path is longer
// than PATH_MAX; puts the working directory back and removes the tree after.
class deep_start_directory {
public:
    explicit deep_start_directory(const std::string &parent) : parent_(parent) {
        char *cwd = getcwd(nullptr, 0);
        if (cwd != nullptr) saved_ = cwd;
        free(cwd);
        if (chdir(parent.c_str()) != 0) return;
        for (size_t depth = 0; depth < PATH_MAX / COMPONENT.size() + 2; ++depth) {
            if (mkdir(COMPONENT.c_str(), 0755) != 0 || chdir(COMPONENT.c_str()) != 0) return;
        }
        ready_ = true;
    }
    ~deep_start_directory() {
        if (chdir(saved_.c_str()) != 0) return;
        remove_tree_at(AT_FDCWD, (parent_ + "/" + COMPONENT).c_str());
    }
    deep_start_directory(const deep_start_directory &) = delete;
    deep_start_directory &operator=(const deep_start_directory &) = delete;
    bool ready() const { return ready_ && !saved_.empty(); }

private:
    inline static const std::string COMPONENT = std::string(200, 'd');
    std::string parent_;
    std::string saved_;
    bool ready_ = false;
};

TEST(Listing, RelativeDirectoriesBelowAStartPathLongerThanPathMax) {
    // "db" names a database from where the program starts, however long the
    // absolute path of that place is; so does a relative TERMINFO.
    testkit::fixture_db tmp;
    deep_start_directory deep(tmp.dir());
    ASSERT_TRUE(deep.ready());
    std::string error;
    ASSERT_TRUE(
        testkit::compile_terminfo("db", "deep1|first,\n\tam,\ndeep2|second,\n\tam,\n", &error))
        << error;
    const std::vector<std::string> lines = {"deep1     \tfirst\n", "deep2     \tsecond\n"};

    run_result operand = termlist({"-h", "db"});  // started in the test's directory
    EXPECT_EQ(operand.exit_status, 0);
    EXPECT_EQ(operand.err, "");
    ASSERT_EQ(operand.out.compare(0, header("db").size(), header("db")), 0) << operand.out;
    EXPECT_EQ(sorted_lines(operand.out.substr(header("db").size())), lines);

    run_result searched = termlist({}, {"TERMINFO=db"});
    EXPECT_EQ(searched.exit_status, 0);
    EXPECT_EQ(searched.err, "");
    EXPECT_EQ(sorted_lines(searched.out), lines);
}

TEST(Listing, RelativeNamesFromAStartDirectoryWeMayNotSearchNameNothing) {
    testkit::fixture_db tmp;
    ASSERT_EQ(chmod(tmp.dir().c_str(), 0755), 0);
    tmp.add_database("start/db", "hidden|below the start,\n\tam,\n");
    std::string other = tmp.add_database("other", "other|absolute,\n\tam,\n");
    ASSERT_EQ(chmod((tmp.dir() + "/start").c_str(), 0), 0);
    // As with any name that is no directory: skipped without a message.
    run_result r = termlist_as_nobody({"-h", "db", other}, tmp.dir() + "/start");
    chmod((tmp.dir() + "/start").c_str(), 0755);
    expect_result(r, "a relative name below a locked start", 0,
                  header(other) + "other     \tabsolute\n", "");
}

TEST(Listing, UnopenableDirectoryStopsTheWalk) {
    testkit::fixture_db tmp;
    ASSERT_EQ(chmod(tmp.dir().c_str(), 0755), 0);  // reachable for the unprivileged run
    std::string first = tmp.add_database("first", "first|listed before,\n\tam,\n");
    std::string locked = tmp.add_database("locked", "locked|never listed,\n\tam,\n");
    std::string last = tmp.add_database("last", "last|never reached,\n\tam,\n");
    ASSERT_EQ(chmod(locked.c_str(), 0), 0);
    run_result r = termlist_as_nobody({first, locked, last});
    chmod(locked.c_str(), 0755);
    expect_result(r, "a locked directory", 1, "first     \tlisted before\n",
                  "termlist: can't open terminfo directory " + locked + "\n");
}

TEST(Listing, UnreadableSubdirectoriesAreSkipped) {
    testkit::fixture_db tmp;
    ASSERT_EQ(chmod(tmp.dir().c_str(), 0755), 0);
    std::string db =
        tmp.add_database("db", "aa|kept,\n\tam,\nbb|no search,\n\tam,\ncc|no read,\n\tam,\n");
    ASSERT_EQ(chmod((db + "/b").c_str(), 0), 0);     // chdir fails: skipped silently
    ASSERT_EQ(chmod((db + "/c").c_str(), 0111), 0);  // entered, but cannot be read
    run_result r = termlist_as_nobody({db});
    chmod((db + "/b").c_str(), 0755);
    chmod((db + "/c").c_str(), 0755);
    expect_result(r, "unreadable subdirectories", 0, "aa        \tkept\n",
                  db + "/c/: Permission denied\n");

    // The message names the subdirectory as the directory was given.
    ASSERT_EQ(chmod((db + "/c").c_str(), 0111), 0);
    run_result relative = termlist_as_nobody({"db"}, tmp.dir());
    chmod((db + "/c").c_str(), 0755);
    EXPECT_EQ(relative.exit_status, 0);
    EXPECT_EQ(sorted_lines(relative.out),
              (std::vector<std::string>{"aa        \tkept\n", "bb        \tno search\n"}));
    EXPECT_EQ(relative.err, "db/c/: Permission denied\n");
}

// An entry file that cannot be opened is told from a malformed one: its
// message gives the system's reason.
TEST(Listing, AnEntryFileThatCannotBeOpenedGivesTheReason) {
    testkit::fixture_db tmp;
    ASSERT_EQ(chmod(tmp.dir().c_str(), 0755), 0);
    std::string db = tmp.add_database("db", "aa|kept,\n\tam,\nab|locked,\n\tam,\n");
    ASSERT_EQ(chmod((db + "/a/ab").c_str(), 0), 0);
    run_result r = termlist_as_nobody({db});
    chmod((db + "/a/ab").c_str(), 0644);
    expect_result(r, "a locked entry file", 1, "aa        \tkept\n",
                  "termlist: couldn't open terminfo file " + db + "/a/ab: Permission denied.\n");
}

TEST(Listing, CorruptEntryIsNamedByItsPathTheWalkGoesOnAndTheStatusIsOne) {
    testkit::fixture_db tmp;
    std::string good =
        tmp.add_database("good", "good|a good entry,\n\tam, cols#80, cup=\\E[%i%p1%d;%p2%dH,\n");
    std::string whole = testkit::read_file(good + "/g/good");
    ASSERT_GT(whole.size(), 40u);
    std::vector<size_t> lengths = {0, 1, 2, 11, 12, 13, 20, whole.size() / 2, whole.size() - 1};
    for (size_t length : lengths) {
        testkit::fixture_db bad;
        std::string db = bad.add_database("db", "cc|beside the corrupt file,\n\tam,\n");
        bad.write_file("db/c/corrupt", whole.substr(0, length));
        std::string later = bad.add_database("later", "later|visited after it,\n\tam,\n");
        run_result r = termlist({good, db, later});
        SCOPED_TRACE("truncated to " + std::to_string(length));
        EXPECT_EQ(r.term_signal, 0);
        EXPECT_EQ(r.exit_status, 1);
        EXPECT_EQ(r.out.rfind("good      \ta good entry\n", 0), 0u) << r.out;
        EXPECT_EQ(sorted_lines(r.out),
                  (std::vector<std::string>{"cc        \tbeside the corrupt file\n",
                                            "good      \ta good entry\n",
                                            "later     \tvisited after it\n"}));
        EXPECT_EQ(r.err, "termlist: malformed terminfo file " + db + "/c/corrupt.\n");
    }
    testkit::fixture_db garbage;
    garbage.write_file(
        "db/g/garbage",
        std::string("\x1a\x01\xff\xff\xff\xff\x00\x00\x00\x00\x00\x00", 12) + "junk");
    garbage.write_file("db/t/text", "this is not a compiled entry at all, just text\n");
    run_result r = termlist({garbage.dir() + "/db"});
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_EQ(r.out, "");
    const std::string db = garbage.dir() + "/db";
    const std::string garbage_line = "termlist: malformed terminfo file " + db + "/g/garbage.\n";
    const std::string text_line = "termlist: malformed terminfo file " + db + "/t/text.\n";
    EXPECT_TRUE(r.err == garbage_line + text_line || r.err == text_line + garbage_line) << r.err;
}

std::vector<std::string> system_locations();

TEST(Listing, AStrayFileInAHomeDatabaseEndsNothing) {
    // An editor's backup beside the entries of ~/.terminfo: named by the
    // path the walk formed, every entry still listed, status 1.
    testkit::fixture_db tmp;
    std::string home_db =
        tmp.add_database("home/.terminfo", "ctab|tab terminal,\n\tam,\nzz|last one,\n\tam,\n");
    tmp.write_file("home/.terminfo/c/ctab.bak", "ctab|tab terminal,\n\tam,\n");
    run_result r = termlist({"-a"}, {"HOME=" + tmp.dir() + "/home"});
    EXPECT_EQ(r.exit_status, 1);
    std::vector<std::string> lines = sorted_lines(r.out);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "ctab      \ttab terminal\n"), 1);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "zz        \tlast one\n"), 1);
    EXPECT_EQ(r.err.find("termlist: malformed terminfo file " + home_db + "/c/ctab.bak.\n"), 0u)
        << r.err;
    // The installed locations after it are walked too: as many lines as a
    // listing of them alone.
    if (!system_locations().empty()) {
        run_result rest = termlist({"-a"});
        EXPECT_EQ(lines.size(), sorted_lines(rest.out).size() + 2);
    }
}

// termlist with standard error joined to standard output, a pipe: the
// listing there is fully buffered, so a message comes after the lines
// written before it only when they are flushed first.
run_result termlist_joined(const std::vector<std::string> &args, bool as_nobody) {
    testkit::run_options options;
    options.program = "/bin/sh";
    options.args = {"-c", "exec \"$0\" \"$@\" 2>&1"};
    if (as_nobody) options.args.push_back(AS_NOBODY_PATH);
    options.args.push_back(testkit::program_path("termlist"));
    options.args.insert(options.args.end(), args.begin(), args.end());
    return testkit::run_program(options);
}

TEST(Listing, MessagesFollowTheOutputWrittenBeforeThem) {
    testkit::fixture_db tmp;
    ASSERT_EQ(chmod(tmp.dir().c_str(), 0755), 0);
    std::string good = tmp.add_database("good", "good|listed first,\n\tam,\n");
    tmp.write_file("bad/c/corrupt", "not an entry");
    run_result corrupt = termlist_joined({"-h", good, tmp.dir() + "/bad"});
    EXPECT_EQ(corrupt.exit_status, 1);
    EXPECT_EQ(corrupt.out, header(good) + "good      \tlisted first\n" +
                               header(tmp.dir() + "/bad") + "termlist: malformed terminfo file " +
                               tmp.dir() + "/bad/c/corrupt.\n");

    std::string locked = tmp.add_database("locked", "locked|never listed,\n\tam,\n");
    ASSERT_EQ(chmod(locked.c_str(), 0), 0);
    run_result unopenable = termlist_joined({"-h", good, locked}, true);
    chmod(locked.c_str(), 0755);
    EXPECT_EQ(unopenable.exit_status, 1);
    EXPECT_EQ(unopenable.out,
              header(good) + "good      \tlisted first\ntermlist: can't open terminfo directory " +
                  locked + "\n");

    run_result missing = termlist_joined({"-h", good, tmp.dir() + "/missing"});
    EXPECT_EQ(missing.exit_status, 1);
    EXPECT_EQ(missing.out,
              header(good) + "good      \tlisted first\ntermlist: can't open terminfo directory " +
                  tmp.dir() + "/missing\n");

    // A file that is no entry does not end the walk: an operand that names
    // nothing after it is still told.
    run_result both = termlist_joined({"-h", tmp.dir() + "/bad", good, tmp.dir() + "/missing"});
    EXPECT_EQ(both.exit_status, 1);
    EXPECT_EQ(both.out, header(tmp.dir() + "/bad") + "termlist: malformed terminfo file " +
                            tmp.dir() + "/bad/c/corrupt.\n" + header(good) +
                            "good      \tlisted first\n" +
                            "termlist: can't open terminfo directory " + tmp.dir() + "/missing\n");
}

TEST(Listing, DefaultListsTheFirstUsableLocation) {
    testkit::fixture_db tmp;
    std::string env_db = tmp.add_database("env", "fromenv|TERMINFO,\n\tam,\n");
    std::string home_db = tmp.add_database("home/.terminfo", "fromhome|HOME,\n\tam,\n");
    run_result r = termlist({}, {"TERMINFO=" + env_db, "HOME=" + tmp.dir() + "/home"});
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_EQ(r.out, "fromenv   \tTERMINFO\n");
    // A TERMINFO that is no directory is passed over.
    run_result next =
        termlist({"-h"}, {"TERMINFO=" + tmp.dir() + "/none", "HOME=" + tmp.dir() + "/home"});
    EXPECT_EQ(next.out, header(home_db) + "fromhome  \tHOME\n");
}

// The system list as the build sets it, filtered as the lister filters.
std::vector<std::string> system_locations() {
    std::vector<std::string> out;
    std::string list = QE_SYSTEM_TERMINFO_DIRS;
    size_t start = 0;
    for (;;) {
        size_t colon = list.find(':', start);
        std::string dir = list.substr(start, colon == std::string::npos ? colon : colon - start);
        if (!dir.empty() && qe::_qe_is_dir_path(dir.c_str()) &&
            access(dir.c_str(), R_OK | X_OK) == 0 &&
            std::find(out.begin(), out.end(), dir) == out.end()) {
            out.push_back(dir);
        }
        if (colon == std::string::npos) break;
        start = colon + 1;
    }
    return out;
}

// The "#\n#DIR:\n#\n" headers of a listing, in order.
std::vector<std::string> walked_dirs(const std::string &out) {
    std::vector<std::string> lines;
    for (size_t start = 0; start < out.size();) {
        size_t end = out.find('\n', start);
        if (end == std::string::npos) end = out.size();
        lines.push_back(out.substr(start, end - start));
        start = end + 1;
    }
    std::vector<std::string> dirs;
    for (size_t i = 0; i + 2 < lines.size(); ++i) {
        const std::string &middle = lines[i + 1];
        if (lines[i] == "#" && lines[i + 2] == "#" && middle.size() >= 2 && middle.front() == '#' &&
            middle.back() == ':') {
            dirs.push_back(middle.substr(1, middle.size() - 2));
            i += 2;
        }
    }
    return dirs;
}

TEST(Listing, AllLocationsInSearchOrderEachStringOnce) {
    testkit::fixture_db tmp;
    std::string a = tmp.add_database("a", "ea|in a,\n\tam,\n");
    std::string b = tmp.add_database("home/.terminfo", "eb|in home,\n\tam,\n");
    std::string c = tmp.add_database("c", "ec|in c,\n\tam,\n");
    // -a walks the locations that hold no entry too.
    tmp.write_file("readme-only/README", "no entries\n");
    std::string readme = tmp.dir() + "/readme-only";
    std::string dirs = c + ":" + a + ":" + tmp.dir() + "/missing:" + readme + ":" + c + "/:" + c;
    run_result r = termlist(
        {"-a", "-h"}, {"TERMINFO=" + a, "HOME=" + tmp.dir() + "/home", "TERMINFO_DIRS=" + dirs});
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_EQ(r.err, "");
    std::vector<std::string> expected = {a, b, c, readme, c + "/"};
    for (const std::string &dir : system_locations()) expected.push_back(dir);
    EXPECT_EQ(walked_dirs(r.out), expected);
    // The same directory under two strings is walked twice; a repeated
    // string once.
    std::vector<std::string> lines = sorted_lines(r.out);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "ea        \tin a\n"), 1);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "eb        \tin home\n"), 1);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "ec        \tin c\n"), 2);

    // An empty element brings in the first system location at its place;
    // the rest of the system list comes after, each location once.
    run_result spliced = termlist({"-a", "-h"}, {"TERMINFO_DIRS=:" + c + "::"});
    const std::vector<std::string> system = system_locations();
    std::vector<std::string> order;
    if (!system.empty()) order.push_back(system[0]);
    order.push_back(c);
    for (size_t k = 1; k < system.size(); ++k) order.push_back(system[k]);
    EXPECT_EQ(walked_dirs(spliced.out), order);
}

TEST(Listing, VersionAndUsage) {
    std::string version = std::string(ti::library_version()) + "\n";
    const testkit::fixture_db none;
    testkit::expect_cases(
        none, "termlist",
        // clang-format off
                          {
                              {"-V", {"-V"}, {}, "", 0, version, ""},
                              {"-V before a bad option", {"-V", "-x"}, {}, "", 0, version, ""},
                              {"-aV and an operand", {"-aV", "/nonexistent"}, {}, "", 0, version, ""},
                              {"-hV before -u without its file", {"-hV", "-u"}, {}, "", 0, version, ""},
                          });
    // clang-format on
    const std::string usage =
        "usage: termlist [-ahv] [-0...9] [directory...]\n"
        "       termlist [-v] [-0...9] -u file | -U file\n"
        "       termlist -l [directory...]\n"
        "       termlist [-l] -w name...\n"
        "       termlist -c [name...]\n"
        "       termlist -V\n";
    for (const std::vector<std::string> &args :
         {std::vector<std::string>{"-x"}, {"-u"}, {"-a", "-U"}, {"-x", "-V"}}) {
        run_result r = termlist(args);
        EXPECT_EQ(r.exit_status, 1) << args[0];
        EXPECT_EQ(r.out, "");
        ASSERT_GE(r.err.size(), usage.size());
        // getopt's own complaint first, then the usage line.
        EXPECT_EQ(r.err.substr(r.err.size() - usage.size()), usage) << r.err;
        EXPECT_GT(r.err.size(), usage.size()) << r.err;
    }
    // The use reports and the search list or lookup exclude each other.
    for (const std::vector<std::string> &args :
         {std::vector<std::string>{"-w", "-u", "/dev/null", "xterm"}, {"-l", "-U", "/dev/null"}}) {
        run_result r = termlist(args);
        EXPECT_EQ(r.exit_status, 1) << args[0];
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "termlist: -u and -U cannot be combined with -l or -w\n" + usage)
            << args[0];
    }
    // Messages carry the name the program was started under.
    testkit::run_options options;
    options.program = testkit::program_path("termlist");
    options.argv0 = "/some/where/lister";
    options.args = {"-x"};
    run_result renamed = testkit::run_program(options);
    EXPECT_NE(renamed.err.find("usage: lister [-ahv] [-0...9] [directory...]\n       lister [-v]"),
              std::string::npos)
        << renamed.err;
}

// The options that --help must describe: every letter of the option
// string, each at the start of a line of its own.
TEST(Listing, HelpAndVersionAlone) {
    const testkit::fixture_db none;
    run_result help = testkit::run_program(none.options("termlist", {"--help"}));
    ASSERT_TRUE(testkit::exited_with(help, 0));
    EXPECT_EQ(help.err, "");
    EXPECT_EQ(help.out.rfind("usage: termlist [-ahv] [-0...9] [directory...]\n", 0), 0u)
        << help.out;
    for (const char *option : {"  -a ", "  -h ", "  -l ", "  -w ", "  -u file ", "  -U file ",
                               "  -v ", "  -0 ... -9 ", "  -V ", "  --help ", "  --version "}) {
        EXPECT_NE(help.out.find(std::string("\n") + option), std::string::npos) << option;
    }
    EXPECT_NE(help.out.find("\nList the entries of compiled terminfo databases"),
              std::string::npos);

    const std::string version = std::string("qeterm ") + QE_VERSION + "\nterminfo library " +
                                qe::library_version_number() + "\n";
    testkit::expect_cases(none, "termlist", {{"--version", {"--version"}, {}, "", 0, version, ""}});
    // Not alone, either is read as options of old: getopt's complaint and the usage.
    for (const std::vector<std::string> &args :
         {std::vector<std::string>{"--help", "-a"}, {"-a", "--help"}, {"--version", "/dir"}}) {
        run_result r = termlist(args);
        EXPECT_TRUE(testkit::exited_with(r, 1)) << args[0] << " " << args[1];
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find("invalid option -- '-'\nusage: termlist [-ahv]"), std::string::npos)
            << r.err;
    }
}

// The entries of the installed database that are stored under their first
// name, worked out here with our reader and a walk of our own.
std::vector<std::string> installed_listing(size_t *files_read) {
    std::vector<std::string> lines;
    *files_read = 0;
    for (const std::string &dir : system_locations()) {
        DIR *top = opendir(dir.c_str());
        if (top == nullptr) continue;
        std::vector<std::string> subdirs;
        while (const dirent *d = readdir(top)) {
            std::string name = d->d_name;
            if (name != "." && name != ".." && qe::_qe_is_dir_path((dir + "/" + name).c_str()))
                subdirs.push_back(name);
        }
        closedir(top);
        for (const std::string &sub : subdirs) {
            std::string path = dir + "/" + sub;
            DIR *inner = opendir(path.c_str());
            if (inner == nullptr) continue;
            while (const dirent *f = readdir(inner)) {
                std::string file = path + "/" + f->d_name;
                if (f->d_name[0] == '.' || !qe::_qe_is_file_path(file.c_str())) continue;
                qe::termtype record;
                EXPECT_GT(qe::read_entry_file(file.c_str(), &record), 0) << file;
                ++*files_read;
                std::string first = record.names.substr(0, record.names.find('|'));
                if (first != f->d_name) continue;
                size_t bar = record.names.rfind('|');
                std::string description = bar == std::string::npos || bar + 1 == record.names.size()
                                              ? "(No description)"
                                              : record.names.substr(bar + 1);
                char line[1024];
                snprintf(line, sizeof line, "%-10s\t%s\n", first.c_str(), description.c_str());
                lines.push_back(line);
            }
            closedir(inner);
        }
    }
    std::sort(lines.begin(), lines.end());
    return lines;
}

TEST(Listing, AllLocationsOfTheRealDatabase) {
    if (system_locations().empty()) GTEST_SKIP() << "no installed terminfo database";
    size_t files_read = 0;
    std::vector<std::string> expected = installed_listing(&files_read);
    ASSERT_FALSE(expected.empty());
    run_result r = termlist({"-a"});
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(sorted_lines(r.out), expected);
    RecordProperty("entries_listed", static_cast<int>(expected.size()));
    RecordProperty("files_read", static_cast<int>(files_read));
}

}  // namespace

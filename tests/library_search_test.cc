// One search, one set of bytes. For each environment of a table, the file
// that the library opens on its own (setup_probe, a plain C program, traced
// with strace) is the file that our search chooses, that capquery reads
// once to check, and whose bytes it hands to the library: capquery then
// shows the same description as the probe. And a rename race between the
// check and the load cannot slip a bad entry in.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "compile_terminfo.h"
#include "fixture_db.h"
#include "hex_text.h"
#include "run_case.h"
#include "library/db_locations.h"
#include "library/preload_check.h"
#include "run_program.h"
#include "search_environment.h"
#include "temp_dir.h"

namespace {

using testkit::run_options;
using testkit::run_result;

// strace from the PATH of the test, or empty.
std::string strace_path() {
    for (const char *dir : {"/usr/bin", "/bin", "/usr/local/bin"}) {
        const std::string path = std::string(dir) + "/strace";
        if (access(path.c_str(), X_OK) == 0) return path;
    }
    return "";
}

// The paths that the traced run opened successfully and that end in
// "/NAME", in order.
std::vector<std::string> opened_files(const std::string &log, const std::string &name) {
    std::vector<std::string> paths;
    const std::string tail = "/" + name;
    size_t start = 0;
    while (start < log.size()) {
        size_t end = log.find('\n', start);
        if (end == std::string::npos) end = log.size();
        const std::string line = log.substr(start, end - start);
        start = end + 1;
        const size_t call = line.find("openat(");
        const size_t result = line.rfind(") = ");
        if (call == std::string::npos || result == std::string::npos) continue;
        if (line.compare(result + 4, 1, "-") == 0) continue;  // it failed
        const size_t open_quote = line.find('"', call);
        const size_t close_quote = line.find('"', open_quote + 1);
        if (open_quote == std::string::npos || close_quote == std::string::npos) continue;
        const std::string path = line.substr(open_quote + 1, close_quote - open_quote - 1);
        if (path.size() >= tail.size() &&
            path.compare(path.size() - tail.size(), tail.size(), tail) == 0)
            paths.push_back(path);
    }
    return paths;
}

struct traced_run {
    run_result result;
    std::vector<std::string> opened;
};

traced_run run_traced(const std::string &strace, const std::string &program,
                      const std::vector<std::string> &args, const std::vector<std::string> &env,
                      const std::string &name, const std::string &log) {
    run_options options;
    options.program = strace;
    options.args = {"-f", "-qq", "-e", "trace=openat", "-o", log, program};
    options.args.insert(options.args.end(), args.begin(), args.end());
    options.env = env;
    traced_run run{testkit::run_program(options), {}};
    run.opened = opened_files(testkit::read_file(log), name);
    return run;
}

// Databases of "dumb", each with its own width, and the odd locations of
// the table: a regular file, a FIFO, an empty directory, a HOME whose
// .terminfo is a file.
class LibrarySearch : public ::testing::Test {
protected:
    void SetUp() override {
        strace = strace_path();
        if (strace.empty()) GTEST_SKIP() << "no strace (scripts/setup installs it)";
        ASSERT_EQ(mkdir(at("home").c_str(), 0700), 0);
        for (const auto &[dir, cols] :
             {std::pair{"one", 81}, {"two", 82}, {"home/.terminfo", 83}}) {
            std::string error;
            const std::string source = "dumb|fixture " + std::to_string(cols) + ",\n\tam, cols#" +
                                       std::to_string(cols) + ",\n";
            ASSERT_TRUE(testkit::compile_terminfo(tmp.path() + "/" + dir, source, &error)) << error;
        }
        tmp.write_file("file", "no database\n");
        tmp.write_file("home-file/.terminfo", "no database\n");
        ASSERT_EQ(mkfifo((tmp.path() + "/fifo").c_str(), 0600), 0);
        ASSERT_EQ(mkdir((tmp.path() + "/empty").c_str(), 0700), 0);
    }
    std::string at(const std::string &relative) const { return tmp.path() + "/" + relative; }

    std::string strace;
    testkit::temp_dir tmp;
    testkit::temp_dir logs;
};

TEST_F(LibrarySearch, TheFileTheLibraryOpensIsTheOneCheckedAndHandedOver) {
    const std::string one = at("one"), two = at("two"), home = at("home"), sys = [] {
        const std::string list = QE_SYSTEM_TERMINFO_DIRS;
        return list.substr(0, list.find(':'));
    }();
    const std::string two_bytes = testkit::read_file(two + "/d/dumb");
    ASSERT_FALSE(two_bytes.empty());
    struct row {
        const char *what;
        std::vector<std::string> env;
    };
    // clang-format off
    const row rows[] = {
        {"nothing set", {}},
        {"TERMINFO empty", {"TERMINFO=", "HOME=" + home}},
        {"TERMINFO a regular file", {"TERMINFO=" + at("file"), "TERMINFO_DIRS=" + one}},
        {"TERMINFO a FIFO", {"TERMINFO=" + at("fifo"), "TERMINFO_DIRS=" + one}},
        {"TERMINFO a device", {"TERMINFO=/dev/null", "HOME=" + home}},
        {"TERMINFO missing", {"TERMINFO=" + at("missing"), "TERMINFO_DIRS=" + two}},
        {"TERMINFO a directory", {"TERMINFO=" + two, "HOME=" + home, "TERMINFO_DIRS=" + one}},
        {"TERMINFO an empty directory", {"TERMINFO=" + at("empty"), "HOME=" + home}},
        {"TERMINFO holding the entry", {"TERMINFO=hex:" + testkit::hex_text(two_bytes), "HOME=" + home}},
        {"an empty element first", {"TERMINFO_DIRS=:" + one}},
        {"an empty element in the middle", {"TERMINFO_DIRS=" + at("empty") + "::" + two}},
        {"an empty element at the end", {"TERMINFO_DIRS=" + two + ":"}},
        {"only empty elements", {"TERMINFO_DIRS=:::"}},
        {"duplicates", {"TERMINFO_DIRS=" + at("empty") + ":" + two + ":" + at("empty") + ":" + one + ":" + two}},
        {"a system location first", {"TERMINFO_DIRS=" + sys + ":" + one}},
        {"HOME unset", {"TERMINFO_DIRS=" + two}},
        {"HOME empty", {"HOME=", "TERMINFO_DIRS=" + one}},
        {"HOME with a file at .terminfo", {"HOME=" + at("home-file"), "TERMINFO_DIRS=" + two}},
        {"HOME before TERMINFO_DIRS", {"HOME=" + home, "TERMINFO_DIRS=" + one}},
        {"HOME with a trailing slash", {"HOME=" + home + "/", "TERMINFO_DIRS=" + one}},
    };
    // clang-format on
    int index = 0;
    for (const row &r : rows) {
        const std::string log = logs.path() + "/" + std::to_string(index++);
        // The library on its own.
        const traced_run probe = run_traced(strace, testkit::tool_path("setup_probe"), {"dumb"},
                                            r.env, "dumb", log + ".probe");
        ASSERT_EQ(probe.result.exit_status, 0) << r.what << ": " << probe.result.err;
        ASSERT_LE(probe.opened.size(), 1u) << r.what;
        // Our search, in this process, under the same environment.
        qe::entry_buffer buffer;
        qe::description_choice choice;
        {
            const testkit::search_environment env(r.env);
            choice = qe::choose_description("dumb", &buffer);
        }
        const std::string library_file = probe.opened.empty() ? "" : probe.opened[0];
        if (choice.path == qe::ENCODED_ENTRY_LABEL) {
            EXPECT_EQ(library_file, "") << r.what << ": the library read TERMINFO itself";
        } else {
            EXPECT_EQ(choice.path, library_file) << r.what;
        }
        // capquery: the chosen file read once, then the library given the
        // bytes through the private directory, and the same description.
        const traced_run ours =
            run_traced(strace, testkit::program_path("capquery"), {"-T", "dumb", "cols"}, r.env,
                       "dumb", log + ".capquery");
        const std::string probe_cols = probe.result.out.substr(probe.result.out.rfind(' ') + 1);
        if (!choice.found) {
            EXPECT_EQ(ours.result.exit_status, 3) << r.what;
            EXPECT_EQ(probe.result.out.compare(0, 2, "-1"), 0) << r.what;
            continue;
        }
        EXPECT_EQ(ours.result.exit_status, 0) << r.what << ": " << ours.result.err;
        EXPECT_EQ(ours.result.out, probe_cols) << r.what;
        std::vector<std::string> expected;
        if (!library_file.empty()) expected.push_back(library_file);
        ASSERT_EQ(ours.opened.size(), expected.size() + 1) << r.what;
        EXPECT_EQ(std::vector<std::string>(ours.opened.begin(), ours.opened.end() - 1), expected)
            << r.what << ": read once, by the check";
        EXPECT_EQ(ours.opened.back().rfind("/proc/self/fd/", 0), 0u)
            << r.what << ": the library loads " << ours.opened.back();
    }
}

// What the programs say when no file of the type loads: every file refused
// (the first is named, and no "searched" line follows, since files were
// found), or a sound file the library will not load, a generic type; and a
// refused file before a sound one is passed over.
TEST(NoFileLoads, TheMessageNamesTheFile) {
    const std::string fuzz_found =
        testkit::read_file(QE_FUZZ_REGRESSIONS "/description-generic-table-without-capabilities");
    ASSERT_GT(fuzz_found.size(), 1u);
    testkit::fixture_db db("qe-gn|generic,\n\tgn, cols#80,\n");
    const std::string later = db.add_database("later", "qe-later|sound,\n\tam, cols#81,\n");
    const std::string bad = db.write_file("terminfo/q/qe-bad", fuzz_found.substr(1));
    db.write_file("terminfo/q/qe-later", fuzz_found.substr(1));
    const std::string generic = db.path() + "/q/qe-gn";
    const std::string dirs = "TERMINFO_DIRS=" + later;
    const std::string tabs = "tabs";
    // clang-format off
    testkit::expect_cases(db, "capquery", {
        {"every file refused", {"-T", "qe-bad", "cols"}, {dirs}, "", 3, "",
         "capquery: terminal description \"" + bad + "\" is corrupt\n"},
        {"a generic type", {"-T", "qe-gn", "cols"}, {dirs}, "", 3, "",
         "capquery: terminal description \"" + generic + "\" is generic (gn), which the library does not load\n"},
        {"a refused file passed over", {"-T", "qe-later", "cols"}, {dirs}, "", 0, "81\n", ""},
    });
    testkit::expect_cases(db, "tabs", {
        {"every file refused", {"-T", "qe-bad", "-8"}, {dirs}, "", 1, "",
         tabs + ": terminal description '" + bad + "' is corrupt\n"},
        {"a generic type", {"-T", "qe-gn", "-8"}, {dirs}, "", 1, "",
         tabs + ": terminal description '" + generic + "' is generic (gn), which the library does not load\n"},
    });
    // clang-format on
    for (const auto &[type, text] :
         {std::pair{"qe-bad", "(description \"" + bad + "\" is corrupt)"},
          {"qe-gn",
           "(description \"" + generic + "\" is generic (gn), which the library does not load)"}}) {
        run_options options = db.options("varn", {"-s", type}, {dirs});
        options.tty_stderr = true;
        const run_result r = testkit::run_program(options);
        EXPECT_EQ(r.exit_status, 1) << type;
        EXPECT_NE(
            r.tty.find(std::string("varn: unknown terminal type ") + type + " " + text + "\r\n"),
            std::string::npos)
            << r.tty;
    }
}

// A loop swaps a good and a bad entry with
// renameat2(RENAME_EXCHANGE) while capquery loads the type again and again.
// Whichever the check reads is what loads; the bad one is passed over for
// the installed one, and no run ends by a signal.
TEST(LoadRace, ASwapBetweenTheCheckAndTheLoadChangesNothing) {
    const std::string fuzz_found =
        testkit::read_file(QE_FUZZ_REGRESSIONS "/description-generic-table-without-capabilities");
    ASSERT_GT(fuzz_found.size(), 1u);
    testkit::temp_dir dir;
    std::string error;
    ASSERT_TRUE(testkit::compile_terminfo(dir.path(), "dumb|good,\n\tam, cols#80,\n", &error))
        << error;
    const std::string good = dir.path() + "/d/dumb";
    const std::string bad = dir.write_file("d/bad", fuzz_found.substr(1));
    std::atomic<bool> stop{false};
    std::atomic<long> swaps{0};
    std::thread swapper([&] {
        while (!stop.load()) {
            if (syscall(SYS_renameat2, AT_FDCWD, good.c_str(), AT_FDCWD, bad.c_str(),
                        2 /* RENAME_EXCHANGE */) == 0)
                ++swaps;
        }
    });
    int signals = 0, failures = 0;
    for (int k = 0; k < 400; ++k) {
        const run_result r =
            testkit::run("capquery", {"-T", "dumb", "cols"}, {"TERMINFO=" + dir.path()});
        if (r.term_signal != 0) ++signals;
        // The good one, or the installed dumb for the bad one; without an
        // installed dumb, the bad one is named.
        const bool loaded = r.exit_status == 0 && r.out == "80\n";
        const bool refused = r.exit_status == 3 && r.err.find("is corrupt") != std::string::npos;
        if (!loaded && !refused) ++failures;
    }
    stop = true;
    swapper.join();
    EXPECT_GT(swaps.load(), 400);
    EXPECT_EQ(signals, 0);
    EXPECT_EQ(failures, 0);
}

}  // namespace

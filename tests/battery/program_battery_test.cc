// The malformed-database battery, second half: the programs themselves over
// damaged entries. Each selected variant of each sample entry gets its own
// database directory; termlist lists it, and capquery, tabs and varn load it
// through the library with TERMINFO pointed at it. No run may end by a
// signal (the sanitizer builds turn their reports into one) or hang, and
// each must end with one of its documented messages and statuses.
//
// Our own reader predicts termlist exactly. For the other three the library
// decides whether the entry loads, so each run must end in one of the
// outcomes documented for "loads" and "does not load". The library also
// writes warnings of its own about entries it finds corrupt ("?", line 0,
// col 0: ...), which are left out of the comparison. An entry our reader
// rejects never reaches the library (support/library/preload_check.h): it is
// passed over, so an installed sample loads from its installed file; for a
// name no other file bears capquery and tabs say the file is corrupt, and
// varn names it with the type it cannot load.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <map>
#include <string>
#include <vector>

#include "battery_samples.h"
#include "entry/entry_reader.h"
#include "mutations.h"
#include "run_program.h"
#include "temp_dir.h"
#include "library/terminfo.h"
#include "entry/termtype.h"

namespace battery {
namespace {

constexpr int SHARDS = 8;
constexpr size_t INSTALLED_SAMPLES = 24;
constexpr int VARIANTS_PER_KIND = 3;
constexpr int RUN_TIMEOUT_MS = 20000;

const char CAPQUERY_SCRIPT[] =
    "cols\nlines\nit\n"  // numbers first: their lines are always there
    "am\nxon\nhts\ntbc\ncup 3 4\ncuf 5\nsmglr 1 79\npfkey 1 abc\npfxl 2 a b\n"
    "sgr 1 0 1 0 0 0 0 0 1\nsetaf 7\nkbs\nlongname\n";
constexpr int CAPQUERY_REQUESTS = 16;

struct variant {
    std::string sample;  // the file name, looked up by the programs
    std::string what;    // kind and detail, for messages
    std::string bytes;
    bool readable = false;  // our reader takes it
    // An installed sample: when the check refuses the variant, the programs
    // pass over it and load the installed file of that name.
    bool installed = false;
    std::string first_name;  // of its names, when readable
};

bool ends_with(const std::string &text, const std::string &tail) {
    return text.size() >= tail.size() &&
           text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

bool starts_with(const std::string &text, const std::string &head) {
    return text.compare(0, head.size(), head) == 0;
}

int count_of(const std::string &text, char c) {
    int n = 0;
    for (char x : text) n += x == c;
    return n;
}

// The variants of one sample that the programs get: a few of every kind,
// spread over all that for_each_mutation makes.
// Whether the system's database has a file of that name (as
// installed_entry_files looks for them).
bool is_installed(const std::string &name) {
    for (const char *location : {"/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo"}) {
        struct stat info;
        const std::string path = std::string(location) + "/" + name.substr(0, 1) + "/" + name;
        if (stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) return true;
    }
    return false;
}

std::vector<variant> selected_variants(const sample_entry &sample) {
    std::map<mutation_kind, int> totals;
    auto count = [&](const mutation &m) { ++totals[m.kind]; };
    for_each_mutation(sample.bytes, count);
    for_each_hostile_variant(sample.bytes, count);

    std::map<mutation_kind, int> seen;
    std::vector<variant> chosen;
    auto pick = [&](const mutation &m) {
        int index = seen[m.kind]++;
        int total = totals[m.kind];
        int step = total > VARIANTS_PER_KIND ? total / VARIANTS_PER_KIND : 1;
        if (index % step != step / 2 || index / step >= VARIANTS_PER_KIND) return;
        variant v;
        v.sample = sample.name;
        v.installed = is_installed(sample.name);
        v.what = std::string(kind_name(m.kind)) + " (" + m.detail + ")";
        v.bytes = m.bytes;
        qe::termtype record;
        v.readable = qe::read_entry_bytes(reinterpret_cast<const unsigned char *>(m.bytes.data()),
                                          m.bytes.size(), &record) > 0;
        if (v.readable) v.first_name = record.names.substr(0, record.names.find('|'));
        chosen.push_back(v);
    };
    for_each_mutation(sample.bytes, pick);
    for_each_hostile_variant(sample.bytes, pick);
    return chosen;
}

testkit::run_result run_with(const char *name, std::vector<std::string> args,
                             std::vector<std::string> env = {}, std::string input = "") {
    testkit::run_options options;
    options.program = testkit::program_path(name);
    options.args = std::move(args);
    options.env = std::move(env);
    options.stdin_bytes = std::move(input);
    options.timeout_ms = RUN_TIMEOUT_MS;
    return testkit::run_program(options);
}

// Standard error without the library's own warnings about corrupt entries:
// lines of the form "NAME", line N, col N: text.
std::string without_library_warnings(const std::string &err) {
    std::string kept;
    size_t start = 0;
    while (start < err.size()) {
        size_t end = err.find('\n', start);
        end = end == std::string::npos ? err.size() : end + 1;
        std::string line = err.substr(start, end - start);
        bool warning = starts_with(line, "\"") && line.find("\", line ") != std::string::npos &&
                       line.find(", col ") != std::string::npos;
        if (!warning) kept += line;
        start = end;
    }
    return kept;
}

// What went wrong with a run, or "" when it ended as documented.
std::string ended_by_itself(const testkit::run_result &r) {
    if (!r.started) return "did not start";
    if (r.timed_out) return "hung";
    if (r.term_signal != 0)
        return "ended by signal " + std::to_string(r.term_signal) + "\n" + r.err + r.tty;
    return "";
}

// Where the variant's file lies in its database.
std::string entry_path(const std::string &db, const variant &v) {
    return db + "/" + v.sample.substr(0, 1) + "/" + v.sample;
}

std::string check_termlist(const std::string &db, const variant &v) {
    testkit::run_result r = run_with("termlist", {db});
    if (std::string fault = ended_by_itself(r); !fault.empty()) return fault;
    if (v.readable) {
        bool listed = v.first_name == v.sample;
        if (r.exit_status != 0 || !r.err.empty())
            return "status " + std::to_string(r.exit_status) + ": " + r.err;
        if (listed && !(starts_with(r.out, v.sample) && count_of(r.out, '\n') == 1 &&
                        ends_with(r.out, "\n"))) {
            return "listing line " + r.out;
        }
        if (!listed && !r.out.empty()) return "listed an entry under another name: " + r.out;
        return "";
    }
    const std::string message = "termlist: malformed terminfo file " + db + "/" +
                                v.sample.substr(0, 1) + "/" + v.sample + ".\n";
    if (r.exit_status != 1 || r.err != message || !r.out.empty()) {
        return "status " + std::to_string(r.exit_status) + ", stderr " + r.err + ", stdout " +
               r.out;
    }
    return "";
}

bool is_number_line(const std::string &line) {
    size_t i = line[0] == '-' ? 1 : 0;
    if (i >= line.size()) return false;
    for (; i < line.size(); ++i) {
        if (line[i] < '0' || line[i] > '9') return false;
    }
    return true;
}

// The message of a type that does not load: the program's own line, then
// the line of the locations searched.
bool is_unknown_terminal(const std::string &err, const std::string &program,
                         const std::string &message) {
    const std::string first = program + ": " + message + "\n";
    return starts_with(err, first) &&
           starts_with(err.substr(first.size()), program + ": searched ") && ends_with(err, "\n") &&
           count_of(err, '\n') == 2;
}

std::string check_capquery(const std::string &db, const variant &v) {
    testkit::run_result r =
        run_with("capquery", {"-S"}, {"TERMINFO=" + db, "TERM=" + v.sample}, CAPQUERY_SCRIPT);
    if (std::string fault = ended_by_itself(r); !fault.empty()) return fault;
    r.err = without_library_warnings(r.err);
    if (!v.readable && !v.installed) {
        const std::string corrupt =
            "capquery: terminal description \"" + entry_path(db, v) + "\" is corrupt\n";
        if (r.exit_status != 3 || r.err != corrupt || !r.out.empty())
            return "rejected entry, status " + std::to_string(r.exit_status) + ": " + r.err;
        return "";
    }
    if (r.exit_status == 3) {
        if (!v.readable) return "the installed file passed over: " + r.err;
        if (!is_unknown_terminal(r.err, "capquery", "unknown terminal \"" + v.sample + "\"") ||
            !r.out.empty()) {
            return "status 3: " + r.err;
        }
        return "";
    }
    if (!(r.exit_status == 0 || (r.exit_status >= 5 && r.exit_status < 5 + CAPQUERY_REQUESTS))) {
        return "status " + std::to_string(r.exit_status) + ": " + r.err;
    }
    if (!r.err.empty()) return "stderr " + r.err;
    size_t start = 0;
    for (int line = 0; line < 3; ++line) {
        size_t end = r.out.find('\n', start);
        if (end == std::string::npos || !is_number_line(r.out.substr(start, end - start))) {
            return "number line " + std::to_string(line + 1) + " missing: " + r.out.substr(0, 80);
        }
        start = end + 1;
    }
    return "";
}

std::string check_tabs(const std::string &db, const variant &v) {
    // argv[0] as given begins the messages of a terminal without tab
    // control; the others name the program.
    const std::string invoked = testkit::program_path("tabs");
    const std::string program = "tabs";
    testkit::run_result r =
        run_with("tabs", {"-d", "1,10,20"}, {"TERMINFO=" + db, "TERM=" + v.sample});
    if (std::string fault = ended_by_itself(r); !fault.empty()) return fault;
    r.err = without_library_warnings(r.err);
    if (!v.readable && !v.installed) {
        const std::string corrupt =
            program + ": terminal description '" + entry_path(db, v) + "' is corrupt\n";
        if (r.exit_status != 1 || r.err != corrupt || !r.out.empty())
            return "rejected entry, status " + std::to_string(r.exit_status) + ": " + r.err;
        return "";
    }
    if (r.exit_status == 0) {
        if (!r.err.empty() || r.out.find("tabs 1,10,20\n") == std::string::npos)
            return "status 0: " + r.err;
        return "";
    }
    if (r.exit_status != 1 || !r.out.empty())
        return "status " + std::to_string(r.exit_status) + ": " + r.err;
    const std::string type = "terminal type '" + v.sample + "' ";
    if (r.err == invoked + ": " + type + "cannot reset tabs\n" ||
        r.err == invoked + ": " + type + "cannot set tabs\n") {
        return "";
    }
    // A description the library will not load.
    if (!v.readable) return "the installed file passed over: " + r.err;
    if (is_unknown_terminal(r.err, program, "unknown terminal type '" + v.sample + "'")) return "";
    if (r.err == program + ": " + type + "is a hardcopy terminal\n") return "";
    return "status 1: " + r.err;
}

bool same_modes(const termios &a, const termios &b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_lflag == b.c_lflag &&
           (a.c_cflag & ~CBAUD) == (b.c_cflag & ~CBAUD) &&
           memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

std::string check_varn(const std::string &db, const variant &v) {
    testkit::run_options options;
    options.program = testkit::program_path("varn");
    options.args = {"-I", "-r", "-s", v.sample};
    options.env = {"TERMINFO=" + db};
    options.tty_stderr = true;
    options.timeout_ms = RUN_TIMEOUT_MS;
    testkit::run_result r = testkit::run_program(options);
    if (std::string fault = ended_by_itself(r); !fault.empty()) return fault;
    r.tty = without_library_warnings(r.tty);
    if (r.exit_status == 0) {
        if (!starts_with(r.out, "TERM=") || !ends_with(r.out, ";\n") ||
            count_of(r.out, '\n') != 1) {
            return "status 0, stdout " + r.out;
        }
        if (r.tty.find("Terminal type is ") == std::string::npos)
            return "status 0 without the -r line: " + r.tty;
        return "";
    }
    if (r.exit_status != 1 || !r.out.empty())
        return "status " + std::to_string(r.exit_status) + ": " + r.tty;
    if (!v.readable && v.installed) return "the installed file passed over: " + r.tty;
    const std::string refused = "varn: unknown terminal type " + v.sample + " (description \"" +
                                entry_path(db, v) + "\" is corrupt)\r\n";
    if (!v.readable && r.tty.find(refused) == std::string::npos) {
        return "rejected entry not named: " + r.tty;
    }
    const bool unknown =
        r.tty.find("varn: unknown terminal type " + v.sample + "\r\n") != std::string::npos ||
        r.tty.find(refused) != std::string::npos;
    const bool cannot = r.tty.find("varn: can't initialize terminal type " + v.sample +
                                   " (error ") != std::string::npos;
    if (!(unknown || cannot) || r.tty.find("Terminal type? ") == std::string::npos ||
        !ends_with(r.tty, "\r\n")) {
        return "status 1: " + r.tty;
    }
    if (!same_modes(r.final_modes, options.tty_modes))
        return "status 1 without the line settings restored";
    return "";
}

class ProgramBattery : public ::testing::TestWithParam<int> {};

TEST_P(ProgramBattery, EveryProgramEndsAsDocumented) {
    const int shard = GetParam();
    std::string error;
    std::vector<sample_entry> samples = sample_entries(INSTALLED_SAMPLES, &error);
    ASSERT_FALSE(samples.empty()) << error;

    int runs = 0, failures = 0;
    for (size_t s = static_cast<size_t>(shard); s < samples.size(); s += SHARDS) {
        testkit::temp_dir dir;
        std::vector<variant> variants = selected_variants(samples[s]);
        ASSERT_FALSE(variants.empty()) << samples[s].name;
        int index = 0;
        for (const variant &v : variants) {
            const std::string db = dir.path() + "/" + std::to_string(index++);
            dir.write_file(std::to_string(index - 1) + "/" + v.sample.substr(0, 1) + "/" + v.sample,
                           v.bytes);
            // clang-format off
            const std::pair<const char *, std::string (*)(const std::string &, const variant &)> checks[] = {
                {"termlist", check_termlist},
                {"capquery", check_capquery},
                {"tabs", check_tabs},
                {"varn", check_varn},
            };
            // clang-format on
            for (const auto &[program, check] : checks) {
                ++runs;
                std::string fault = check(db, v);
                if (fault.empty()) continue;
                if (++failures <= 25)
                    ADD_FAILURE() << program << " on " << v.sample << ", " << v.what << ": "
                                  << fault;
            }
        }

        // All the variants in one database: termlist names every file it
        // cannot read, each one our reader refuses too, and goes on.
        testkit::temp_dir all;
        std::map<std::string, bool> readable;
        for (size_t i = 0; i < variants.size(); ++i) {
            std::string file = "v" + std::to_string(i);
            all.write_file("v/" + file, variants[i].bytes);
            readable[file] = variants[i].readable;
        }
        testkit::run_result r = run_with("termlist", {all.path()});
        ++runs;
        EXPECT_EQ(ended_by_itself(r), "");
        EXPECT_EQ(r.out, "");  // every file is named unlike its entry
        const std::string prefix = "termlist: malformed terminfo file " + all.path() + "/v/";
        std::map<std::string, bool> named;
        for (size_t start = 0; start < r.err.size();) {
            size_t end = r.err.find('\n', start);
            if (end == std::string::npos) end = r.err.size();
            const std::string line = r.err.substr(start, end - start);
            start = end + 1;
            if (starts_with(line, prefix) && ends_with(line, ".")) {
                named[line.substr(prefix.size(), line.size() - prefix.size() - 1)] = true;
            } else {
                ADD_FAILURE() << "unexpected message: " << line;
            }
        }
        bool any_unreadable = false;
        for (const auto &[file, ok] : readable) {
            EXPECT_EQ(named.count(file) != 0, !ok) << file << ": " << r.err;
            any_unreadable = any_unreadable || !ok;
        }
        EXPECT_EQ(r.exit_status, any_unreadable ? 1 : 0) << r.err;
    }
    EXPECT_EQ(failures, 0);
    printf("shard %d: %d runs\n", shard, runs);
}

INSTANTIATE_TEST_SUITE_P(Shards, ProgramBattery, ::testing::Range(0, SHARDS));

// The entries with which fuzzing found the library faulting (a double free,
// reads past its buffers), kept in fuzz/regressions/ as the description
// target's input: a mode byte, then the bytes of an entry file when the
// byte is even; our reader rejects each. Each goes through the four
// programs as a variant would.
TEST(FuzzFoundEntries, EveryProgramEndsAsDocumented) {
    testkit::temp_dir dir;
    int entries = 0;
    for (const auto &[name, input] : testkit::files_named(QE_FUZZ_REGRESSIONS, "description-")) {
        if (input.size() < 2 || (input[0] & 1) != 0) continue;  // strings for our writer
        ++entries;
        variant v;
        v.sample = "fz";
        v.what = name;
        v.bytes = input.substr(1);
        qe::termtype record;
        v.readable = qe::read_entry_bytes(reinterpret_cast<const unsigned char *>(v.bytes.data()),
                                          v.bytes.size(), &record) > 0;
        if (v.readable) continue;  // not one of the library's faults (delays, say)
        const std::string db = dir.path() + "/" + std::to_string(entries);
        dir.write_file(std::to_string(entries) + "/f/fz", v.bytes);
        // clang-format off
        const std::pair<const char *, std::string (*)(const std::string &, const variant &)> checks[] = {
            {"termlist", check_termlist},
            {"capquery", check_capquery},
            {"tabs", check_tabs},
            {"varn", check_varn},
        };
        // clang-format on
        for (const auto &[program, check] : checks)
            EXPECT_EQ(check(db, v), "") << program << " on " << name;
    }
    EXPECT_GE(entries, 10);
}

}  // namespace
}  // namespace battery

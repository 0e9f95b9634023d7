/*
 * Checks the fixture compiler from three sides: what the library loads from a compiled database,
 * the exact diagnostics, and the reader's global state after a call. The last test takes the
 * installed entries, writes them out as source, compiles that and compares the records read back
 * with the ones first read. The tests share the process environment, the library's current
 * terminal and the reader's globals, so those that load a terminal release it and the one that
 * sets reader state clears it at its end.
 */
#include "compile_terminfo.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "entry/entry_reader.h"
#include "source/source_reader.h"
#include "temp_dir.h"
#include "library/terminfo.h"

namespace {

// Loads `type` from the database `directory` through the library, in
// place of the description loaded before.
bool load_from(const std::string &directory, const char *type) {
    ti::release_terminal();
    setenv("TERMINFO", directory.c_str(), 1);
    // Otherwise a list inherited from the environment could supply the type when the directory
    // lacks it.
    unsetenv("TERMINFO_DIRS");
    int error = 0;
    // 1 is the descriptor of standard output; 0 is the result for success.
    return ti::setup_terminal(type, 1, &error) == 0;
}

// qe-top reaches qe-mid through its alias, so resolving must look at every name and not just the
// first. The warnings expected in LeavesTheReaderStateAlone carry line numbers in this text (AX on
// 7, XT on 11), so adding or removing a line shifts them.
const char CHAIN[] =
    "# a base, a variant of it and a variant of the variant\n"
    "qe-base|qe base terminal,\n"
    "\tam, xenl,\n"
    "\tcols#80, lines#24, it#8,\n"
    "\tbel=^G, cr=\\r, clear=\\E[H\\E[2J, hts=\\EH, tbc=\\E[3g,\n"
    "\tsmkx=\\E[?1h, rmkx=\\E[?1l,\n"
    "\tAX, U8#1, Cs=\\E]12;%p1%s\\007,\n"
    "qe-mid|qe-mid-alias|qe middle terminal,\n"
    "\tcols#132, smkx@, use=qe-base,\n"
    "qe-top|qe top terminal,\n"
    "\tlines#0x30, XT, Ms=\\E]52;%p1%s;%p2%s\\007, AX@, use=qe-mid-alias,\n";

TEST(FixtureDb, CompiledChainLoadsThroughTheLibrary) {
    testkit::temp_dir dir;
    std::string error;
    ASSERT_TRUE(testkit::compile_terminfo(dir.path(), CHAIN, &error)) << error;

    ASSERT_TRUE(load_from(dir.path(), "qe-top"));
    EXPECT_STREQ(ti::term_names(), "qe-top|qe top terminal");
    EXPECT_EQ(ti::get_flag("am"), 1);
    EXPECT_EQ(ti::get_flag("xenl"), 1);
    EXPECT_EQ(ti::get_flag("bw"), 0);
    EXPECT_EQ(ti::get_number("cols"), 132);  // from qe-mid, before qe-base
    // 0x30 is 3 * 16 = 48, and it wins over the 24 of qe-base.
    EXPECT_EQ(ti::get_number("lines"), 48);  // its own, hexadecimal
    EXPECT_EQ(ti::get_number("it"), 8);
    EXPECT_STREQ(ti::get_string("bel"), "\007");
    EXPECT_STREQ(ti::get_string("clear"), "\033[H\033[2J");
    EXPECT_TRUE(ti::is_absent_string(ti::get_string("smkx")));  // cancelled in qe-mid
    EXPECT_STREQ(ti::get_string("rmkx"), "\033[?1l");
    // Extended capabilities, inherited and its own; AX cancelled.
    EXPECT_EQ(ti::get_flag("XT"), 1);
    EXPECT_EQ(ti::get_number("U8"), 1);
    EXPECT_STREQ(ti::get_string("Cs"), "\033]12;%p1%s\007");
    EXPECT_STREQ(ti::get_string("Ms"), "\033]52;%p1%s;%p2%s\007");
    // Any value but 1 will do, so the test does not depend on whether a cancelled flag reads as
    // false or as missing.
    EXPECT_NE(ti::get_flag("AX"), 1);

    // The cancels in qe-mid and qe-top must not reach back into the entry they use.
    ASSERT_TRUE(load_from(dir.path(), "qe-base"));
    EXPECT_EQ(ti::get_flag("AX"), 1);
    EXPECT_STREQ(ti::get_string("smkx"), "\033[?1h");
    EXPECT_EQ(ti::get_number("cols"), 80);
    ti::release_terminal();
}

TEST(FixtureDb, AliasesAreLinksToThePrimaryFile) {
    testkit::temp_dir dir;
    std::string error;
    ASSERT_TRUE(testkit::compile_terminfo(dir.path(), CHAIN, &error)) << error;
    struct stat primary {
    }, alias{};
    ASSERT_EQ(stat((dir.path() + "/q/qe-mid").c_str(), &primary), 0);
    ASSERT_EQ(stat((dir.path() + "/q/qe-mid-alias").c_str(), &alias), 0);
    // stat follows symbolic links, so this holds for a hard link and for a symbolic one alike.
    EXPECT_EQ(primary.st_ino, alias.st_ino);
    ASSERT_TRUE(load_from(dir.path(), "qe-mid-alias"));
    // The alias leads to the full names field, with the primary name still first.
    EXPECT_STREQ(ti::term_names(), "qe-mid|qe-mid-alias|qe middle terminal");
    ti::release_terminal();
}

struct failing_case {
    const char *source;
    const char *diagnostics;
};

// Errors make the compile fail with the whole diagnostic text.
const failing_case FAILING[] = {
    {"a|desc, cols=80,\n", "fixture:1: error: capability 'cols' is a number, not a string\n"},
    {"a|desc, use=missing,\n", "fixture:1: error: use=missing: no such entry\n"},
    {"a|desc, use=b,\nb|desc, use=a,\n",
     "fixture:2: error: use=a: the references make a loop\n"
     "fixture:1: error: use=b: that entry cannot be resolved\n"},
    {"\tam,\nx|desc, am,\n", "fixture:1: error: text outside any entry\n"},
    {"x|desc, am,\ny|x|desc, bw,\nz|y, am,\n",
     "fixture:2: error: name 'x' already names the entry at line 1\n"},
};

TEST(FixtureDb, ErrorsFailWithTheirDiagnostics) {
    for (const failing_case &c : FAILING) {
        testkit::temp_dir dir;
        std::string error;
        EXPECT_FALSE(testkit::compile_terminfo(dir.path(), c.source, &error)) << c.source;
        EXPECT_EQ(error, c.diagnostics) << c.source;
    }
}

// The helper leaves the caller's list, level and source name as they were, and
// frees its own entries (the sanitizer build checks the latter).
TEST(FixtureDb, LeavesTheReaderStateAlone) {
    // Start from an empty list, so that the entry read below is the only one and its next pointer
    // must be null.
    qe::free_source_entries();
    qe::_qe_set_source("mine");
    // 15 is the length of the text, newline included; it has to follow any change to the literal.
    ASSERT_EQ(qe::read_source_text("mine", "mine|desc, am,\n", 15, {}).errors, 0);
    qe::source_entry *mine = qe::_qe_head;
    // Any value other than 0 serves: the helper sets the level to 0 while it works, so a missing
    // restore would show.
    qe::_qe_tracing = 2u << 13;
    testkit::temp_dir dir;
    std::string error;
    // Repeated calls must give the same warnings; names remembered from an earlier round would
    // change the text.
    for (int round = 0; round < 3; ++round) {
        ASSERT_TRUE(testkit::compile_terminfo(dir.path(), CHAIN, &error)) << error;
        // Only the warnings about the extended names, once each, every time.
        EXPECT_EQ(error,
                  "fixture:7: warning: unknown capability 'AX', stored as extended\n"
                  "fixture:7: warning: unknown capability 'U8', stored as extended\n"
                  "fixture:7: warning: unknown capability 'Cs', stored as extended\n"
                  "fixture:11: warning: unknown capability 'XT', stored as extended\n"
                  "fixture:11: warning: unknown capability 'Ms', stored as extended\n");
    }
    EXPECT_EQ(qe::_qe_head, mine);
    // Nothing was appended to the caller's entry either.
    EXPECT_EQ(mine->next, nullptr);
    EXPECT_EQ(qe::_qe_tracing, 2u << 13);
    EXPECT_STREQ(qe::current_source(), "mine");
    // Leave the shared reader state empty for tests that run later in this process.
    qe::_qe_tracing = 0;
    qe::free_source_entries();
    qe::_qe_set_source(nullptr);
}

// --- The installed database, written out as source and compiled back -------

// A string value in source form: every byte that has a meaning in the
// syntax, and every byte outside printable ASCII, escaped.
std::string source_string(const std::string &bytes) {
    std::string out;
    for (char ch : bytes) {
        // Plain char may be signed, and then a byte such as 0x9B would be negative and print as a
        // long octal number. As unsigned it is 155 and becomes \233.
        auto c = static_cast<unsigned char>(ch);
        if (c == 0x1B) {
            out += "\\E";
        } else if (c == '\\' || c == ',' || c == '^') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c >= 0x7F) {
            char octal[8];
            // Always three digits, so that a digit following in the text is not taken into the
            // escape: byte 1 and then "2" gives \0012.
            std::snprintf(octal, sizeof octal, "\\%03o", c);
            out += octal;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// The record as a source entry, one capability per line.
std::string source_entry_text(const qe::termtype &t) {
    std::string out = t.names + ",\n";
    for (size_t i = 0; i < t.booleans.size(); ++i) {
        // The position in the record is the capability's number in the library's name table, so
        // both must use the same order.
        const char *name = ti::cap_name(qe::cap_type::boolean, static_cast<int>(i));
        // An absent flag writes nothing, while a cancelled one is written with @ so that it reads
        // back as cancelled.
        if (t.booleans[i] == 1) out += std::string("\t") + name + ",\n";
        if (t.booleans[i] == qe::BOOLEAN_CANCELLED) out += std::string("\t") + name + "@,\n";
    }
    for (size_t i = 0; i < t.numbers.size(); ++i) {
        const char *name = ti::cap_name(qe::cap_type::number, static_cast<int>(i));
        // 0 is a real value and is written; negative numbers stand for absent or cancelled.
        if (t.numbers[i] >= 0)
            out += std::string("\t") + name + "#" + std::to_string(t.numbers[i]) + ",\n";
        if (t.numbers[i] == qe::NUMBER_CANCELLED) out += std::string("\t") + name + "@,\n";
    }
    for (size_t i = 0; i < t.strings.size(); ++i) {
        const char *name = ti::cap_name(qe::cap_type::string, static_cast<int>(i));
        const qe::string_value &v = t.strings[i];
        if (v.state == qe::value_state::present)
            out += std::string("\t") + name + "=" + source_string(v.text) + ",\n";
        if (v.state == qe::value_state::cancelled) out += std::string("\t") + name + "@,\n";
    }
    // Cancelled extended capabilities are not written here, and extended_values leaves them out of
    // the comparison too. The two must agree on what has a value.
    for (const qe::ext_capability &x : t.extended) {
        if (x.type == qe::cap_type::boolean && x.number == 1) out += "\t" + x.name + ",\n";
        if (x.type == qe::cap_type::number && x.number >= 0)
            out += "\t" + x.name + "#" + std::to_string(x.number) + ",\n";
        if (x.type == qe::cap_type::string && x.str.state == qe::value_state::present) {
            out += "\t" + x.name + "=" + source_string(x.str.text) + ",\n";
        }
    }
    return out;
}

// The extended capabilities with a value, in a comparable order.
std::vector<std::tuple<std::string, int, int, std::string>> extended_values(const qe::termtype &t) {
    std::vector<std::tuple<std::string, int, int, std::string>> out;
    for (const qe::ext_capability &x : t.extended) {
        // Booleans and numbers both keep their value in x.number: a boolean counts when it is 1, a
        // number when it is not negative.
        bool has_value = x.type == qe::cap_type::string   ? x.str.state == qe::value_state::present
                         : x.type == qe::cap_type::number ? x.number >= 0
                                                          : x.number == 1;
        if (has_value) out.emplace_back(x.name, static_cast<int>(x.type), x.number, x.str.text);
    }
    // Sorting keeps a different storage order in the compiled record from counting as a
    // difference.
    std::sort(out.begin(), out.end());
    return out;
}

// Walks two levels, location and then subdirectory. A directory that cannot be opened is skipped,
// so a system without some of these locations still works.
std::vector<std::string> installed_entry_files() {
    std::vector<std::string> files;
    for (const char *top : {"/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo"}) {
        DIR *dir = opendir(top);
        if (dir == nullptr) continue;
        std::vector<std::string> subdirs;
        while (dirent *d = readdir(dir)) {
            // Skips "." and ".." along with hidden names.
            if (d->d_name[0] != '.') subdirs.push_back(std::string(top) + "/" + d->d_name);
        }
        closedir(dir);
        for (const std::string &sub : subdirs) {
            DIR *inner = opendir(sub.c_str());
            if (inner == nullptr) continue;
            while (dirent *d = readdir(inner)) {
                std::string path = sub + "/" + d->d_name;
                struct stat st {};
                // Aliases are links: each entry once, by its regular file.
                if (d->d_name[0] != '.' && lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode))
                    files.push_back(path);
            }
            closedir(inner);
        }
    }
    // readdir gives no fixed order; sorting makes the split into databases the same on each run
    // over the same files.
    std::sort(files.begin(), files.end());
    return files;
}

// Every installed entry, written out as source text by the test and
// compiled back by the helper, reads back with the same names and values:
// the escapes, numbers, cancels and extended capabilities of real entries
// all survive the source reader.
TEST(FixtureDb, InstalledEntriesSurviveSourceAndBack) {
    struct original {
        std::string primary;
        qe::termtype record;
    };
    // Three lists in step: index b is one database, with its records, the names it has taken and
    // its source text. Starting with one element keeps batches[0] valid even when no file is
    // found.
    std::vector<std::vector<original>> batches(1);
    std::vector<std::set<std::string>> batch_names(1);
    std::vector<std::string> sources(1);
    for (const std::string &file : installed_entry_files()) {
        qe::termtype record;
        // Files that do not read as an entry are left out; they have no record to compare.
        if (qe::read_entry_file(file.c_str(), &record) <= 0) continue;
        std::vector<std::string> names;
        size_t start = 0;
        for (size_t bar; (bar = record.names.find('|', start)) != std::string::npos;
             start = bar + 1) {
            names.push_back(record.names.substr(start, bar - start));
        }
        // The loop above takes the text before each bar and so drops the description; a field
        // without a bar is itself the name.
        if (names.empty()) names.push_back(record.names);
        // Entries that share a name (in different locations, or an alias
        // of one the file of another) go to separate databases.
        size_t b = 0;
        auto clashes = [&](size_t k) {
            return std::any_of(names.begin(), names.end(),
                               [&](const std::string &n) { return batch_names[k].count(n) > 0; });
        };
        while (b < batches.size() && clashes(b)) ++b;
        // First fit: the entry goes to the first database where none of its names is taken, or to
        // a new one. If two locations both hold "x", the second goes to database 1, since in
        // database 0 compile_terminfo would report a name clash.
        if (b == batches.size()) {
            batches.emplace_back();
            batch_names.emplace_back();
            sources.emplace_back();
        }
        batch_names[b].insert(names.begin(), names.end());
        // Must come before the next line, which moves the record away.
        sources[b] += source_entry_text(record);
        batches[b].push_back(original{names[0], std::move(record)});
    }
    // The first readable entry goes into database 0, so an empty one means that nothing was read.
    if (batches[0].empty()) GTEST_SKIP() << "no installed terminfo database";

    size_t checked = 0;
    for (size_t b = 0; b < batches.size(); ++b) {
        testkit::temp_dir dir;
        std::string error;
        ASSERT_TRUE(testkit::compile_terminfo(dir.path(), sources[b], &error)) << error;
        // Warnings about extended names are expected in this text; only errors are not.
        EXPECT_EQ(error.find(": error:"), std::string::npos) << error;
        for (const original &o : batches[b]) {
            // The file sits under the first character of its name: "qe-x" is at q/qe-x.
            std::string path = dir.path() + "/" + o.primary.substr(0, 1) + "/" + o.primary;
            qe::termtype back;
            ASSERT_GT(qe::read_entry_file(path.c_str(), &back), 0) << path;
            EXPECT_EQ(back.names, o.record.names);
            EXPECT_EQ(back.booleans, o.record.booleans) << o.primary;
            EXPECT_EQ(back.numbers, o.record.numbers) << o.primary;
            // Fatal, because the loop below indexes both lists by the size of one.
            ASSERT_EQ(back.strings.size(), o.record.strings.size()) << o.primary;
            for (size_t i = 0; i < back.strings.size(); ++i) {
                // State and text are compared apart, so that a failure gives the index of the
                // string and tells a lost cancel from a changed byte.
                EXPECT_EQ(back.strings[i].state, o.record.strings[i].state)
                    << o.primary << " string " << i;
                EXPECT_EQ(back.strings[i].text, o.record.strings[i].text)
                    << o.primary << " string " << i;
            }
            EXPECT_EQ(extended_values(back), extended_values(o.record)) << o.primary;
            ++checked;
        }
    }
    // Shows in the log how much was covered, which depends on the machine's installed database.
    std::printf("%zu installed entries compiled back from source in %zu databases\n", checked,
                batches.size());
}

}  // namespace

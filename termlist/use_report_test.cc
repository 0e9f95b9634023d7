/*
 * Checks the -u and -U reports by capturing what they write and comparing it as whole strings.
 * Small hand-built lists are held to fixed output. Larger lists, generated from a seed or read
 * from generated source text, are run through a slow pairwise report and through the indexed one,
 * and the two outputs must agree. The slow report is itself held to the fixed output, so the later
 * comparisons rest on a checked reference.
 */
#include "use_report.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <deque>
#include <random>
#include <string>
#include <vector>

#include "captured_output.h"
#include "text/names_and_paths.h"
#include "text/visible_text.h"

namespace termlist {
namespace {

// A list of source entries built by hand: names strings and use names.
struct entry_list {
    // A deque keeps its elements in place when it grows at the end, so the next pointers between
    // entries stay valid; a vector would leave them dangling when it reallocates.
    std::deque<qe::source_entry> entries;

    void add(const std::string &names, const std::vector<std::string> &uses = {}) {
        qe::source_entry &entry = entries.emplace_back();
        entry.type.names = names;
        // The reports read only a reference's name, so its other two members are left zero.
        for (const std::string &use : uses) entry.uses.push_back(qe::use_reference{use, 0, 0});
        // Links the entry before the new one to it; the first entry has no predecessor to link.
        if (entries.size() > 1) entries[entries.size() - 2].next = &entry;
    }
    // An empty list gives null, which the reports' loops take as no entries.
    const qe::source_entry *head() const { return entries.empty() ? nullptr : &entries.front(); }
};

template <typename Report>
std::string capture(Report report, const qe::source_entry *head) {
    return testkit::captured_output([&](FILE *out) { report(head, out); });
}

// The -U report exactly as first described: every entry against every
// reference of every entry. Quadratic; kept here as the reference the
// indexed report must match byte for byte.
void report_users_quadratic(const qe::source_entry *head, FILE *out) {
    for (const qe::source_entry *e = head; e != nullptr; e = e->next) {
        bool matched = false;
        for (const qe::source_entry *u = head; u != nullptr; u = u->next) {
            for (const qe::use_reference &r : u->uses) {
                // The test is made per reference, not per user, so a user that names the entry
                // twice is written twice.
                if (!qe::_qe_name_match(e->type.names.c_str(), r.name.c_str(), "|")) continue;
                // The heading waits for the first match, so an entry that nothing references
                // leaves no line at all.
                if (!matched) {
                    qe::write_visible(out, qe::_qe_first_name(e->type.names.c_str()));
                    putc(':', out);
                    matched = true;
                }
                putc(' ', out);
                qe::write_visible(out, qe::_qe_first_name(u->type.names.c_str()));
            }
        }
        if (matched) putc('\n', out);
    }
}

struct report_case {
    const char *what;
    // Names string and use names of each entry, in list order.
    std::vector<std::pair<std::string, std::vector<std::string>>> entries;
    std::string uses;   // -u
    std::string users;  // -U
};

TEST(UseReport, SmallCasesByteForByte) {
    // clang-format off
    const report_case cases[] = {
        {"a uses b", {{"a|A", {"b"}}, {"b|B", {}}}, "a: b\n", "b: a\n"},
        {"alias as written, first names in -U",
         {{"x|xa|the x", {}}, {"y|why", {"xa"}}},
         "y: xa\n",
         "x: y\n"},
        {"two references in order, three users in list order",
         {{"p", {"q", "r"}}, {"q", {}}, {"r", {}}, {"s", {"q"}}, {"t", {"q"}}},
         "p: q r\ns: q\nt: q\n",
         "q: p s t\nr: p\n"},
        {"no references", {{"a|x", {}}, {"b|y", {}}}, "", ""},
        {"no entries", {}, "", ""},
        {"repeats and two names of one entry",
         {{"e|ee|desc", {}}, {"u", {"e", "ee", "e"}}},
         "u: e ee e\n",
         "e: u u u\n"},
        {"self reference and a missing name",
         {{"s|self", {"self", "gone"}}},
         "s: self gone\n",
         "s: s\n"},
        {"the description is one of the names",
         {{"d|the d", {}}, {"w", {"the d"}}},
         "w: the d\n",
         "d: w\n"},
        {"entries with the same names get separate lines",
         {{"dup|one", {}}, {"dup|two", {}}, {"user", {"dup"}}},
         "user: dup\n",
         "dup: user\ndup: user\n"},
        {"a name repeated within one entry counts once per reference",
         {{"r|r|r", {}}, {"u", {"r"}}},
         "u: r\n",
         "r: u\n"},
        {"empty fields match an empty reference",
         {{"v||x", {}}, {"w", {""}}},
         "w: \n",
         "v: w\n"},
        {"control characters in caret form",
         {{"\x1b]0;t\x07|z", {}}, {"u\x7f", {"z", "\x1b[1m"}}},
         "u^?: z ^[[1m\n",
         "^[]0;t^G: u^?\n"},
    };
    // clang-format on
    for (const report_case &c : cases) {
        entry_list list;
        for (const auto &[names, uses] : c.entries) list.add(names, uses);
        EXPECT_EQ(capture(report_uses, list.head()), c.uses) << c.what;
        // For "e|ee|desc" used by u as e, ee, e, the chain of e yields u twice and that of ee
        // once, hence "e: u u u". For "r|r|r" the three fields find one name, which is taken once,
        // hence a single u.
        EXPECT_EQ(capture(report_users, list.head()), c.users) << c.what;
        EXPECT_EQ(capture(report_users_quadratic, list.head()), c.users) << c.what;
    }
}

// Sources with many entries whose names collide, aliases, descriptions that
// double as names, repeated and self references, references to nothing.
entry_list generated_list(unsigned seed, int count) {
    // The standard fixes this generator's sequence, so a seed reported by a failure rebuilds the
    // same list.
    std::mt19937 random(seed);
    // Gives 0 to n - 1; n must be above zero.
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    // The added one keeps the pool above zero: a count of 1 gives 1, and 2000 gives 1001.
    int pool = count / 2 + 1;  // so that names repeat across entries
    entry_list list;
    for (int i = 0; i < count; ++i) {
        int base = pick(pool);
        std::string names = "t" + std::to_string(base);
        int aliases = pick(4);
        // Up to three aliases draw from three suffixes, so one entry can carry the same alias
        // twice, as in "t5|t5-1|t5-1".
        for (int a = 0; a < aliases; ++a)
            names += "|t" + std::to_string(base) + "-" + std::to_string(pick(3));
        if (pick(5) != 0) names += "|terminal " + std::to_string(pick(pool));
        std::vector<std::string> uses;
        int references = pick(5);
        for (int r = 0; r < references; ++r) {
            switch (pick(6)) {
                case 0:
                    uses.push_back("t" + std::to_string(pick(pool)) + "-" +
                                   std::to_string(pick(3)));
                    break;
                case 1: uses.push_back("terminal " + std::to_string(pick(pool))); break;
                // The first reference has none before it to repeat, so it falls back to t0.
                case 2: uses.push_back(uses.empty() ? "t0" : uses.back()); break;  // a repeat
                case 3: uses.push_back("t" + std::to_string(base)); break;         // itself
                // No generated entry bears such a name, so the index holds it but no field ever
                // finds it.
                case 4: uses.push_back("missing" + std::to_string(pick(10))); break;
                default: uses.push_back("t" + std::to_string(pick(pool))); break;
            }
        }
        list.add(names, uses);
    }
    // Returning the list elides or moves the deque, which leaves the entries where they are; in a
    // copy the next pointers would still lead into the old list.
    return list;
}

TEST(UseReport, IndexedUsersMatchTheQuadraticReport) {
    const int sizes[] = {1, 2, 7, 50, 400, 2000};
    unsigned seed = 1;
    for (int count : sizes) {
        // The seed advances with every round and is not reset per size, so the 18 lists use seeds
        // 1 to 18.
        for (int round = 0; round < 3; ++round, ++seed) {
            entry_list list = generated_list(seed, count);
            std::string expected = capture(report_users_quadratic, list.head());
            // A tiny list may have no matching reference and so an empty report. From 50 entries
            // on, an empty one would mean the comparison shows nothing.
            if (count >= 50) {
                ASSERT_FALSE(expected.empty());
            }
            ASSERT_EQ(capture(report_users, list.head()), expected)
                << "seed " << seed << ", " << count << " entries";
        }
    }
}

// The same comparison over source text read by the source reader: entries
// sharing names, aliases, references by alias and description, repeats.
std::string generated_source(unsigned seed, int count) {
    std::mt19937 random(seed);
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    int pool = count / 3 + 1;
    std::string text;
    for (int i = 0; i < count; ++i) {
        int base = pick(pool);
        // One entry reads, for example, "s4|s4-1|source terminal 9," and then an indented line
        // "am, cols#80, use=s7,".
        text += "s" + std::to_string(base) + "|s" + std::to_string(base) + "-" +
                std::to_string(pick(2)) + "|source terminal " + std::to_string(pick(pool)) +
                ",\n\tam, cols#80,";
        int references = pick(4);
        for (int r = 0; r < references; ++r) {
            switch (pick(4)) {
                case 0:
                    text +=
                        " use=s" + std::to_string(pick(pool)) + "-" + std::to_string(pick(2)) + ",";
                    break;
                case 1: text += " use=s" + std::to_string(base) + ","; break;
                default: text += " use=s" + std::to_string(pick(pool)) + ","; break;
            }
        }
        text += "\n";
    }
    return text;
}

TEST(UseReport, IndexedUsersMatchTheQuadraticReportOnReadSources) {
    for (unsigned seed = 100; seed < 104; ++seed) {
        std::string text = generated_source(seed, 1500);
        qe::free_source_entries();
        // Errors would mean dropped entries, and the comparison would then cover less than the
        // text generated.
        ASSERT_EQ(qe::read_source_text("t.ti", text.data(), text.size(), {}).errors, 0);
        std::string expected = capture(report_users_quadratic, qe::_qe_head);
        ASSERT_FALSE(expected.empty());
        EXPECT_EQ(capture(report_users, qe::_qe_head), expected) << "seed " << seed;
        qe::free_source_entries();
    }
}

TEST(UseReport, EveryEntryUsingOneNameStaysInOrder) {
    // One heavily used entry under several names: the merge of the users of
    // each name must come out in list order.
    entry_list list;
    list.add("hub|h1|h2|hub terminal");
    const char *names[] = {"h2", "hub", "h1", "hub terminal"};
    for (int i = 0; i < 300; ++i)
        list.add("u" + std::to_string(i), {names[i % 4], names[(i * 7) % 4]});
    std::string expected = capture(report_users_quadratic, list.head());
    // Guards the order itself: u0 names only h2, while the chain of hub, the first field, starts
    // at u1. Without the merge the line would begin "hub: u1".
    EXPECT_EQ(expected.compare(0, 12, "hub: u0 u0 u"), 0);
    EXPECT_EQ(capture(report_users, list.head()), expected);
}

}  // namespace
}  // namespace termlist

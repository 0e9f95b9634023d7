/*
 * Feeds terminfo source text through the reader and the resolver, turns the results into one
 * string and compares it with the expected text. The tables cover precedence and failures, while
 * the last two tests build long or widely shared chains to check the depth limit and that results
 * are reused. The reader keeps its entries in a global list, so each run clears the list before
 * and after itself.
 */
#include "use_resolver.h"

#include <gtest/gtest.h>

#include <string>

#include "source_description.h"
#include "library/terminfo.h"

namespace {

using testkit::shown;

// A resolved record as text: the names, every standard capability that is
// not absent in index order (booleans, numbers, strings), then the
// extended ones in order. "@" marks a cancel.
std::string describe(const qe::resolved_entry &r) {
    // A failed result has an empty record, so the names come from the source entry, which must not
    // have been freed yet.
    if (!r.ok) return r.source->type.names + " failed\n";
    const qe::termtype &t = r.type;
    std::string out = t.names + ":";
    // The resolver promises arrays of full size; a shorter one puts a mark in the text and so
    // fails whichever test meets it.
    if (t.booleans.size() != qe::STANDARD_BOOLEANS || t.numbers.size() != qe::STANDARD_NUMBERS ||
        t.strings.size() != qe::STANDARD_STRINGS)
        out += " (short arrays)";
    for (size_t i = 0; i < t.booleans.size(); ++i) {
        if (t.booleans[i] == qe::BOOLEAN_ABSENT) continue;
        // Capabilities appear in index order, not in the order of the source: an inherited bw is
        // printed before the entry's own am.
        out += std::string(" ") + ti::cap_name(qe::cap_type::boolean, static_cast<int>(i)) +
               (t.booleans[i] == qe::BOOLEAN_CANCELLED ? "@" : "");
    }
    for (size_t i = 0; i < t.numbers.size(); ++i) {
        if (t.numbers[i] == qe::NUMBER_ABSENT) continue;
        out += std::string(" ") + ti::cap_name(qe::cap_type::number, static_cast<int>(i)) +
               (t.numbers[i] == qe::NUMBER_CANCELLED ? "@" : "#" + std::to_string(t.numbers[i]));
    }
    for (size_t i = 0; i < t.strings.size(); ++i) {
        if (t.strings[i].state == qe::value_state::absent) continue;
        out += std::string(" ") + ti::cap_name(qe::cap_type::string, static_cast<int>(i)) +
               (t.strings[i].state == qe::value_state::cancelled ? "@"
                                                                 : "=" + shown(t.strings[i].text));
    }
    for (const qe::ext_capability &x : t.extended) {
        out += " " + x.name;
        // The sign after the name shows the type even for a cancel: U8@# is a cancelled number,
        // Cs@= a cancelled string and AX@? a cancelled boolean.
        switch (x.type) {
            case qe::cap_type::boolean:
                out += x.number == qe::BOOLEAN_CANCELLED ? "@?" : "?";
                break;
            case qe::cap_type::number:
                out += x.number == qe::NUMBER_CANCELLED ? "@#" : "#" + std::to_string(x.number);
                break;
            case qe::cap_type::string:
                out += x.str.state == qe::value_state::cancelled ? "@=" : "=" + shown(x.str.text);
                break;
        }
    }
    return out + "\n";
}

struct outcome {
    std::string records;
    std::string messages;
    int errors = 0;
};

// Drops the reader's diagnostics; the error count is checked instead.
void ignore(const char *, size_t, void *) {}

outcome resolve(const std::string &text) {
    // Entries left in the global list would be resolved along with this text and could take its
    // names.
    qe::free_source_entries();
    const int read_errors = qe::read_source_text(nullptr, text.data(), text.size(),
                                                 qe::diagnostic_sink{ignore, nullptr})
                                .errors;
    // EXPECT and not ASSERT, because ASSERT returns without a value and this function has to
    // return one.
    EXPECT_EQ(read_errors, 0) << text;
    outcome o;
    std::vector<qe::resolved_entry> results;
    o.errors = qe::resolve_uses(qe::_qe_head, "u.ti", &results, &o.messages);
    // The results point to the source entries, so they are turned into text before the list is
    // freed.
    for (const qe::resolved_entry &r : results) o.records += describe(r);
    qe::free_source_entries();
    return o;
}

struct resolve_case {
    const char *what;
    const char *source;
    const char *records;
};

// Entries on both sides of a reference are listed in the expected text, which also shows that
// merging into one entry leaves the used one as it was. Escapes are compared in the form the
// helper prints: \r in the source becomes \015.
const resolve_case CASES[] = {
    {"no references: the entry as written, full size", "a|d, am, cols#80, cr=\\r,\n",
     "a|d: am cols#80 cr=\\015\n"},
    {"what comes before a use overrides it", "a|d, cols#132, use=b,\nb|d, cols#80, lines#24,\n",
     "a|d: cols#132 lines#24\nb|d: cols#80 lines#24\n"},
    {"what comes after a use is overridden by it (expanded in place)",
     "a|d, use=b, cols#132, it#8,\nb|d, cols#80,\n", "a|d: cols#80 it#8\nb|d: cols#80\n"},
    {"the leftmost of several uses wins",
     "a|d, use=b, use=c,\nb|d, cols#1,\nc|d, cols#2, lines#3,\n",
     "a|d: cols#1 lines#3\nb|d: cols#1\nc|d: cols#2 lines#3\n"},
    {"a cancel before a use suppresses it and stays cancelled",
     "a|d, smkx@, am@, cols@, use=b,\nb|d, am, cols#80, smkx=\\E[?1h, rmkx=\\E[?1l,\n",
     "a|d: am@ cols@ rmkx=\\033[?1l smkx@\nb|d: am cols#80 rmkx=\\033[?1l smkx=\\033[?1h\n"},
    {"a cancel after the use comes too late", "a|d, use=b, am@,\nb|d, am,\n", "a|d: am\nb|d: am\n"},
    {"cancels inside a used entry act as if written inline",
     "a|d, use=mid,\nmid|d, bel@, use=base,\nbase|d, bel=^G, cr=^M,\n",
     "a|d: bel@ cr=\\015\nmid|d: bel@ cr=\\015\nbase|d: bel=\\007 cr=\\015\n"},
    {"a chain, by alias, the first entry with a name is taken",
     "top|d, use=m-alias,\nmid|m-alias|d, lines#24, use=base,\nbase|d, cols#80,\nmid|again|d, "
     "lines#1,\n",
     "top|d: cols#80 lines#24\nmid|m-alias|d: cols#80 lines#24\nbase|d: cols#80\nmid|again|d: "
     "lines#1\n"},
    {"extended capabilities are inherited; the first of a name wins",
     "a|d, XT, Cs=x, use=b,\nb|d, Cs=y, U8#1, XT,\n", "a|d: XT? Cs=x U8#1\nb|d: Cs=y U8#1 XT?\n"},
    {"an extended cancel takes its type from what it suppresses",
     "a|d, U8@, Cs@, AX@, use=b,\nb|d, AX, U8#1, Cs=x,\n",
     "a|d: U8@# Cs@= AX@?\nb|d: AX? U8#1 Cs=x\n"},
    {"an extended cancel that nothing gives a type to is dropped",
     "a|d, XX@, am, use=b,\nb|d, bw,\n", "a|d: bw am\nb|d: bw\n"},
    {"an untyped cancel is passed on through a used entry",
     "a|d, use=b,\nb|d, XX@, use=c,\nc|d, XX=z,\n", "a|d: XX@=\nb|d: XX@=\nc|d: XX=z\n"},
};

TEST(UseResolver, ExpandsReferencesInPlaceFirstOccurrenceWins) {
    for (const resolve_case &c : CASES) {
        outcome o = resolve(c.source);
        EXPECT_EQ(o.records, c.records) << c.what;
        // A source that resolves must not leave any message behind.
        EXPECT_EQ(o.messages, "") << c.what;
        EXPECT_EQ(o.errors, 0) << c.what;
    }
}

struct failure_case {
    const char *what;
    std::string source;
    const char *records;
    const char *messages;
};

const failure_case FAILURES[] = {
    {"no such entry", "a|d, use=nowhere,\nb|d, am,\n", "a|d failed\nb|d: am\n",
     "u.ti:1: error: use=nowhere: no such entry\n"},
    {"the description cannot be used", "a|d, use=long,\nb|long, am,\n", "a|d failed\nb|long: am\n",
     "u.ti:1: error: use=long: no such entry\n"},
    {"an entry using itself", "a|d, use=a,\n", "a|d failed\n",
     "u.ti:1: error: use=a: the references make a loop\n"},
    {"a loop of two, and an entry that uses it", "a|d, use=b,\nb|d,\n\tuse=a,\nc|d, use=b,\n",
     "a|d failed\nb|d failed\nc|d failed\n",
     "u.ti:3: error: use=a: the references make a loop\n"
     "u.ti:1: error: use=b: that entry cannot be resolved\n"
     "u.ti:4: error: use=b: that entry cannot be resolved\n"},
};

TEST(UseResolver, ReportsReferencesThatCannotBeResolved) {
    for (const failure_case &c : FAILURES) {
        outcome o = resolve(c.source);
        EXPECT_EQ(o.records, c.records) << c.what;
        // Comparing the whole text checks the order of the messages and that none is repeated.
        EXPECT_EQ(o.messages, c.messages) << c.what;
    }
}

// A chain of `links` references: e0 uses e1 ... uses e<links>.
std::string chain(int links) {
    std::string text;
    for (int i = 0; i < links; ++i)
        text += "e" + std::to_string(i) + "|d, use=e" + std::to_string(i + 1) + ",\n";
    text += "e" + std::to_string(links) + "|d, cols#7,\n";
    return text;
}

TEST(UseResolver, NestingIsBoundedButEveryEntryGetsItsOwnChance) {
    // With 64 links e64 is reached at depth 64 and has no reference of its own, so the chain just
    // fits.
    outcome deepest = resolve(chain(qe::MAX_USE_DEPTH));
    EXPECT_EQ(deepest.errors, 0);
    EXPECT_EQ(deepest.records.substr(0, 14), "e0|d: cols#7\ne");

    outcome too_deep = resolve(chain(qe::MAX_USE_DEPTH + 1));
    EXPECT_EQ(too_deep.messages, "u.ti:1: error: use=e1: references nested more than 64 deep\n");
    EXPECT_EQ(too_deep.records.substr(0, 20), "e0|d failed\ne1|d: co");
}

// Each level uses both entries of the next: expanded naively that is 2^40
// expansions; resolved once per entry it is instant.
TEST(UseResolver, SharedBasesAreResolvedOnce) {
    std::string text;
    // The depth stays under the limit of 64, so the test is about the amount of work and not about
    // nesting.
    const int levels = 40;
    for (int i = 0; i < levels; ++i) {
        // Both sides of a level name l before r of the next, so each entry depends on everything
        // below it.
        for (const char *side : {"l", "r"}) {
            text += side + std::to_string(i) + "|d, use=l" + std::to_string(i + 1) + ", use=r" +
                    std::to_string(i + 1) + ",\n";
        }
    }
    // The two last entries hold different capabilities. Finding both am and cols#3 in l0 shows
    // that both branches were merged all the way up.
    text += "l" + std::to_string(levels) + "|d, am,\nr" + std::to_string(levels) + "|d, cols#3,\n";
    outcome o = resolve(text);
    EXPECT_EQ(o.errors, 0);
    EXPECT_EQ(o.records.substr(0, 18), "l0|d: am cols#3\nr0");
}

}  // namespace

/*
 * Applies one change at a time to a small description and checks which names the comparison
 * reports, joined into one string. Each case runs with the arguments in both orders, since the
 * result must not depend on which record comes first. The shortening of a list is checked
 * separately.
 */
#include "entry_difference.h"

#include <gtest/gtest.h>

namespace {

using namespace termlist;

// A small description: am, cols#80, colors#8, bel=^G and one extended
// boolean, Tc.
qe::termtype base() {
    // Built anew on each call, so no case sees another's change. The slots must agree with the
    // library's table, which turns index 13 of the numbers back into "colors".
    qe::termtype t = qe::empty_termtype();
    t.names = "qe-x|qe test";
    t.booleans[1] = 1;                                  // am
    t.numbers[0] = 80;                                  // cols
    t.numbers[13] = 8;                                  // colors
    t.strings[1] = {qe::value_state::present, "\x07"};  // bel
    t.extended.push_back({"Tc", qe::cap_type::boolean, 1, {}});
    return t;
}

struct difference_case {
    const char *what;
    // A plain function pointer, so the lambdas in the table cannot capture anything.
    void (*change)(qe::termtype &);
    std::string differs;  // difference_text of all of them
};

// The longest expected list has five names, so a limit of 100 leaves no "and N more" in the
// results.
std::string all(const std::vector<std::string> &names) { return difference_text(names, 100); }

TEST(EntryDifference, EachKindOfCapability) {
    // clang-format off
    const difference_case cases[] = {
        {"the same", [](qe::termtype &) {}, ""},
        {"names", [](qe::termtype &t) { t.names = "qe-x|another"; }, "names"},
        {"a boolean unset", [](qe::termtype &t) { t.booleans[1] = 0; }, "am"},
        {"a boolean cancelled", [](qe::termtype &t) { t.booleans[1] = -2; }, "am"},
        {"a number changed", [](qe::termtype &t) { t.numbers[13] = 256; }, "colors"},
        {"a number absent", [](qe::termtype &t) { t.numbers[0] = -1; }, "cols"},
        {"a number cancelled", [](qe::termtype &t) { t.numbers[0] = -2; }, "cols"},
        {"a string changed", [](qe::termtype &t) { t.strings[1].text = "\x1b"; }, "bel"},
        {"a string absent", [](qe::termtype &t) { t.strings[1] = {}; }, "bel"},
        {"a string added", [](qe::termtype &t) { t.strings[10] = {qe::value_state::present, "x"}; }, "cup"},
        {"a string cancelled", [](qe::termtype &t) { t.strings[1] = {qe::value_state::cancelled, ""}; }, "bel"},
        {"an extended one gone", [](qe::termtype &t) { t.extended.clear(); }, "Tc"},
        {"an extended one changed", [](qe::termtype &t) { t.extended[0].number = -2; }, "Tc"},
        {"an extended one added", [](qe::termtype &t) {
             t.extended.push_back({"RGB", qe::cap_type::boolean, 1, {}}); }, "RGB"},
        {"an absent extended one added", [](qe::termtype &t) {
             // A boolean of 0 reads as absent, which equals not having the name.
             t.extended.push_back({"XT", qe::cap_type::boolean, 0, {}}); }, ""},
        {"an extended one of another type", [](qe::termtype &t) {
             // The value stays 1, so only the type can make the difference.
             t.extended[0] = {"Tc", qe::cap_type::number, 1, {}}; }, "Tc"},
        {"extended order does not count", [](qe::termtype &t) {
             // Moves Tc from index 0 to 1; a comparison by position would report it.
             t.extended.insert(t.extended.begin(), {"XT", qe::cap_type::boolean, 0, {}}); }, ""},
        {"several, in the library's order", [](qe::termtype &t) {
             // The changes are made out of order to show that the comparison sets the order of the
             // names.
             t.strings[1] = {}; t.numbers[13] = 256; t.booleans[1] = 0; t.names = "y";
             t.extended.push_back({"AX", qe::cap_type::boolean, 1, {}}); },
         "names, am, colors, bel, AX"},
    };
    // clang-format on
    for (const difference_case &c : cases) {
        qe::termtype changed = base();
        c.change(changed);
        EXPECT_EQ(all(differing_capabilities(base(), changed)), c.differs) << c.what;
        // Swapping the arguments takes the other path for a one-sided name: RGB is found by the
        // second pass above and by the first here.
        EXPECT_EQ(all(differing_capabilities(changed, base())), c.differs) << c.what << ", turned";
    }
}

TEST(EntryDifference, TextShowsAFew) {
    const std::vector<std::string> names = {"a", "b", "c", "d"};
    // A limit equal to the size adds no tail.
    EXPECT_EQ(difference_text(names, 4), "a, b, c, d");
    EXPECT_EQ(difference_text(names, 2), "a, b and 2 more");
    EXPECT_EQ(difference_text({}, 2), "");
}

}  // namespace

// Capabilities read by index against the library's own lookups by name:
// every standard and extended name of descriptions that hold the values
// where the two ways could part (numbers past 16 bits, cancelled ones, a
// screen size from the environment, an extended name that is also a
// standard one), for every name the same answer.
#include "library/cap_value.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "entry_writer.h"
#include "fixture_db.h"
#include "library/terminfo.h"

namespace {

using qe::cap_type;
using qe::value_kind;

// What the library's lookups say, in the order a request tries them.
qe::cap_value library_answer(const char *name) {
    const int flag = ti::get_flag(name);
    if (flag != -1) return {value_kind::boolean, flag == 0 ? 0 : 1, nullptr};
    const int number = ti::get_number(name);
    if (number != -2) return {value_kind::number, number, nullptr};
    const char *string = ti::get_string(name);
    if (ti::no_such_string(string)) return {};
    return {value_kind::string, 0, string};
}

// Every name the description could be asked for: the standard ones and
// its extended ones, and a few that are neither.
std::vector<std::string> every_name() {
    std::vector<std::string> names = {"nosuch", "", "Cols", "columns", "co"};
    for (cap_type type : {cap_type::boolean, cap_type::number, cap_type::string}) {
        for (int i = 0; i < ti::standard_count(type); ++i) names.push_back(ti::cap_name(type, i));
        for (int i = 0; i < ti::extended_count(type); ++i)
            names.push_back(ti::extended_name(type, i));
    }
    return names;
}

void expect_same_answers(const std::string &what) {
    for (const std::string &name : every_name()) {
        const qe::cap_value ours = qe::value_named(name.c_str());
        const qe::cap_value theirs = library_answer(name.c_str());
        ASSERT_EQ(ours.kind, theirs.kind) << what << ": " << name;
        EXPECT_EQ(ours.number, theirs.number) << what << ": " << name;
        // The library answers from a copy of its own: the same bytes.
        ASSERT_EQ(ours.string == nullptr, theirs.string == nullptr) << what << ": " << name;
        if (ours.string != nullptr) {
            EXPECT_STREQ(ours.string, theirs.string) << what << ": " << name;
        }
    }
}

const char *const SOURCE =
    "qe-small|small numbers,\n"
    "\tam, xenl, cols#80, lines#24, it#8, xmc#0, colors#8,\n"
    "\tbel=^G, cup=\\E[%i%p1%d;%p2%dH, el=\\E[K, flash=\\E[?5h$<100/>\\E[?5l,\n"
    "\tTc, U8#1, Ms=\\E]52;%p1%s;%p2%s\\007,\n"
    "qe-wide|numbers past 16 bits,\n"
    "\tcols#100000, lines#65535, it#32767, lm#32768, colors#0x1000000, pairs#65536,\n"
    "\twsl#2147483647, xmc#32766, use=qe-small,\n"
    "qe-cancelled|cancelled capabilities,\n"
    "\tam@, cols@, colors@, el@, Tc@, U8@, use=qe-small,\n"
    "qe-empty|nothing at all,\n";

struct environment_case {
    const char *what;
    const char *columns;  // COLUMNS, or null for unset
    const char *lines;
    bool use_environment;
};

// clang-format off
const environment_case ENVIRONMENTS[] = {
    {"the description's size", nullptr, nullptr, true},
    {"COLUMNS and LINES", "132", "50", true},
    {"COLUMNS past 16 bits", "65616", "100000", true},
    {"with use_env off", "132", "50", false},
};
// clang-format on

TEST(CapValue, EveryNameAsTheLibraryAnswersIt) {
    testkit::fixture_db db(SOURCE);
    setenv("TERMINFO", db.path().c_str(), 1);
    for (const environment_case &env : ENVIRONMENTS) {
        for (const char *type : {"qe-small", "qe-wide", "qe-cancelled", "qe-empty"}) {
            if (env.columns != nullptr)
                setenv("COLUMNS", env.columns, 1);
            else
                unsetenv("COLUMNS");
            if (env.lines != nullptr)
                setenv("LINES", env.lines, 1);
            else
                unsetenv("LINES");
            ti::use_environment(env.use_environment);
            int status = 0;
            ASSERT_EQ(ti::setup_terminal(type, 1, &status), 0) << type;
            expect_same_answers(std::string(env.what) + ", " + type);
            ti::release_terminal();
        }
    }
    ti::use_environment(true);
    unsetenv("COLUMNS");
    unsetenv("LINES");
    unsetenv("TERMINFO");
}

TEST(CapValue, NumbersAtTheirFullWidth) {
    testkit::fixture_db db(SOURCE);
    setenv("TERMINFO", db.path().c_str(), 1);
    ti::use_environment(false);
    int status = 0;
    ASSERT_EQ(ti::setup_terminal("qe-wide", 1, &status), 0);
    // clang-format off
    const struct { const char *name; int value; } cases[] = {
        {"cols", 100000}, {"lines", 65535}, {"it", 32767}, {"lm", 32768},
        {"colors", 0x1000000}, {"pairs", 65536}, {"wsl", 2147483647}, {"xmc", 32766},
        {"pb", -1},
    };
    // clang-format on
    for (const auto &c : cases) {
        const qe::cap_value value = qe::value_named(c.name);
        EXPECT_EQ(value.kind, value_kind::number) << c.name;
        EXPECT_EQ(value.number, c.value) << c.name;
    }
    EXPECT_EQ(ti::number(ti::number_cap::columns), 100000);
    ti::release_terminal();
    ti::use_environment(true);
    unsetenv("TERMINFO");
}

// A hand-made file whose extended capabilities bear standard names, which
// no writer stores: an extended boolean "it" and an extended string "am",
// written as "QQ" and "ZZ" and renamed in the bytes. The library's lookups
// decide what such a name is, and so every name goes to them.
TEST(CapValue, AnExtendedNameThatIsStandardLeavesItToTheLibrary) {
    testkit::fixture_db db;
    qe::termtype record = qe::empty_termtype();
    record.names = "qe-shadow|extended names that are standard";
    record.numbers[1] = 8;   // it
    record.booleans[1] = 1;  // am
    qe::ext_capability shadow_number;
    shadow_number.name = "QQ";
    shadow_number.type = cap_type::boolean;
    shadow_number.number = 1;
    qe::ext_capability shadow_boolean;
    shadow_boolean.name = "ZZ";
    shadow_boolean.type = cap_type::string;
    shadow_boolean.str = {qe::value_state::present, "x"};
    record.extended = {shadow_number, shadow_boolean};
    std::string bytes;
    std::string error;
    ASSERT_TRUE(qe::encode_entry(record, bytes, &error)) << error;
    for (const auto &[from, to] : {std::pair{"QQ", "it"}, std::pair{"ZZ", "am"}}) {
        const size_t at = bytes.find(std::string(from) + '\0');
        ASSERT_NE(at, std::string::npos) << from;
        bytes.replace(at, 2, to);
    }
    db.write_file("terminfo/q/qe-shadow", bytes);
    setenv("TERMINFO", db.path().c_str(), 1);
    int status = 0;
    ASSERT_EQ(ti::setup_terminal("qe-shadow", 1, &status), 0);
    expect_same_answers("qe-shadow");
    ti::release_terminal();
    unsetenv("TERMINFO");
}

}  // namespace

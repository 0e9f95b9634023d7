/*
 * Checks the ti wrapper against the terminfo library it is linked with: the fixed capability
 * indices and table sizes, the tests for string presence, the expansion of numbers, and the
 * numbers of a loaded description. The tests before the last one load no description, since they
 * need only the library's name tables, plain pointers or tparm. The last one compiles a small
 * fixture, points TERMINFO at it, and loads and releases one description per case. Its environment
 * variables are shared by the whole process, so each case has to undo its own.
 */
#include "library/terminfo.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "entry/termtype.h"
#include "fixture_db.h"

namespace {

using qe::cap_type;

// One row of the index table: type and index pick the entry that cap_name returns, capname is the
// name it must have, and variable only labels a failure.
struct named_index {
    cap_type type;
    int index;
    const char *capname;
    const char *variable;
};

// Every capability the programs read by index, against the library's own tables.
// clang-format off
const named_index INDICES[] = {
    {cap_type::boolean, static_cast<int>(ti::boolean_cap::generic_type), "gn", "generic_type"},
    {cap_type::boolean, static_cast<int>(ti::boolean_cap::over_strike), "os", "over_strike"},
    {cap_type::boolean, static_cast<int>(ti::boolean_cap::no_pad_char), "npc", "no_pad_char"},
    {cap_type::number, static_cast<int>(ti::number_cap::columns), "cols", "columns"},
    {cap_type::number, static_cast<int>(ti::number_cap::init_tabs), "it", "init_tabs"},
    {cap_type::number, static_cast<int>(ti::number_cap::lines), "lines", "lines"},
    {cap_type::string, static_cast<int>(ti::string_cap::carriage_return), "cr", "carriage_return"},
    {cap_type::string, static_cast<int>(ti::string_cap::clear_all_tabs), "tbc", "clear_all_tabs"},
    {cap_type::string, static_cast<int>(ti::string_cap::clear_screen), "clear", "clear_screen"},
    {cap_type::string, static_cast<int>(ti::string_cap::cursor_address), "cup", "cursor_address"},
    {cap_type::string, static_cast<int>(ti::string_cap::init_1string), "is1", "init_1string"},
    {cap_type::string, static_cast<int>(ti::string_cap::init_2string), "is2", "init_2string"},
    {cap_type::string, static_cast<int>(ti::string_cap::init_3string), "is3", "init_3string"},
    {cap_type::string, static_cast<int>(ti::string_cap::init_file), "if", "init_file"},
    {cap_type::string, static_cast<int>(ti::string_cap::key_backspace), "kbs", "key_backspace"},
    {cap_type::string, static_cast<int>(ti::string_cap::newline), "nel", "newline"},
    {cap_type::string, static_cast<int>(ti::string_cap::parm_right_cursor), "cuf", "parm_right_cursor"},
    {cap_type::string, static_cast<int>(ti::string_cap::reset_1string), "rs1", "reset_1string"},
    {cap_type::string, static_cast<int>(ti::string_cap::reset_2string), "rs2", "reset_2string"},
    {cap_type::string, static_cast<int>(ti::string_cap::reset_3string), "rs3", "reset_3string"},
    {cap_type::string, static_cast<int>(ti::string_cap::reset_file), "rf", "reset_file"},
    {cap_type::string, static_cast<int>(ti::string_cap::set_tab), "hts", "set_tab"},
    {cap_type::string, static_cast<int>(ti::string_cap::init_prog), "iprog", "init_prog"},
    {cap_type::string, static_cast<int>(ti::string_cap::clear_margins), "mgc", "clear_margins"},
    {cap_type::string, static_cast<int>(ti::string_cap::orig_colors), "oc", "orig_colors"},
    {cap_type::string, static_cast<int>(ti::string_cap::initialize_color), "initc", "initialize_color"},
    {cap_type::string, static_cast<int>(ti::string_cap::set_left_margin), "smgl", "set_left_margin"},
    {cap_type::string, static_cast<int>(ti::string_cap::set_right_margin), "smgr", "set_right_margin"},
    {cap_type::string, static_cast<int>(ti::string_cap::set_left_margin_parm), "smglp", "set_left_margin_parm"},
    {cap_type::string, static_cast<int>(ti::string_cap::set_right_margin_parm), "smgrp", "set_right_margin_parm"},
    {cap_type::string, static_cast<int>(ti::string_cap::set_lr_margin), "smglr", "set_lr_margin"},
};
// clang-format on

TEST(Terminfo, IndicesMatchTheLibraryTables) {
    for (const named_index &cap : INDICES) {
        // An index outside its table makes cap_name return null, which EXPECT_STREQ reports as a
        // mismatch instead of reading through it.
        EXPECT_STREQ(ti::cap_name(cap.type, cap.index), cap.capname) << cap.variable;
    }
}

// number_at bounds its index by the library's count and described_number by STANDARD_NUMBERS, so
// the two accept the same indices only while these sizes agree.
TEST(Terminfo, TableSizesMatchTheRecord) {
    EXPECT_EQ(ti::standard_count(cap_type::boolean), qe::STANDARD_BOOLEANS);
    EXPECT_EQ(ti::standard_count(cap_type::number), qe::STANDARD_NUMBERS);
    EXPECT_EQ(ti::standard_count(cap_type::string), qe::STANDARD_STRINGS);
    // The count itself is the first index past the end, and must give null, not a read beyond the
    // table.
    EXPECT_EQ(ti::cap_name(cap_type::string, qe::STANDARD_STRINGS), nullptr);
    EXPECT_EQ(ti::cap_name(cap_type::boolean, -1), nullptr);
}

TEST(Terminfo, PresenceOfStrings) {
    EXPECT_FALSE(ti::string_present(nullptr));
    EXPECT_FALSE(ti::string_present(reinterpret_cast<const char *>(-1)));
    // Presence is a matter of the pointer alone, so a capability set to empty text still counts as
    // present.
    EXPECT_TRUE(ti::string_present(""));
    EXPECT_TRUE(ti::no_such_string(reinterpret_cast<const char *>(-1)));
}

TEST(Terminfo, VersionStringNamesTheLibrary) {
    const char *version = ti::library_version();
    // ASSERT ends the test here on null, before strlen could read through it.
    ASSERT_NE(version, nullptr);
    EXPECT_GT(strlen(version), 0u);
}

// A description may put a string parameter where the programs pass numbers
// (set_tab, parm_right_cursor, the margins): the number then goes in as its
// decimal text rather than being read through as a pointer.
TEST(Terminfo, NumbersForStringParametersGoInAsText) {
    // No parameter is taken as a string here, so both numbers go straight to tparm.
    EXPECT_STREQ(ti::tparm_numbers("<%p1%d;%p2%d>", 12, 34), "<12;34>");
    // %s makes parameter 1 a string, so 12 goes in as the text "12", while 34 stays a number for
    // %d.
    EXPECT_STREQ(ti::tparm_numbers("<%p1%s;%p2%d>", 12, 34), "<12;34>");
    // Parameter 2 prints as "-5"; parameter 3, left at 0, becomes the text "0", whose length 1 is
    // what %l pushes and %d prints, giving "-51".
    EXPECT_STREQ(ti::tparm_numbers("<%p2%s%p3%l%d>", 7, -5), "<-51>");
}

// number() is the library's full-width value, its screen size in lines and
// cols; described_number() what the description itself holds.
TEST(Terminfo, NumbersWholeAndAsDescribed) {
    // 100000 and 40000 do not fit the 16-bit copies in the loaded record, and the second entry
    // omits lines so that the library has to supply a value.
    testkit::fixture_db db(
        "qe-vast|wide,\n\tcols#100000, lines#40000, it#8,\n"
        "qe-nolines|no lines,\n\tcols#80,\n");
    setenv("TERMINFO", db.path().c_str(), 1);
    // Values inherited from the caller's shell would replace the described size in the cases that
    // expect it.
    unsetenv("COLUMNS");
    unsetenv("LINES");
    const struct {
        const char *type;
        const char *columns_variable;  // COLUMNS and LINES, when set
        int columns, lines, described_columns, described_lines;
    } cases[] = {
        {"qe-vast", nullptr, 100000, 40000, 100000, 40000},
        {"qe-vast", "132", 132, 132, 100000, 40000},
        {"qe-nolines", nullptr, 80, 24, 80, -1},
        {"qe-nolines", "100", 100, 100, 80, -1},
    };
    for (const auto &c : cases) {
        if (c.columns_variable != nullptr) {
            setenv("COLUMNS", c.columns_variable, 1);
            setenv("LINES", c.columns_variable, 1);
        }
        int status = 0;
        // Standard error is no terminal here, so no window size comes in.
        ASSERT_EQ(ti::setup_terminal(c.type, -1, &status), 0) << c.type;
        EXPECT_EQ(ti::number(ti::number_cap::columns), c.columns) << c.type;
        EXPECT_EQ(ti::number(ti::number_cap::lines), c.lines) << c.type;
        // The first call reads the numbers from the loaded bytes and the second reuses them; a new
        // load discards them, so no case sees the previous one's values.
        EXPECT_EQ(ti::described_number(ti::number_cap::columns), c.described_columns) << c.type;
        EXPECT_EQ(ti::described_number(ti::number_cap::lines), c.described_lines) << c.type;
        ti::release_terminal();
        // A case without a variable sets nothing itself: left at 132, these would spoil the 80 by
        // 24 expected next.
        unsetenv("COLUMNS");
        unsetenv("LINES");
    }
    unsetenv("TERMINFO");
}

}  // namespace

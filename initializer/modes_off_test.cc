/*
 * Checks the modes-off block at three levels: the two tests on a description's strings, the
 * contents of the tables, and the bytes that reach stderr for whole descriptions. The last loads
 * entries from a database made of BLOCK_SOURCE, captures stderr around send_modes_off and compares
 * it with bytes joined from the same tables. It therefore pins the order of the parts, while the
 * table test pins what the sequences may do.
 */
#include "modes_off.h"

#include <gtest/gtest.h>

#include <string>

#include "captured_output.h"
#include "fixture_db.h"
#include "library/terminfo.h"
#include "loaded_entry.h"
#include "source_description.h"

namespace {

using namespace varn;

TEST(ModesOff, Ecma48ByCupOrClear) {
    EXPECT_TRUE(speaks_ecma48("\033[%i%p1%d;%p2%dH", nullptr));
    EXPECT_TRUE(speaks_ecma48(nullptr, "\033[H\033[2J"));
    // The cup is of another kind, but the clear alone qualifies the description.
    EXPECT_TRUE(speaks_ecma48("\033Y%p1%c", "\033[2J"));
    EXPECT_FALSE(speaks_ecma48("\033Y%p1%' '%+%c", "\033H\033J"));
    EXPECT_FALSE(speaks_ecma48(nullptr, nullptr));
    // ESC and [ must stand in the same string; halves spread over the two arguments do not add up.
    EXPECT_FALSE(speaks_ecma48("\033", "["));
    // The one-byte form of the sequence introducer, 0x9B, is not accepted in place of ESC [.
    EXPECT_FALSE(speaks_ecma48("\233%i%p1%dH", "\f"));
}

std::string joined(mode_list list) {
    std::string bytes;
    for (size_t i = 0; i < list.count; ++i) bytes += list.modes[i].sequence;
    return bytes;
}

// A private mode is only ever reset, but for the cursor shown, autowrap on
// and the alternate screen's pair, whose second half leaves it.
TEST(ModesOff, TheBlockTurnsModesOffAndNothingOn) {
    for (mode_list list :
         {screen_modes_first(), soft_reset_modes(), screen_modes_last(), report_modes()}) {
        ASSERT_GT(list.count, 0u);
        for (size_t i = 0; i < list.count; ++i) {
            const std::string sequence = list.modes[i].sequence;
            ASSERT_FALSE(sequence.empty()) << list.modes[i].what;
            // rfind with position 0 is a prefix test. Sequences that do not begin with ESC [ ?,
            // such as ESC > or ESC [ ! p, have no set or reset letter to check and pass by.
            if (sequence.rfind("\033[?", 0) == 0 && sequence != "\033[?25h" &&
                sequence != "\033[?7h" && sequence != "\033[?1049h") {
                EXPECT_EQ(sequence.back(), 'l') << list.modes[i].what;
            }
        }
    }
    const std::string first = joined(screen_modes_first());
    EXPECT_EQ(first.rfind("\033[?2026l", 0), 0u) << "synchronized output off comes first";
    // 8 is the length of ESC [ ? 1049 h. It must end the first list, because the soft reset that
    // may follow has to land on the alternate screen.
    EXPECT_EQ(first.substr(first.size() - 8), "\033[?1049h");
    EXPECT_EQ(joined(screen_modes_last()).rfind("\033[?1049l", 0), 0u);
}

TEST(ModesOff, XtermOscOnlyWhereTheDescriptionUsesIt) {
    struct osc_case {
        const char *what;
        block_strings strings;
        bool xterm;
    };
    // Both strings start with ESC ] but go on with a letter, R or P, where xterm's form has a
    // digit.
    block_strings console;  // the kernel console's own forms
    console.orig_colors = "\033]R";
    console.initialize_color = "\033]P%p1%x%p2%{255}%*%{1000}%/%02x";
    block_strings cursor_colour;
    cursor_colour.reset_cursor_color = "\033]112\007";
    block_strings selection;
    selection.set_selection = "\033]52;%p1%s;%p2%s\007";
    block_strings palette;
    palette.initialize_color = "\033]4;%p1%d;rgb:%p2%{255}%*%{1000}%/%2.2X\033\\";
    block_strings colours;
    colours.orig_colors = "\033]104\007";
    // Ends right after ESC ], so the check for a digit meets the terminating NUL.
    block_strings cut;
    cut.reset_cursor_color = "\033]";
    // clang-format off
    const osc_case cases[] = {
        {"nothing", block_strings{}, false},
        {"the console's oc and initc", console, false},
        {"Cr", cursor_colour, true},
        {"Ms", selection, true},
        {"initc of ESC ] 4 ;", palette, true},
        {"oc of ESC ] 104", colours, true},
        {"a bare ESC ]", cut, false},
    };
    // clang-format on
    for (const osc_case &c : cases) EXPECT_EQ(speaks_xterm_osc(c.strings), c.xterm) << c.what;
}

// The entries take different paths through the checks. qe-console has no clear and qualifies by
// its cup, and qe-osc and qe-plain have no cup and qualify by their clear. qe-vt52 has both,
// neither starting with ESC [. Of the four, qe-osc alone has an Se, so its soft case expects ESC [
// 2 SP q where the others get ESC [ 0 SP q.
const char *const BLOCK_SOURCE =
    "qe-console|console-like terminal with its own OSC forms,\n"
    "\tcols#80, lines#25, cup=\\E[%i%p1%d;%p2%dH, oc=\\E]R,\n"
    "\tinitc=\\E]P%p1%x%p2%{255}%*%{1000}%/%02x%p3%{255}%*%{1000}%/%02x,\n"
    "qe-osc|emulator with xterm-form OSC and a cursor shape reset,\n"
    "\tcols#80, lines#24, clear=\\E[H\\E[2J, oc=\\E]104\\007, Cr=\\E]112\\007, Se=\\E[2 q,\n"
    "qe-plain|ECMA-48 terminal without colours,\n"
    "\tcols#80, lines#24, clear=\\E[H\\E[2J,\n"
    "qe-vt52|terminal of other control sequences,\n"
    "\tcols#80, lines#24, clear=\\EH\\EJ, cup=\\EY%p1%' '%+%c%p2%' '%+%c,\n";

// The bytes of the block for each description, soft and after a full
// reset: the soft reset inside the alternate screen's pair, the shape and
// SGR 0 only then, OSC only to the description that uses xterm's form.
TEST(ModesOff, TheBlockForEachDescription) {
    testkit::fixture_db db(BLOCK_SOURCE);
    // The expected bytes are built from the tables, so a new table entry needs no change here.
    const std::string first = joined(screen_modes_first());
    const std::string soft_reset = joined(soft_reset_modes());
    const std::string last = joined(screen_modes_last());
    const std::string reports = joined(report_modes());
    const std::string osc_colours = "\033]110\033\\\033]111\033\\\033]112\033\\";
    struct block_case {
        const char *type;
        bool soft;
        std::string bytes;
    };
    // clang-format off
    const block_case cases[] = {
        {"qe-console", false, first + last + reports + "\033]R"},
        {"qe-console", true, first + soft_reset + last + reports + "\033[m\033[0 q\033]R"},
        {"qe-osc", false, first + last + reports + "\033]8;;\033\\\033]104\007" + osc_colours},
        {"qe-osc", true, first + soft_reset + last + reports + "\033[m\033[2 q\033]8;;\033\\\033]104\007" + osc_colours},
        {"qe-plain", true, first + soft_reset + last + reports + "\033[m\033[0 q"},
        {"qe-vt52", true, ""},
    };
    // clang-format on
    for (const block_case &c : cases) {
        std::string error;
        // Must come before the capture, since send_modes_off reads whichever description is
        // loaded.
        ASSERT_TRUE(testkit::load_from_database(db.path(), c.type, &error)) << error;
        bool sent = false;
        const std::string bytes = testkit::capture_stderr([&] { sent = send_modes_off(c.soft); });
        // A false return and an empty output go together: the qe-vt52 case expects both.
        EXPECT_EQ(sent, !c.bytes.empty()) << c.type;
        EXPECT_EQ(testkit::shown(bytes), testkit::shown(c.bytes)) << c.type << " " << c.soft;
        if (std::string(c.type) == "qe-console") {
            // No OSC reaches the console but its own oc.
            EXPECT_EQ(bytes.find("\033]"), bytes.rfind("\033]")) << c.soft;
            EXPECT_EQ(bytes.substr(bytes.find("\033]")), "\033]R") << c.soft;
        }
    }
    ti::release_terminal();
}

}  // namespace

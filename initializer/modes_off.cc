/*
 * Writes to stderr the sequences that undo modes left on in a terminal. The fixed bytes sit in
 * four tables, handed out as mode_list views, and a few more come from the loaded terminfo
 * description through loaded_block_strings. send_modes_off first checks that the description is of
 * the ECMA-48 kind, then sends the screen part and the modes part back to back. A caller that has
 * reset strings to send in between calls the two parts itself.
 */
#include "modes_off.h"

#include <cstdio>

#include "init_strings.h"
#include "library/terminfo.h"
#include "text/char_tests.h"

namespace varn {

namespace {

const mode_off SCREEN_FIRST[] = {
    {"synchronized output off", "\033[?2026l"},
    {"keyboard protocol: the showing screen's stack popped", "\033[<99u"},
    {"alternate screen shown (nothing when it already is), the cursor saved", "\033[?1049h"},
};

// ESC [ r also moves the cursor to the home position, so this list must stay between the saving
// ESC [ ? 1049 h and the restoring ESC [ ? 1049 l.
const mode_off SOFT_RESET[] = {
    {"soft terminal reset", "\033[!p"}, {"insert mode off", "\033[4l"},
    {"origin mode off", "\033[?6l"},    {"scroll margins the whole screen", "\033[r"},
    {"autowrap on", "\033[?7h"},
};

const mode_off SCREEN_LAST[] = {
    {"alternate screen left, the saved cursor back", "\033[?1049l"},
    {"keyboard protocol: the main screen's stack popped", "\033[<99u"},
    {"keyboard protocol: flags set without a push cleared", "\033[=0;1u"},
};

// The last two entries work together: ESC ( B makes G0 the ASCII set and SI selects G0. With just
// one of them, text could still come out as line drawing characters.
const mode_off REPORTS[] = {
    {"mouse: press and release reports", "\033[?9l"},
    {"mouse: button reports", "\033[?1000l"},
    {"mouse: highlight tracking", "\033[?1001l"},
    {"mouse: button and drag reports", "\033[?1002l"},
    {"mouse: all motion reports", "\033[?1003l"},
    {"mouse: UTF-8 coordinates", "\033[?1005l"},
    {"mouse: SGR coordinates", "\033[?1006l"},
    {"mouse: decimal coordinates", "\033[?1015l"},
    {"mouse: SGR pixel coordinates", "\033[?1016l"},
    {"focus in and out events", "\033[?1004l"},
    {"bracketed paste", "\033[?2004l"},
    {"in-band resize reports", "\033[?2048l"},
    {"colour theme change reports", "\033[?2031l"},
    {"cursor shown", "\033[?25h"},
    {"cursor keys normal", "\033[?1l"},
    {"keypad normal", "\033>"},
    {"modifyOtherKeys off", "\033[>4;0m"},
    {"ASCII in G0", "\033(B"},
    {"G0 shifted in (SI)", "\017"},
};

// The array is taken by reference so that N is deduced from it, and a table's count follows its
// entries.
template <size_t N>
mode_list list_of(const mode_off (&modes)[N]) {
    return {modes, N};
}

void send_list(mode_list list) {
    for (size_t i = 0; i < list.count; ++i) fputs(list.modes[i].sequence, stderr);
}

// A string that starts an OSC the way xterm writes one: ESC ] and a digit.
bool xterm_osc(const char *value) {
    // The tests run left to right and stop at the first mismatch, so a short string is not read
    // past its NUL: for a bare ESC ] the third test sees the NUL, which is no digit.
    return value != nullptr && value[0] == '\033' && value[1] == ']' &&
           qe::is_decimal_digit(value[2]);
}

// An extended string capability of the loaded description, or null.
const char *extended_string(const char *name) {
    const char *value = ti::get_string(name);
    // Folds the library's "no such string" results into null, so the rest of the code has one
    // absent value to test for.
    return ti::no_such_string(value) ? nullptr : value;
}

}  // namespace

mode_list screen_modes_first() { return list_of(SCREEN_FIRST); }
mode_list screen_modes_last() { return list_of(SCREEN_LAST); }
mode_list soft_reset_modes() { return list_of(SOFT_RESET); }
mode_list report_modes() { return list_of(REPORTS); }

block_strings loaded_block_strings() {
    block_strings strings;
    strings.cursor_address = ti::string(ti::string_cap::cursor_address);
    strings.clear_screen = ti::string(ti::string_cap::clear_screen);
    strings.orig_colors = ti::string(ti::string_cap::orig_colors);
    strings.initialize_color = ti::string(ti::string_cap::initialize_color);
    strings.reset_cursor_style = extended_string("Se");
    strings.reset_cursor_color = extended_string("Cr");
    strings.set_selection = extended_string("Ms");
    return strings;
}

bool speaks_ecma48(const char *cursor_address, const char *clear_screen) {
    // One match is enough: a cup of ESC Y with a clear of ESC [ 2 J passes. Two nulls give false.
    for (const char *value : {cursor_address, clear_screen}) {
        if (value != nullptr && value[0] == '\033' && value[1] == '[') return true;
    }
    return false;
}

bool speaks_xterm_osc(const block_strings &strings) {
    return xterm_osc(strings.reset_cursor_color) || xterm_osc(strings.set_selection) ||
           xterm_osc(strings.orig_colors) || xterm_osc(strings.initialize_color);
}

void send_screen_part(bool soft) {
    send_list(screen_modes_first());
    if (soft) send_list(soft_reset_modes());
    send_list(screen_modes_last());
}

void send_modes_part(const block_strings &strings, bool soft) {
    send_list(report_modes());
    if (soft) {
        fputs("\033[m", stderr);
        // The description's own shape reset is preferred, since its default may differ, as in ESC
        // [ 2 SP q; the fixed sequence is the fallback.
        if (strings.reset_cursor_style != nullptr)
            send_string(strings.reset_cursor_style);
        else
            fputs("\033[0 q", stderr);
    }
    const bool osc = speaks_xterm_osc(strings);
    if (osc) fputs("\033]8;;\033\\", stderr);
    // The description's oc is sent whether or not osc holds, so a console whose oc is ESC ] R gets
    // its palette back without the hyperlink and 110 to 112 sequences. It comes before those
    // three, which set the default foreground, background and cursor colours back.
    if (strings.orig_colors != nullptr) send_string(strings.orig_colors);
    if (osc) fputs("\033]110\033\\\033]111\033\\\033]112\033\\", stderr);
}

bool send_modes_off(bool soft) {
    const block_strings strings = loaded_block_strings();
    // Decided before the first byte goes out: on false nothing has been sent.
    if (!speaks_ecma48(strings.cursor_address, strings.clear_screen)) return false;
    send_screen_part(soft);
    send_modes_part(strings, soft);
    return true;
}

}  // namespace varn

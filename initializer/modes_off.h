// The modes-off block: what reset sends to an ECMA-48 terminal so that the
// modes a crashed program left on are off again. It comes in two parts. The
// screen part goes first, before the description's reset strings, because a
// full reset (ESC c) clears the alternate screen, and left afterwards the
// old main screen would come back under the prompt. The modes part follows
// the reset strings. A soft reset and the block-only form, which send no
// reset strings, also get what a soft terminal reset restores.
#pragma once

#include <cstddef>

namespace varn {

// One mode that a crashed program may leave on, and the bytes that undo it.
struct mode_off {
    const char *what;
    const char *sequence;
};

struct mode_list {
    const mode_off *modes;
    size_t count;
};

// The screen part, in the order sent. Synchronized output goes off first,
// or a terminal holding its updates might draw nothing that follows. Then
// ESC [ ? 1049 h and ESC [ ? 1049 l: on the main screen the pair saves the
// cursor, shows the alternate screen and comes back, the cursor where it
// was; on the alternate screen the first does nothing and the second leaves
// it, the cursor back where the program found it. The keyboard protocol's
// stack is popped on the screen showing and again on the main screen.
// SOFT_RESET goes between the pair, on the alternate screen, where moving
// the cursor costs nothing.
mode_list screen_modes_first();
mode_list screen_modes_last();
mode_list soft_reset_modes();

// The modes part: mouse, focus, paste, resize and theme reports off, the
// cursor shown, cursor keys and keypad normal, modifyOtherKeys off, ASCII
// in G0.
mode_list report_modes();

// The description's strings that shape the block; null when absent.
struct block_strings {
    const char *cursor_address = nullptr;      // cup
    const char *clear_screen = nullptr;        // clear
    const char *orig_colors = nullptr;         // oc
    const char *reset_cursor_style = nullptr;  // Se
    const char *reset_cursor_color = nullptr;  // Cr
    const char *set_selection = nullptr;       // Ms
    const char *initialize_color = nullptr;    // initc
};

// The loaded description's strings.
block_strings loaded_block_strings();

// Whether a description speaks ECMA-48 control sequences: its cup or its
// clear begins with ESC [. Either may be null.
bool speaks_ecma48(const char *cursor_address, const char *clear_screen);

// Whether a description uses operating system commands in the form
// xterm does, ESC ] and a number: in its Cr, Ms, oc or initc. The kernel
// console's own (ESC ] R, ESC ] P) are not that form, and the console ends
// an OSC it does not know after one character and shows the rest, so the
// hyperlink and colour resets go only where this holds.
bool speaks_xterm_osc(const block_strings &strings);

// Sends the screen part (with the soft reset inside it when `soft`).
void send_screen_part(bool soft);

// Sends the modes part: the reports and keys off; when `soft`, SGR 0 and
// the cursor shape (Se, else ESC [ 0 SP q); the description's oc; the
// hyperlink closed and the default colours back where speaks_xterm_osc.
void send_modes_part(const block_strings &strings, bool soft);

// The whole block for the loaded description, when it speaks ECMA-48; true
// when it did.
bool send_modes_off(bool soft);

}  // namespace varn

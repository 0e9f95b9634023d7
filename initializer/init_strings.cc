#include "init_strings.h"

#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "failure_exit.h"
#include "initializer_state.h"
#include "line_modes.h"
#include "modes_off.h"
#include "text/output_status.h"
#include "text/small_file.h"
#include "library/padding.h"
#include "library/terminfo.h"
#include "text/visible_text.h"
#include "text/window_size.h"

namespace varn {

namespace {

constexpr int TAB_WIDTH = 8;
constexpr int SETTLE_MS = 1000;

// Room for a whole reset of any usual description, the tab stops of a
// very wide window and the modes-off block: one write.
constexpr size_t TERMINAL_BUFFER_SIZE = 8192;
char terminal_buffer[TERMINAL_BUFFER_SIZE];

bool send_capability(ti::string_cap cap) {
    const char *value = ti::string(cap);
    if (value == nullptr) return false;
    send_string(value);
    return true;
}

}  // namespace

void buffer_terminal_output() { setvbuf(stderr, terminal_buffer, _IOFBF, sizeof terminal_buffer); }

bool flush_terminal_output() { return fflush(stderr) == 0; }

int put_to_stderr(int c) { return putc(c, stderr); }

void send_string(const char *value) {
    // Piece by piece: the text before a delay, a flush, the delay alone;
    // a string without delays goes out whole.
    std::string piece;
    for (const char *rest = value; *rest != '\0';) {
        size_t length = 0;
        const char *delay = qe::find_padding(rest, &length);
        if (delay == nullptr) {
            ti::put_string(rest, 0, put_to_stderr);
            break;
        }
        if (delay > rest) {
            piece.assign(rest, static_cast<size_t>(delay - rest));
            ti::put_string(piece.c_str(), 0, put_to_stderr);
        }
        flush_terminal_output();
        // The delay alone, ended by a '>' (the library ends one at any
        // character, but alone it would not be a delay without a '>').
        piece.assign(delay, length - 1);
        piece += '>';
        ti::put_string(piece.c_str(), 0, put_to_stderr);
        rest = delay + length;
    }
}

bool program_tab_stops() {
    const char *set_tab = ti::string(ti::string_cap::set_tab);
    const char *clear_all_tabs = ti::string(ti::string_cap::clear_all_tabs);
    if (set_tab == nullptr || clear_all_tabs == nullptr) return false;
    putc('\r', stderr);
    send_string(clear_all_tabs);
    const int width = qe::bounded_width(state.term_columns);
    for (int column = TAB_WIDTH; column < width; column += TAB_WIDTH) {
        fputs("        ", stderr);
        send_string(set_tab);
    }
    putc('\r', stderr);
    return true;
}

void copy_file_to_stderr(const char *path) {
    // Read whole first: a file that is no small regular one, or that opens
    // but cannot be read, sends nothing and must not pass for a success.
    // The path comes from the description: shown, never written raw.
    std::string bytes;
    const qe::small_file file = qe::read_small_file(path, &bytes);
    if (file.why != nullptr) fail_message("%s: %s", qe::visible_string(path).c_str(), file.why);
    if (file.error != 0) {
        errno = file.error;
        fail_with_errno(qe::visible_string(path).c_str());
    }
    // Through the buffer: a write that failed while it emptied shows in
    // the stream's error flag.
    if (fwrite(bytes.data(), 1, bytes.size(), stderr) < bytes.size() || ferror(stderr)) {
        fail_with_errno("write to stderr");
    }
}

void send_init_sequences(const sequence_choices &choices) {
    if (choices.line_settings) output_processing_off();
    bool settle = choices.tab_stops && program_tab_stops();
    if (state.reset_invoked) {
        const block_strings strings = loaded_block_strings();
        const bool block =
            choices.modes_off && speaks_ecma48(strings.cursor_address, strings.clear_screen);
        const bool soft = !choices.reset_strings;
        if (block) send_screen_part(soft);
        if (choices.reset_strings) {
            if (send_capability(ti::string_cap::reset_1string)) settle = true;
            if (send_capability(ti::string_cap::reset_2string)) settle = true;
            const char *file = ti::string(ti::string_cap::reset_file);
            if (file == nullptr) file = ti::string(ti::string_cap::init_file);
            if (file != nullptr) {
                copy_file_to_stderr(file);
                settle = true;
            }
        }
        if (block) {
            send_modes_part(strings, soft);
            settle = true;
        }
    }
    if (settle && choices.carriage_return) putc('\r', stderr);
    // Everything is on its way before the line settings change or the
    // terminal is given its second.
    if (const int error = qe::flush_error(stderr); error != 0) {
        errno = error;
        fail_with_errno("write to stderr");
    }
    if (settle && choices.pause) ti::pause_ms(SETTLE_MS);
}

}  // namespace varn

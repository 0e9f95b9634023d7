#include "init_strings.h"

#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "failure_exit.h"
#include "initializer_state.h"
#include "line_modes.h"
#include "terminfo.h"

namespace varn {

namespace {

constexpr int TAB_WIDTH = 8;
constexpr int SETTLE_MS = 1000;
constexpr size_t COPY_BLOCK = 1024;

bool send_capability(ti::string_cap cap) {
    const char *value = ti::string(cap);
    if (value == nullptr) return false;
    ti::put_string(value, 0, put_to_stderr);
    return true;
}

}  // namespace

int put_to_stderr(int c) { return putc(c, stderr); }

bool program_tab_stops() {
    const char *set_tab = ti::string(ti::string_cap::set_tab);
    const char *clear_all_tabs = ti::string(ti::string_cap::clear_all_tabs);
    if (set_tab == nullptr || clear_all_tabs == nullptr) return false;
    putc('\r', stderr);
    ti::put_string(clear_all_tabs, 0, put_to_stderr);
    for (int column = TAB_WIDTH; column < state.term_columns; column += TAB_WIDTH) {
        fputs("        ", stderr);
        ti::put_string(set_tab, 0, put_to_stderr);
    }
    putc('\r', stderr);
    return true;
}

void copy_file_to_stderr(const char *path) {
    FILE *file = fopen(path, "r");
    if (file == nullptr) fail_with_errno(path);
    char buffer[COPY_BLOCK];
    for (;;) {
        const size_t count = fread(buffer, 1, sizeof buffer, file);
        // A file that opens but cannot be read (a directory, an I/O error)
        // was not sent, so it must not pass for a success.
        const bool read_failed = ferror(file) != 0;
        const int read_errno = errno;
        if (count > 0 && fwrite(buffer, 1, count, stderr) < count) {
            fail_with_errno("write to stderr");
        }
        if (read_failed) {
            errno = read_errno;
            fail_with_errno(path);
        }
        if (count == 0) break;
    }
    fclose(file);
}

void send_init_sequences() {
    output_processing_off();
    bool settle = program_tab_stops();
    if (state.reset_invoked) {
        if (send_capability(ti::string_cap::reset_1string)) settle = true;
        if (send_capability(ti::string_cap::reset_2string)) settle = true;
        const char *file = ti::string(ti::string_cap::reset_file);
        if (file == nullptr) file = ti::string(ti::string_cap::init_file);
        if (file != nullptr) {
            copy_file_to_stderr(file);
            settle = true;
        }
    }
    if (settle) {
        putc('\r', stderr);
        fflush(stderr);
        ti::pause_ms(SETTLE_MS);
    }
}

}  // namespace varn

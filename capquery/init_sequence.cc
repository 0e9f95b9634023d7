#include "init_sequence.h"

#include <cerrno>
#include <cstdlib>
#include <string>

#include "text/diagnostics.h"
#include "text/output_status.h"
#include "text/program_file.h"
#include "text/small_file.h"
#include "library/padding.h"
#include "library/terminfo.h"
#include "text/visible_text.h"
#include "text/window_size.h"

namespace capquery {

namespace {

using ti::string_cap;

constexpr int TAB_WIDTH = 8;

const char *present(string_cap cap) { return ti::string(cap); }

// The reset string when resetting and the description has one, else the init string.
const char *reset_or_init(sequence_request which, string_cap reset_cap, string_cap init_cap) {
    const char *reset = which == sequence_request::reset ? present(reset_cap) : nullptr;
    return reset != nullptr ? reset : present(init_cap);
}

void write_blanks(int count) {
    for (int i = 0; i < count; ++i) putc(' ', stdout);
}

void write_carriage_return() {
    const char *cr = present(string_cap::carriage_return);
    if (cr != nullptr) {
        write_text(stdout, cr);
    } else {
        putc('\r', stdout);
    }
}

// Moves the cursor right by `columns`: parm_right_cursor, or blanks without it.
void write_move_right(int columns) {
    const char *cuf = present(string_cap::parm_right_cursor);
    if (cuf != nullptr) {
        write_text(stdout, ti::tparm_numbers(cuf, columns));
    } else {
        write_blanks(columns);
    }
}

// The description's iprog, run as a program (program_file.h); a value that
// is none is refused with a message, and the sequence goes on without it.
void run_init_program() {
    const char *program = present(string_cap::init_prog);
    if (program == nullptr) return;
    const char *refusal = qe::program_refusal(program);
    if (refusal != nullptr) {
        qe::warn("init_prog '%s' not run: %s", qe::visible_string(program).c_str(), refusal);
        return;
    }
    // Whatever earlier requests printed comes before the program's own output.
    qe::flush_stdout();
    const int error = qe::run_program_first(program);
    if (error != 0) {
        qe::warn("init_prog '%s' not run: %s", qe::visible_string(program).c_str(),
                 qe::error_text(error));
    }
}

void write_margins(int right) {
    const char *lr = present(string_cap::set_lr_margin);
    const char *left_parm = present(string_cap::set_left_margin_parm);
    const char *right_parm = present(string_cap::set_right_margin_parm);
    const char *clear = present(string_cap::clear_margins);
    const char *left_here = present(string_cap::set_left_margin);
    const char *right_here = present(string_cap::set_right_margin);
    if (lr != nullptr) {
        write_text(stdout, ti::tparm_numbers(lr, 0, right));
    } else if (left_parm != nullptr && right_parm != nullptr) {
        write_text(stdout, ti::tparm_numbers(left_parm, 0));
        write_text(stdout, ti::tparm_numbers(right_parm, right));
    } else if (clear != nullptr && left_here != nullptr && right_here != nullptr) {
        write_text(stdout, clear);
        write_carriage_return();
        write_text(stdout, left_here);
        write_move_right(right);
        write_text(stdout, right_here);
        write_carriage_return();
    }
}

// Clears the stops and sets one every 8 columns, unless the terminal starts
// with stops every 8 already. The moves count from the line's start, so the
// step begins with a carriage return, wherever the cursor stood, and ends
// with one. Returns whether anything was written.
bool write_tab_stops(int right) {
    const char *clear = present(string_cap::clear_all_tabs);
    const char *set = present(string_cap::set_tab);
    if (ti::number(ti::number_cap::init_tabs) == TAB_WIDTH || clear == nullptr || set == nullptr) {
        return false;
    }
    write_carriage_return();
    write_text(stdout, clear);
    for (int column = 0; column < right; column += TAB_WIDTH) {
        write_move_right(TAB_WIDTH);
        write_text(stdout, set);
    }
    write_carriage_return();
    return true;
}

// The reset file when resetting and the description has one, else the init
// file; no fall-back from a reset file that cannot be read. Only a regular
// file of at most SMALL_FILE_LIMIT bytes is read (small_file.h), whole,
// before any of it goes out. Returns 0, or the error number of the failure
// (a file that is no regular one, too large, or that cannot be opened or
// read), once its message is written.
int copy_init_or_reset_file(sequence_request which) {
    const char *reset =
        which == sequence_request::reset ? present(string_cap::reset_file) : nullptr;
    const char *path = reset != nullptr ? reset : present(string_cap::init_file);
    if (path == nullptr) return 0;
    const char *cap = reset != nullptr ? "reset_file" : "init_file";
    std::string bytes;
    const qe::small_file file = qe::read_small_file(path, &bytes);
    if (file.why != nullptr) {
        qe::warn("Can't read %s: '%s': %s", cap, qe::visible_string(path).c_str(), file.why);
        return file.error;
    }
    if (file.error != 0) {
        if (file.opened) {
            qe::warn("Can't read %s: '%s': %s", cap, qe::visible_string(path).c_str(),
                     qe::error_text(file.error));
        } else {
            qe::warn("Can't open %s: '%s'", cap, qe::visible_string(path).c_str());
        }
        return file.error;
    }
    fwrite(bytes.data(), 1, bytes.size(), stdout);
    return 0;
}

}  // namespace

void write_text(FILE *out, const char *text) { qe::write_without_padding(out, text); }

int send_init_or_reset(sequence_request which, int columns) {
    run_init_program();
    qe::flush_stdout();

    write_text(stdout, reset_or_init(which, string_cap::reset_1string, string_cap::init_1string));
    qe::flush_stdout();
    write_text(stdout, reset_or_init(which, string_cap::reset_2string, string_cap::init_2string));
    qe::flush_stdout();

    const int width =
        qe::bounded_width(columns > 0 ? columns : ti::number(ti::number_cap::columns));
    const int right = width - 1;
    write_margins(right);
    qe::flush_stdout();

    if (write_tab_stops(right)) qe::flush_stdout();

    const int error = copy_init_or_reset_file(which);
    if (error != 0) return error;
    qe::flush_stdout();

    write_text(stdout, reset_or_init(which, string_cap::reset_3string, string_cap::init_3string));
    qe::flush_stdout();
    return 0;
}

}  // namespace capquery

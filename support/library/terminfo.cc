#include "library/terminfo.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "library/load_handover.h"
#include "library/padding.h"
#include "library/preload_check.h"
#include "library/tparm_analyze.h"

#include <curses.h>
#include <term.h>
#include <termcap.h>  // ospeed

namespace ti {

namespace {

char *const CANCELLED = reinterpret_cast<char *>(-1);

// number_cap::columns and number_cap::lines, which <term.h> makes macros of.
constexpr int COLUMNS_INDEX = 0;
constexpr int LINES_INDEX = 2;

const TERMTYPE &loaded() { return cur_term->type; }

// The file the last setup_terminal refused, and why; empty when it refused
// none.
std::string *refused_file = nullptr;
const char *refused_why = "";

// The bytes of the description the last setup_terminal loaded (in the
// search's buffer, kept until the next load), for described_number; null
// when it loaded none.
const qe::entry_buffer *loaded_bytes = nullptr;
size_t loaded_size = 0;
// Its standard numbers, read from those bytes at the first described_number
// after the load.
int described[qe::STANDARD_NUMBERS];
bool described_read = false;

// tparm with nine parameters, unguarded.
char *expand9(const char *str, const intptr_t p[9]) {
    return tparm(str, p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], p[8]);
}

}  // namespace

int setup_terminal(const char *type, int fd, int *error) {
    if (refused_file == nullptr) refused_file = new std::string;
    refused_file->clear();
    refused_why = "";
    loaded_bytes = nullptr;
    described_read = false;
    // Without a type the library takes TERM; the search looks for the same
    // name, and the library is given it. Without either the library
    // searches nothing.
    const char *name = type != nullptr ? type : getenv("TERM");
    if (name == nullptr) return setupterm(nullptr, fd, error);
    static qe::entry_buffer *buffer = new qe::entry_buffer;
    const qe::description_choice choice = qe::choose_description(name, buffer);
    if (!choice.found) {
        // Nothing the check accepts: the library is not asked, so it cannot
        // load a file that came after the search.
        *refused_file = choice.refused;
        refused_why = qe::refusal_text(choice.refusal);
        if (error != nullptr) *error = 0;  // as for a type the library cannot find
        return -1;
    }
    qe::load_handover handover;
    if (!qe::prepare_handover(name, buffer->bytes, choice.size, qe::temporary_parents(),
                              &handover)) {
        *refused_file = choice.path;
        refused_why = "not loadable: no private directory could be made for the load";
        if (error != nullptr) *error = 0;
        return -1;
    }
    qe::saved_environment saved;
    qe::enter_handover_environment(handover, &saved);
    const int result = setupterm(name, fd, error);
    qe::restore_environment(saved);
    qe::remove_handover(&handover);
    if (result == 0) {
        loaded_bytes = buffer;
        loaded_size = choice.size;
    }
    if (result != 0 && error != nullptr && *error == 0) {
        // The file exists and is sound, but the library will not load it.
        *refused_file = choice.path;
        refused_why = qe::generic_entry(buffer->bytes, choice.size)
                          ? "generic (gn), which the library does not load"
                          : "one the library does not load";
    }
    return result;
}

const char *refused_description() {
    return refused_file != nullptr && !refused_file->empty() ? refused_file->c_str() : nullptr;
}

const char *refusal_reason() { return refused_why; }

bool terminal_loaded() { return cur_term != nullptr; }

void release_terminal() {
    TERMINAL *old = set_curterm(nullptr);
    if (old != nullptr) del_curterm(old);
}

const char *term_names() { return loaded().term_names; }

bool flag(boolean_cap cap) { return loaded().Booleans[static_cast<int>(cap)] > 0; }

int number(number_cap cap) { return number_at(static_cast<int>(cap)); }

int described_number(number_cap cap) {
    if (loaded_bytes == nullptr) return -1;
    if (!described_read) {
        qe::read_entry_numbers(loaded_bytes->bytes, loaded_size, described);
        described_read = true;
    }
    const auto index = static_cast<size_t>(cap);
    return index < qe::STANDARD_NUMBERS ? described[index] : -1;
}

const char *string(string_cap cap) { return string_at(static_cast<int>(cap)); }

int flag_at(int index) {
    return index >= 0 && index < BOOLCOUNT && loaded().Booleans[index] > 0 ? 1 : 0;
}

// The library keeps each number at its full width in a record that its
// header does not show; the description's Numbers are 16-bit copies. Those
// hold every value from -2 to 32766 as it is, and anything larger as 32767,
// which only tigetnum resolves. The screen size is set at load from the
// window or the environment and copied with its high bits cut off
// (cols#100000 reads as -31072, COLUMNS=65616 as 80), but the full values
// are the library's COLS and LINES. (A value below -32768, which the format
// has no meaning for and tigetnum reads as absent, comes through cut off.)
int number_at(int index) {
    if (index == COLUMNS_INDEX) return COLS < 0 ? -1 : COLS;
    if (index == LINES_INDEX) return LINES < 0 ? -1 : LINES;
    if (index < 0 || index >= NUMCOUNT) return -1;
    const int value = loaded().Numbers[index];
    if (value == SHRT_MAX) return tigetnum(numnames[index]);
    return value < 0 ? -1 : value;
}

const char *string_at(int index) {
    if (index < 0 || index >= STRCOUNT) return nullptr;
    const char *value = loaded().Strings[index];
    return string_present(value) ? value : nullptr;
}

bool string_present(const char *value) { return value != nullptr && value != CANCELLED; }

int get_flag(const char *capname) { return tigetflag(capname); }

int get_number(const char *capname) { return tigetnum(capname); }

const char *get_string(const char *capname) { return tigetstr(capname); }

bool no_such_string(const char *value) { return value == CANCELLED; }

bool is_absent_string(const char *value) { return value == nullptr; }

char *tparm9(const char *str, const intptr_t p[9]) {
    if (str == nullptr || qe::tparm_refusal(str) != nullptr) return nullptr;
    return expand9(str, p);
}

char *tparm_numbers(const char *str, long p1, long p2) {
    // A string that takes a parameter as a string (as only a malformed or
    // hostile description does where numbers belong) would have the library
    // read the number through as a pointer: that parameter gets the
    // number's decimal text instead.
    if (str == nullptr) return nullptr;
    const qe::tparm_scan scan =
        qe::scan_tparm(str);  // one pass: the guard and the string parameters
    if (scan.refusal != nullptr) return nullptr;
    if (scan.string_count == 0) return tparm(str, p1, p2, 0L, 0L, 0L, 0L, 0L, 0L, 0L);
    const long numbers[9] = {p1, p2, 0, 0, 0, 0, 0, 0, 0};
    char texts[9][24];
    intptr_t params[9];
    for (int k = 0; k < 9; ++k) {
        if (scan.string_params[k] != nullptr) {
            snprintf(texts[k], sizeof texts[k], "%ld", numbers[k]);
            params[k] = reinterpret_cast<intptr_t>(texts[k]);
        } else {
            params[k] = numbers[k];
        }
    }
    return expand9(str, params);
}

namespace {

// How the library carries out the loaded description's delays now; with
// none loaded they count as waiting.
qe::delay_form delay_form_now() {
    if (cur_term == nullptr) return {true, 0};
    return {no_pad_char != 0, qe::speed_baud(static_cast<unsigned short>(ospeed))};
}

}  // namespace

// Every string the programs send goes through these two, and so through
// the delay budget (padding.h).
int put_string(const char *str, int affected_lines, int (*put)(int)) {
    std::string storage;
    return tputs(qe::within_delay_budget(str, affected_lines, delay_form_now(), storage),
                 affected_lines, put);
}

int put_to_terminal(const char *str) {
    std::string storage;
    return putp(qe::within_delay_budget(str, 1, delay_form_now(), storage));
}

const char *long_name() { return longname(); }

const char *library_version() { return curses_version(); }

void use_environment(bool yes) { use_env(yes); }

int pause_ms(int ms) { return napms(ms); }

short output_speed() { return ospeed; }

void set_output_speed(short speed) { ospeed = speed; }

int standard_count(cap_type type) {
    switch (type) {
        case cap_type::boolean: return BOOLCOUNT;
        case cap_type::number: return NUMCOUNT;
        case cap_type::string: return STRCOUNT;
    }
    return 0;
}

namespace {

const char *table_entry(const char *const *table, cap_type type, int index) {
    return index >= 0 && index < standard_count(type) ? table[index] : nullptr;
}

}  // namespace

const char *cap_name(cap_type type, int index) {
    switch (type) {
        case cap_type::boolean: return table_entry(boolnames, type, index);
        case cap_type::number: return table_entry(numnames, type, index);
        case cap_type::string: return table_entry(strnames, type, index);
    }
    return nullptr;
}

const char *const *cap_names(cap_type type) {
    switch (type) {
        case cap_type::boolean: return boolnames;
        case cap_type::number: return numnames;
        case cap_type::string: return strnames;
    }
    return nullptr;
}

int extended_count(cap_type type) {
    const TERMTYPE &t = loaded();
    switch (type) {
        case cap_type::boolean: return t.ext_Booleans;
        case cap_type::number: return t.ext_Numbers;
        case cap_type::string: return t.ext_Strings;
    }
    return 0;
}

const char *extended_name(cap_type type, int index) {
    const TERMTYPE &t = loaded();
    if (index < 0 || index >= extended_count(type)) return nullptr;
    // ext_Names holds the booleans' names, then the numbers', then the strings'.
    switch (type) {
        case cap_type::boolean: return t.ext_Names[index];
        case cap_type::number: return t.ext_Names[t.ext_Booleans + index];
        case cap_type::string: return t.ext_Names[t.ext_Booleans + t.ext_Numbers + index];
    }
    return nullptr;
}

const char *const *extended_names_before(cap_type type, int *count) {
    const TERMTYPE &t = loaded();
    *count = 0;
    if (type == cap_type::number) *count = t.ext_Booleans;
    if (type == cap_type::string) *count = t.ext_Booleans + t.ext_Numbers;
    // ext_Names holds the booleans' names, then the numbers', then the strings'.
    return *count > 0 ? t.ext_Names : nullptr;
}

}  // namespace ti

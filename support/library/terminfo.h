// The one door to the system terminfo library.
//
// <term.h> defines hundreds of macros (lines, columns, tab, ...), so it is
// included by terminfo.cc alone. Everything else reaches the loaded description
// and the library's calls through the plain names below.
#pragma once

#include <cstdint>

#include "entry/termtype.h"

namespace ti {

// Standard capabilities read straight from the loaded description. Each value
// is the capability's index in the library's tables (boolnames, numnames,
// strnames); terminfo_test.cc checks every one against those tables.
enum class boolean_cap : int {
    generic_type = 6,  // gn
    over_strike = 15,  // os
    no_pad_char = 25,  // npc
};

enum class number_cap : int {
    columns = 0,    // cols
    init_tabs = 1,  // it
    lines = 2,      // lines
};

enum class string_cap : int {
    carriage_return = 2,          // cr
    clear_all_tabs = 4,           // tbc
    clear_screen = 5,             // clear
    cursor_address = 10,          // cup
    init_1string = 48,            // is1
    init_2string = 49,            // is2
    init_3string = 50,            // is3
    init_file = 51,               // if
    key_backspace = 55,           // kbs
    newline = 103,                // nel
    parm_right_cursor = 112,      // cuf
    reset_1string = 122,          // rs1
    reset_2string = 123,          // rs2
    reset_3string = 124,          // rs3
    reset_file = 125,             // rf
    set_tab = 132,                // hts
    init_prog = 138,              // iprog
    clear_margins = 270,          // mgc
    orig_colors = 298,            // oc
    initialize_color = 299,       // initc
    set_left_margin = 271,        // smgl
    set_right_margin = 272,       // smgr
    set_left_margin_parm = 342,   // smglp
    set_right_margin_parm = 343,  // smgrp
    set_lr_margin = 368,          // smglr
};

// --- Loading ---------------------------------------------------------------

// setupterm(type, fd, error), through the check (preload_check.h).
//
// The files the library would read for the type (TERM when type is null)
// are found as it finds them and judged with our own reader; one that is
// malformed or no regular file (a FIFO would stall the library) is passed
// over, and the first that is sound is handed to the library, exactly the
// bytes judged (load_handover.h). When no file is sound the library is not
// called: the result is -1, *error (when given) is 0 as for an unknown type,
// and refused_description() names the first file refused, if any. When the
// library itself will not load the file handed over (a generic type, gn,
// gives the same error as an unknown one), refused_description() names that
// file and refusal_reason() says why. A null
// error pointer is allowed; the failure is then only the result.
int setup_terminal(const char *type, int fd, int *error);
// The file the last setup_terminal refused, or null when it refused none;
// refusal_reason() says why, to follow "is" ("corrupt", "not a regular
// file", ...).
const char *refused_description();
const char *refusal_reason();
bool terminal_loaded();
// del_curterm(cur_term): frees the loaded description, so the next
// setup_terminal loads afresh and nothing is left behind.
void release_terminal();

// --- The loaded description (cur_term) -------------------------------------
// Valid only after a successful setup_terminal.

const char *term_names();    // "primary|alias|...|description"
bool flag(boolean_cap cap);  // true only for a set boolean
int number(number_cap cap);  // number_at: the full value, -1 when absent or cancelled
// The number as the description itself holds it, read from the bytes that
// were loaded: the library puts its screen size into `lines` and `cols`
// (the window's, LINES and COLUMNS, else 24 by 80 when the description has
// none), and number() gives that. Negative when absent or cancelled.
int described_number(number_cap cap);
const char *string(string_cap cap);  // null when absent or cancelled

// Standard capabilities by their index in the library's tables (cap_lookup.h
// finds it from the name), each answered as tigetflag, tigetnum and tigetstr
// answer for its name, with no lookup by name (the library builds a table of
// every name on its first such call). An index past the table reads as
// absent.
int flag_at(int index);            // 1 set, 0 not
int number_at(int index);          // the full value, -1 when absent or cancelled
const char *string_at(int index);  // null when absent or cancelled

// A string capability is present when it is neither null nor the cancelled marker.
bool string_present(const char *value);

// --- Queries by capability name --------------------------------------------

int get_flag(const char *capname);            // tigetflag: -1 for no such boolean
int get_number(const char *capname);          // tigetnum: -2 for no such number
const char *get_string(const char *capname);  // tigetstr: see no_such_string
bool no_such_string(const char *value);       // tigetstr's (char *) -1 marker
bool is_absent_string(const char *value);     // null: absent or cancelled

// --- Expansion and output --------------------------------------------------

// tparm with exactly nine parameters, each a number or a string pointer
// carried in an intptr_t. The result is library storage and may be null.
// Every expansion goes through tparm9 or tparm_numbers, and both first ask
// the guard (tparm_analyze.h): a string the library may mishandle is never
// handed to it and gives null, as an absent string would.
char *tparm9(const char *str, const intptr_t params[9]);
// tparm_numbers: the rest are 0; a parameter the string takes as a string
// gets the number's decimal text, never the number as a pointer.
char *tparm_numbers(const char *str, long p1 = 0, long p2 = 0);
// tputs and putp, the delays within the budget of padding.h: the ones past
// it take no time.
int put_string(const char *str, int affected_lines, int (*put)(int));  // tputs
int put_to_terminal(const char *str);                                  // putp

const char *long_name();         // longname()
const char *library_version();   // curses_version()
void use_environment(bool yes);  // use_env
int pause_ms(int ms);            // napms

short output_speed();  // ospeed
void set_output_speed(short speed);

// --- The library's name tables ----------------------------------------------

// The one enum of capability kinds is qe::cap_type (termtype.h).
using qe::cap_type;
int standard_count(cap_type type);               // entries in the table
const char *cap_name(cap_type type, int index);  // capname, e.g. "cup"
// The library's table of capnames of one type: standard_count(type) names.
const char *const *cap_names(cap_type type);

// Extended (user-defined) capabilities of the loaded description, as the
// library holds them: count per type and the name of the i-th of that type.
int extended_count(cap_type type);
const char *extended_name(cap_type type, int index);
// The names of the loaded description's extended capabilities of the types
// before `type` (booleans, then numbers), *count of them: the library's
// lookups by name find those before a standard capability of `type`.
const char *const *extended_names_before(cap_type type, int *count);

}  // namespace ti

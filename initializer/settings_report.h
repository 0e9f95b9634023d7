// What the initializer tells the user at the end: the erase, kill and
// interrupt characters, and the shell command that sets TERM.
#pragma once

#include <cstdio>
#include <string>

namespace varn {

// One report line, e.g. "Erase is backspace." or "Kill set to control-X
// (^X).", or nothing when the character is unchanged and the usual one.
// key_backspace may be null.
void write_control_char_report(FILE *out, const char *label, unsigned char new_char,
                               unsigned char old_char, unsigned char usual,
                               const char *key_backspace);

// The report of the character at `index` of tty_modes against
// previous_modes, on standard error.
void report_control_char(const char *label, int index, int usual);

// Erase, Kill and Interrupt, in that order.
void report_control_chars();

// True when every character of `name` is a letter, a digit, '.', '_', '+'
// or '-': such a name needs no quoting in any shell.
bool is_plain_type_name(const char *name);

// The command that sets TERM to `name`, for a C shell when the base name of
// `shell` ends in "csh", for fish when it is "fish" (set -gx TERM 'name';,
// always quoted), else for a Bourne-style shell. A name that is not plain
// is quoted so that eval takes it as one word and runs nothing of it.
void write_term_command(FILE *out, const char *shell, const char *name);

// The type name as -q and -s write it: in visible form when standard
// output is a terminal (a name may hold controls that would set the
// window's title or clear it), as its bytes when it is captured.
std::string type_name_for_stdout(const std::string &name);

// write_term_command for SHELL and type_name_for_stdout on standard output.
void print_term_command();

}  // namespace varn

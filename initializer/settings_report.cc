#include "settings_report.h"

#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "text/caret_form.h"
#include "text/names_and_paths.h"
#include "initializer_state.h"
#include "library/terminfo.h"
#include "text/visible_text.h"

namespace varn {

namespace {

constexpr unsigned char DEL = 127;
constexpr unsigned char META_BIT = 0x80;

// A byte of 128 or more, written raw, would be an 8-bit control or half of
// a character to the terminal: "M-" and the byte 128 below it, in caret
// form when that is a control ("M-^[" for 0x9B, "M-i" for 0xE9).
void write_meta_form(FILE *out, unsigned char c) {
    const auto low = static_cast<unsigned char>(c - META_BIT);
    fputs("M-", out);
    if (qe::is_caret_control(low)) {
        putc('^', out);
        putc(qe::caret_letter(low), out);
    } else {
        putc(low, out);
    }
}

// The shell SHELL names, by its base name: a C shell when it ends in
// "csh", fish when it is "fish", else a Bourne-style shell.
enum class shell_kind { bourne, csh, fish };

shell_kind kind_of_shell(const char *shell) {
    if (shell == nullptr) return shell_kind::bourne;
    const char *name = qe::_qe_basename(shell);
    const size_t length = strlen(name);
    if (length >= 3 && strcmp(name + length - 3, "csh") == 0) return shell_kind::csh;
    if (strcmp(name, "fish") == 0) return shell_kind::fish;
    return shell_kind::bourne;
}

// Single quotes keep every character but the quote itself, which is written
// as '\''. A C shell still expands "!" and ends a word at a newline inside
// them, so those get a backslash.
void write_quoted(FILE *out, const char *name, bool csh) {
    putc('\'', out);
    for (const char *at = name; *at != '\0'; ++at) {
        if (*at == '\'') {
            fputs("'\\''", out);
        } else if (csh && (*at == '!' || *at == '\n')) {
            putc('\\', out);
            putc(*at, out);
        } else {
            putc(*at, out);
        }
    }
    putc('\'', out);
}

// fish's single quotes: a backslash escapes only a quote or a backslash.
// `eval (varn -s)` splits the output at newlines, so a newline is written
// outside the quotes as \n, which fish reads as one.
void write_fish_quoted(FILE *out, const char *name) {
    putc('\'', out);
    for (const char *at = name; *at != '\0'; ++at) {
        if (*at == '\'' || *at == '\\') {
            putc('\\', out);
            putc(*at, out);
        } else if (*at == '\n') {
            fputs("'\\n'", out);
        } else {
            putc(*at, out);
        }
    }
    putc('\'', out);
}

void write_type_word(FILE *out, const char *name, bool csh) {
    if (is_plain_type_name(name)) {
        fputs(name, out);
    } else {
        write_quoted(out, name, csh);
    }
}

}  // namespace

void write_control_char_report(FILE *out, const char *label, unsigned char new_char,
                               unsigned char old_char, unsigned char usual,
                               const char *key_backspace) {
    if (new_char == old_char && new_char == usual) return;
    fprintf(out, "%s %s ", label, new_char == old_char ? "is" : "set to");
    if (new_char == 0) {
        fputs("undef.\n", out);
    } else if (new_char == DEL) {
        fputs("delete.\n", out);
    } else if (key_backspace != nullptr &&
               static_cast<unsigned char>(key_backspace[0]) == new_char &&
               key_backspace[1] == '\0') {
        fputs("backspace.\n", out);
    } else if (new_char < 32) {
        const int shown = new_char ^ 64;
        fprintf(out, "control-%c (^%c).\n", shown, shown);
    } else if (new_char >= META_BIT) {
        write_meta_form(out, new_char);
        fputs(".\n", out);
    } else {
        fprintf(out, "%c.\n", new_char);
    }
}

void report_control_char(const char *label, int index, int usual) {
    write_control_char_report(stderr, label, state.tty_modes.c_cc[index],
                              state.previous_modes.c_cc[index], static_cast<unsigned char>(usual),
                              ti::string(ti::string_cap::key_backspace));
}

void report_control_chars() {
    report_control_char("Erase", VERASE, 127);
    report_control_char("Kill", VKILL, 21);
    report_control_char("Interrupt", VINTR, 3);
}

bool is_plain_type_name(const char *name) {
    for (const char *at = name; *at != '\0'; ++at) {
        const char c = *at;
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '+' || c == '-';
        if (!plain) return false;
    }
    return true;
}

void write_term_command(FILE *out, const char *shell, const char *name) {
    switch (kind_of_shell(shell)) {
        case shell_kind::csh:
            fputs("set noglob;\nsetenv TERM ", out);
            write_type_word(out, name, true);
            fputs(";\nunset noglob;\n", out);
            return;
        case shell_kind::fish:
            fputs("set -gx TERM ", out);
            write_fish_quoted(out, name);
            fputs(";\n", out);
            return;
        case shell_kind::bourne:
            fputs("TERM=", out);
            write_type_word(out, name, false);
            fputs(";\n", out);
            return;
    }
}

std::string type_name_for_stdout(const std::string &name) {
    return isatty(STDOUT_FILENO) != 0 ? qe::visible_string(name.c_str()) : name;
}

void print_term_command() {
    write_term_command(stdout, getenv("SHELL"), type_name_for_stdout(state.type_name).c_str());
}

}  // namespace varn

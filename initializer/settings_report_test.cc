/*
 * Runs tables of inputs through the report and command writers and compares the exact bytes they
 * write. The writers take a FILE *, so captured_output can hand them a stream and return the text,
 * and no row depends on a terminal, the SHELL variable or the initializer's state. The name check
 * that decides between a bare and a quoted name has a test of its own, since the Bourne and C
 * shell forms rely on it.
 */
#include "settings_report.h"

#include <gtest/gtest.h>

#include <string>

#include "captured_output.h"

namespace {

using namespace varn;

using testkit::captured_output;

struct report_case {
    const char *label;
    // Ints, so that a byte such as 0xe9 fits in the braces even where char is signed, and a
    // failure prints 233 instead of a raw byte. The call narrows them to unsigned char.
    int new_char, old_char, usual;
    const char *key_backspace;
    // The whole output, newline included. It is empty only when new, old and usual are all equal:
    // Kill 21, 0, 21 still gives a line because the old value differs.
    const char *line;
};

// The rows pin the order of the writer's checks. 127 is "delete" even when key_backspace is
// "\x7f", and 0 is "undef" even when key_backspace is empty. A one-byte key_backspace comes before
// the control form, so 8 is "backspace" with "\b" but control-H with null, "\x7f" or "\b\b".
// Control letters are the byte xor 64: 24 ^ 64 = 88, 'X'. High bytes lose 128 first: 0x9b leaves
// 0x1b, shown as M-^[.
TEST(ControlCharReport, Lines) {
    const report_case cases[] = {
        {"Erase", 127, 127, 127, nullptr, ""},
        {"Kill", 21, 21, 21, nullptr, ""},
        {"Interrupt", 3, 3, 3, "\b", ""},
        {"Erase", 8, 8, 127, "\b", "Erase is backspace.\n"},
        {"Erase", 8, 8, 127, "\x7f", "Erase is control-H (^H).\n"},
        {"Erase", 8, 8, 127, nullptr, "Erase is control-H (^H).\n"},
        {"Erase", 8, 8, 127, "\b\b", "Erase is control-H (^H).\n"},
        {"Erase", 127, 8, 127, "\x7f", "Erase set to delete.\n"},
        {"Erase", 127, 0, 127, nullptr, "Erase set to delete.\n"},
        {"Kill", 21, 0, 21, nullptr, "Kill set to control-U (^U).\n"},
        {"Kill", 24, 21, 21, nullptr, "Kill set to control-X (^X).\n"},
        {"Interrupt", 0, 3, 3, nullptr, "Interrupt set to undef.\n"},
        {"Interrupt", 0, 0, 3, nullptr, "Interrupt is undef.\n"},
        {"Interrupt", 0, 0, 3, "", "Interrupt is undef.\n"},
        {"Erase", '#', 127, 127, nullptr, "Erase set to #.\n"},
        {"Erase", 'x', 'x', 127, "x", "Erase is backspace.\n"},
        {"Kill", 27, 27, 21, nullptr, "Kill is control-[ (^[).\n"},
        {"Kill", 31, 21, 21, nullptr, "Kill set to control-_ (^_).\n"},
        {"Kill", 1, 21, 21, nullptr, "Kill set to control-A (^A).\n"},
        // Bytes of 128 and more never reach the terminal raw.
        {"Erase", 0xe9, 127, 127, nullptr, "Erase set to M-i.\n"},
        {"Interrupt", 0x9b, 0x9b, 3, nullptr, "Interrupt is M-^[.\n"},
        {"Kill", 0x80, 21, 21, nullptr, "Kill set to M-^@.\n"},
        {"Kill", 0x9f, 21, 21, nullptr, "Kill set to M-^_.\n"},
        {"Kill", 0xa0, 21, 21, nullptr, "Kill set to M- .\n"},
        {"Erase", 0xff, 0xff, 127, nullptr, "Erase is M-^?.\n"},
        {"Erase", 0xc3, 127, 127, nullptr, "Erase set to M-C.\n"},
        {"Erase", 32, 127, 127, nullptr, "Erase set to  .\n"},
    };
    for (const report_case &c : cases) {
        std::string line = captured_output([&](FILE *out) {
            write_control_char_report(out, c.label, static_cast<unsigned char>(c.new_char),
                                      static_cast<unsigned char>(c.old_char),
                                      static_cast<unsigned char>(c.usual), c.key_backspace);
        });
        EXPECT_EQ(line, c.line) << c.label << " " << c.new_char << " " << c.old_char;
    }
}

struct command_case {
    // Null stands for an unset SHELL and selects the Bourne form.
    const char *shell;
    const char *name;
    const char *command;
};

// Only the base name counts, and case matters. "csh" is matched as a suffix, so tcsh takes the C
// shell form while cshell does not; "fish" must match whole, so fishy falls back to the Bourne
// form.
TEST(TermCommand, ShellForms) {
    const command_case cases[] = {
        {nullptr, "vt100", "TERM=vt100;\n"},
        {"/bin/sh", "vt100", "TERM=vt100;\n"},
        {"/bin/bash", "xterm-256color", "TERM=xterm-256color;\n"},
        {"sh", "vt100", "TERM=vt100;\n"},
        {"/usr/bin/CSH", "vt100", "TERM=vt100;\n"},
        {"/bin/cshell", "vt100", "TERM=vt100;\n"},
        {"", "vt100", "TERM=vt100;\n"},
        {"/bin/tcsh", "vt100", "set noglob;\nsetenv TERM vt100;\nunset noglob;\n"},
        {"/bin/csh", "vt100", "set noglob;\nsetenv TERM vt100;\nunset noglob;\n"},
        {"csh", "vt100", "set noglob;\nsetenv TERM vt100;\nunset noglob;\n"},
        {"/opt/csh/", "vt100", "TERM=vt100;\n"},  // the base name is empty
        {"/bin/sh", "a.b_c+d-E9", "TERM=a.b_c+d-E9;\n"},
        // fish: always quoted, as fish reads single quotes.
        {"/usr/bin/fish", "vt100", "set -gx TERM 'vt100';\n"},
        {"fish", "xterm-256color", "set -gx TERM 'xterm-256color';\n"},
        {"/usr/local/bin/fish", "", "set -gx TERM '';\n"},
        {"/bin/fishy", "vt100", "TERM=vt100;\n"},
        {"/bin/Fish", "vt100", "TERM=vt100;\n"},
        {"/opt/fish/", "vt100", "TERM=vt100;\n"},
    };
    for (const command_case &c : cases) {
        std::string command =
            captured_output([&](FILE *out) { write_term_command(out, c.shell, c.name); });
        EXPECT_EQ(command, c.command) << (c.shell ? c.shell : "(no SHELL)");
    }
}

// For Bourne and C shells a quote inside the name closes the string, adds an escaped quote and
// opens it again: it's becomes 'it'\''s'. Only the C shell form puts a backslash before "!" and a
// newline. fish escapes the quote in place, doubles backslashes and writes a newline as \n between
// two quoted parts, which keeps it distinct from a typed backslash and n.
TEST(TermCommand, NamesWithShellCharactersAreQuoted) {
    const command_case cases[] = {
        {"/bin/sh", "x;rm -rf ~", "TERM='x;rm -rf ~';\n"},
        {"/bin/sh", "$(id)", "TERM='$(id)';\n"},
        {"/bin/sh", "a`b`", "TERM='a`b`';\n"},
        {"/bin/sh", "it's", "TERM='it'\\''s';\n"},
        {"/bin/sh", "a\nb", "TERM='a\nb';\n"},
        {"/bin/sh", "a!b", "TERM='a!b';\n"},
        {"/bin/sh", "*", "TERM='*';\n"},
        {"/bin/sh", "\xe9t\xe9", "TERM='\xe9t\xe9';\n"},
        {"/bin/csh", "x;ls", "set noglob;\nsetenv TERM 'x;ls';\nunset noglob;\n"},
        {"/bin/csh", "it's", "set noglob;\nsetenv TERM 'it'\\''s';\nunset noglob;\n"},
        {"/bin/tcsh", "a!b", "set noglob;\nsetenv TERM 'a\\!b';\nunset noglob;\n"},
        {"/bin/tcsh", "a\nb", "set noglob;\nsetenv TERM 'a\\\nb';\nunset noglob;\n"},
        {"/usr/bin/fish", "it's", "set -gx TERM 'it\\'s';\n"},
        {"/usr/bin/fish", "a\\b", "set -gx TERM 'a\\\\b';\n"},
        {"/usr/bin/fish", "a\\'", "set -gx TERM 'a\\\\\\'';\n"},
        {"/usr/bin/fish", "a\nb", "set -gx TERM 'a'\\n'b';\n"},
        {"/usr/bin/fish", "$(id);*{a,b}", "set -gx TERM '$(id);*{a,b}';\n"},
        {"/usr/bin/fish", "a\\nb", "set -gx TERM 'a\\\\nb';\n"},
    };
    for (const command_case &c : cases) {
        std::string command =
            captured_output([&](FILE *out) { write_term_command(out, c.shell, c.name); });
        EXPECT_EQ(command, c.command) << c.name;
    }
}

TEST(TermCommand, PlainNames) {
    EXPECT_TRUE(is_plain_type_name("vt100"));
    EXPECT_TRUE(is_plain_type_name("xterm-256color"));
    EXPECT_TRUE(is_plain_type_name("a.b_c+d"));
    // The loop finds nothing to reject in an empty name, so it counts as plain.
    EXPECT_TRUE(is_plain_type_name(""));
    // Each name holds one character outside the plain set; "\xe9" fails the range tests whether
    // char is signed or not.
    for (const char *name : {"a b", "a'b", "a\"b", "a$b", "a;b",  "a|b",  "a&b",  "a*b",  "a?b",
                             "a[b", "a~b", "a=b",  "a#b", "a\\b", "a\tb", "a\nb", "\xe9", "a/b",
                             "a(b", "a{b", "a<b",  "a%b", "a!b",  "a:b",  "a@b",  "a^b",  "a,b"}) {
        EXPECT_FALSE(is_plain_type_name(name)) << name;
    }
}

}  // namespace

#include "command_line.h"

#include <cstdlib>
#include <cstring>

#include "tab_list.h"
#include "text/char_tests.h"

namespace tabs {

// write_help repeats these columns in its text, some of them shortened, so a change here needs one
// there.
const char FORTRAN_LIST[] = "1,7,11,15,19,23";
const char PL1_LIST[] = "1,5,9,13,17,21,25,29,33,37,41,45,49,53,57,61";
const char SNOBOL_LIST[] = "1,10,55";
const char UNIVAC_LIST[] = "1,12,20,44";
const char ASSEMBLER_LIST[] = "1,10,16,36,72";
const char ASSEMBLER2_LIST[] = "1,10,16,40,72";
const char COBOL_LIST[] = "1,8,12,16,20,55";
const char COBOL2_LIST[] = "1,6,10,14,49";
const char COBOL3_LIST[] = "1,6,10,14,18,22,26,30,34,38,42,46,50,54,58,62,67";

namespace {

// Adds one list operand. The operand starts a new joined list when an option
// chose a list after the operands before it. False when memory runs short.
bool add_operand(command_line *parsed, const char *operand) {
    // The two pointers differ when an option has set list_text since the last operand. With "1 5
    // -a 9" the joined 1 and 5 are dropped at the 9, which then starts a list of its own.
    if (parsed->operands.text != nullptr && parsed->list_text != parsed->operands.text) {
        release_joined(&parsed->operands);
    }
    // squeeze_operand changes the text in place, so it gets a copy and argv stays as it was.
    char *copy = strdup(operand);
    if (copy == nullptr) return false;
    squeeze_operand(copy);
    // An operand that squeezes to nothing is not appended but still counts as kept, so that false
    // means only a lack of memory.
    const bool kept = copy[0] == '\0' || append_operand(&parsed->operands, copy);
    free(copy);
    // An empty operand leaves the list as the operands before it made it
    // (none after an option list).
    parsed->list_text = parsed->operands.text;
    return kept;
}

// The list of a format letter, "a" or "c", and the digit that belongs to
// it: -a, -a2, -c, -c2, -c3. Null for any other digit ("-a3", "-c1").
const char *format_list(char letter, char digit) {
    // Any letter other than 'a' is treated as 'c', so callers must pass one of these two.
    if (letter == 'a') {
        if (digit == '\0') return ASSEMBLER_LIST;
        if (digit == '2') return ASSEMBLER2_LIST;
        return nullptr;
    }
    if (digit == '\0') return COBOL_LIST;
    if (digit == '2') return COBOL2_LIST;
    if (digit == '3') return COBOL3_LIST;
    return nullptr;
}

// True for an empty text as well, so "+" alone is accepted like "+m" and "+mm", while "+m5" is a
// usage error.
bool only_m_letters(const char *text) {
    for (; *text != '\0'; ++text) {
        if (*text != 'm') return false;
    }
    return true;
}

}  // namespace

parse_status parse_command_line(int argc, char **argv, command_line *parsed) {
    for (int n = 1; n < argc; ++n) {
        const char *argument = argv[n];
        if (argument[0] == '+') {
            if (!only_m_letters(argument + 1)) return parse_status::usage;
            continue;
        }
        if (argument[0] != '-') {
            if (!add_operand(parsed, argument)) return parse_status::no_memory;
            continue;
        }
        // Option letters, one by one, until one of them takes the rest.
        for (const char *letter = argument + 1; *letter != '\0'; ++letter) {
            const char c = *letter;
            if (c == 'd') {
                parsed->opt_debug = true;
            } else if (c == 'n') {
                parsed->opt_noop = true;
            } else if (c == 'f') {
                parsed->list_text = FORTRAN_LIST;
            } else if (c == 'p') {
                parsed->list_text = PL1_LIST;
            } else if (c == 's') {
                parsed->list_text = SNOBOL_LIST;
            } else if (c == 'u') {
                parsed->list_text = UNIVAC_LIST;
            } else if (c == 'a' || c == 'c') {
                // The digit after the letter is part of the option: -a2 is
                // one format, not -a and then the list 2.
                const char digit = qe::is_decimal_digit(letter[1]) ? letter[1] : '\0';
                const char *list = format_list(c, digit);
                if (list == nullptr) return parse_status::usage;
                parsed->list_text = list;
                if (digit != '\0') ++letter;
            } else if (c == 'T') {
                if (letter[1] != '\0') {
                    parsed->term_type = letter + 1;
                } else {
                    ++n;
                    parsed->term_type = n < argc ? argv[n] : nullptr;
                }
                break;
            } else if (qe::is_decimal_digit(c)) {
                // The argument's own characters, unsqueezed: -8x is checked as 8x.
                parsed->list_text = letter;
                break;
            } else {
                return parse_status::usage;
            }
        }
    }
    return parse_status::ok;
}

void release_operands(command_line *parsed) {
    // Cleared before the release, or it would point to freed memory. A list from an option is not
    // owned here and stays usable.
    if (parsed->list_text != nullptr && parsed->list_text == parsed->operands.text)
        parsed->list_text = nullptr;
    release_joined(&parsed->operands);
}

}  // namespace tabs

#include "command_line.h"

#include <cstdlib>
#include <cstring>

#include "tab_list.h"

namespace tabs {

const char FORTRAN_LIST[] = "1,7,11,15,19,23";
const char PL1_LIST[] = "1,5,9,13,17,21,25,29,33,37,41,45,49,53,57,61";
const char SNOBOL_LIST[] = "1,10,55";
const char UNIVAC_LIST[] = "1,12,20,44";

namespace {

// Adds one list operand. The operand starts a new joined list when an option
// chose a list after the operands before it.
void add_operand(command_line *parsed, const char *operand) {
    if (parsed->operand_list != nullptr && parsed->list_text != parsed->operand_list) {
        free(parsed->operand_list);
        parsed->operand_list = nullptr;
    }
    char *copy = strdup(operand);
    if (copy == nullptr) {
        // No memory: the operand is ignored.
        parsed->list_text = parsed->operand_list;
        return;
    }
    squeeze_operand(copy);
    if (copy[0] != '\0') {
        char *joined = join_operands(parsed->operand_list, copy);
        // A failed join drops what was joined so far.
        free(parsed->operand_list);
        parsed->operand_list = joined;
    }
    free(copy);
    parsed->list_text = parsed->operand_list;
}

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
            add_operand(parsed, argument);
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
            } else if (c == 'T') {
                if (letter[1] != '\0') {
                    parsed->term_type = letter + 1;
                } else {
                    ++n;
                    parsed->term_type = n < argc ? argv[n] : nullptr;
                }
                break;
            } else if (c >= '0' && c <= '9') {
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
    if (parsed->list_text == parsed->operand_list) parsed->list_text = nullptr;
    free(parsed->operand_list);
    parsed->operand_list = nullptr;
}

void write_usage(FILE *out) {
    static const char *const LINES[] = {
        "Usage: tabs [options] [tabstop-list]",
        "",
        "Options:",
        "  -0       reset tabs",
        "  -8       set tabs to standard interval",
        "  -a       Assembler, IBM S/370, first format",
        "  -a2      Assembler, IBM S/370, second format",
        "  -c       COBOL, normal format",
        "  -c2      COBOL compact format",
        "  -c3      COBOL compact format extended",
        "  -d       debug (show ruler with expected/actual tab positions)",
        "  -f       FORTRAN",
        "  -n       no-op (do not modify terminal settings)",
        "  -p       PL/I",
        "  -s       SNOBOL",
        "  -u       UNIVAC 1100 Assembler",
        "  -T name  use terminal type 'name'",
        "",
        "A tabstop-list is an ordered list of column numbers, e.g., 1,11,21",
        "or 1,+10,+10 which is the same.",
    };
    for (const char *line : LINES) fprintf(out, "%s\n", line);
}

}  // namespace tabs

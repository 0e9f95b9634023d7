// Assignment mode (-A form): several requests in one run, each answer
// printed as a shell assignment that eval (sh) or source (fish) can take
// whatever bytes it holds.
//
// An operand is one request, its words separated by blanks as on a script
// line ("setaf 1"), with the variable's name before an '=' when given
// ("red=setaf 1"). Without one the name is made from the words: each byte
// that cannot stand in a name becomes '_', the words are joined by '_',
// and a name that would start with a digit starts with '_' ("setaf_1").
#pragma once

#include <cstdio>

#include "request.h"
#include "script.h"

namespace capquery {

enum class shell_form { sh, fish };

// "sh" or "fish"; false for anything else.
bool shell_form_named(const char *word, shell_form *form);

// A letter or '_', then letters, digits and '_': a name both shells take.
bool is_variable_name(const char *name, size_t length);

// One operand, parsed: the variable's name and the request's words, which
// point into `line`.
struct assignment_request {
    char variable[SCRIPT_LINE_SIZE + 1];
    char line[SCRIPT_LINE_SIZE];
    char *words[SCRIPT_MAX_WORDS + 1];
    int count;
};

// Parses `operand`. False, with *problem saying why, for an operand with no
// request, a given name that is no variable name, or one longer than a
// script line.
bool parse_assignment_operand(const char *operand, assignment_request *out, const char **problem);

// `name='value'` (sh) or `set -g name 'value'` (fish) and a newline, the
// value's delays left out. In sh every byte but the single quote stands
// as itself between single quotes; in fish printable ASCII does, and
// every other byte is written as \XHH outside them.
void write_assignment(FILE *out, shell_form form, const char *name, const char *value);
// `unset name` (sh) or `set -e name` (fish) and a newline.
void write_unset(FILE *out, shell_form form, const char *name);

// The value that an answer assigns, in `buffer` where it is a number; null
// when the request failed, with *status its own status (what a run of it
// alone would exit with) and *reason the words of its message.
const char *assigned_value(const request_answer &answer, char *buffer, size_t size, int *status,
                           const char **reason);

// Runs every operand (all already parsed without fault) as a request and
// prints its assignment; a failed request gets a message with its own
// status on standard error and its variable unset. Returns 0 when every
// request gave a value, else 5 and one more per further failure, as a
// script does.
int run_assignments(shell_form form, int count, const char *const *operands);

}  // namespace capquery

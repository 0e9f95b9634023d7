// Tab-stop lists: the text of a list, as the user gave it, turned into the
// ordered columns that get a stop.
//
// A list text is a comma-separated run of fields. A field is a column number,
// or "+" and a number for a column relative to the stop before it. A text of
// one number N and no comma means "every N columns". Columns count from 1.
//
// These functions take plain inputs, never exit and print nothing; the
// program turns their results into messages and exit statuses.
#pragma once

#include <cstddef>
#include <cstdio>

namespace tabs {

// Rewrites one list operand in place so that blanks become the separators
// they stand for: leading blanks go, a blank after a digit counts as a comma,
// runs of commas and blanks collapse into one comma, and a comma left at the
// end goes. The text only ever shrinks.
void squeeze_operand(char *text);

// The operands joined so far and one more squeezed, non-empty piece, with one
// "," between them unless either side already brings it. A fresh malloc'd
// string that the caller frees; null when memory runs short. A null `joined`
// is the first piece.
char *join_operands(const char *joined, const char *piece);

enum class list_check {
    ok,
    empty,                 // no list, or an empty one
    trailing_comma,        // the text ends with ","
    unexpected_character,  // a character other than a digit, "," or "+"
};

struct list_check_result {
    list_check status;
    char offending;  // the first unexpected character
};

// The checks a list text must pass before it is built, first failure wins.
list_check_result check_list_syntax(const char *list_text);

// Writes the message for a failed check to `out`, "program: ..." with
// `program` as given (argv[0] as invoked). Writes nothing for ok.
void report_list_error(FILE *out, const char *program, const char *list_text,
                       list_check_result result);

// The stop list: the stop columns in list order, ended by the first entry that
// is not positive. Built with calloc; the caller frees it with free().
//
// Numbers saturate at INT_MAX rather than overflow: such a stop lies beyond
// any screen, and the increasing-order check runs on the saturated values.
enum class stop_list_status {
    built,
    not_increasing,  // a stop not greater than the one before it
    no_memory,
};

struct stop_list_result {
    stop_list_status status;
    int *stops;  // non-null only when built
};

// Builds the stop list of a text that passed check_list_syntax. The array has
// room for strlen(list_text) + screen_width entries and an ending zero.
stop_list_result build_stop_list(const char *list_text, int screen_width);

// The message that goes with stop_list_status::not_increasing.
extern const char NOT_INCREASING_MESSAGE[];

}  // namespace tabs

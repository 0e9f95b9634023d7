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

// The list operands joined so far: one text that grows in place, its room
// at least doubling each time it grows, so that joining any number of
// operands takes time linear in their total length.
struct joined_operands {
    char *text = nullptr;  // malloc'd and NUL-terminated; null before the first piece
    size_t length = 0;     // strlen(text)
    size_t capacity = 0;   // bytes allocated for text, its NUL included
};

// Appends one squeezed, non-empty piece, with one "," between it and the
// text before unless either side already brings it (or the text is empty).
// Returns false when memory runs short: the text joined so far is then
// freed and `joined` is empty again.
bool append_operand(joined_operands *joined, const char *piece);

// Frees the text; `joined` is empty again.
void release_joined(joined_operands *joined);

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
// `program` as given (argv[0] as invoked). The list text and the unexpected
// character come from the command line and are shown in visible form
// (visible_text.h). Writes nothing for ok.
void report_list_error(FILE *out, const char *program, const char *list_text,
                       list_check_result result);

// The stop list: the stop columns in list order, ended by the first entry that
// is not positive. Built with calloc; the caller frees it with free().
//
// Numbers saturate at INT_MAX rather than overflow: such a stop lies beyond
// any screen, and the increasing-order check runs on the saturated values.
enum class stop_list_status {
    built,
    not_increasing,   // a stop not greater than the one before it
    zero_first_stop,  // a first stop of 0 with more fields after it ("0,10")
    no_memory,
};

struct stop_list_result {
    stop_list_status status;
    int *stops;  // non-null only when built
};

// Builds the stop list of a text that passed check_list_syntax. A text of one
// number N and no comma gives stops at columns 1, N+1, 2N+1, ... up to
// screen_width and then the first one past it, the list going on beyond the
// screen; N of 0 (a lone 0) gives no stops. A leading comma is skipped: ",5,10"
// is 5 and 10, and ",5" the one stop 5. A first stop of 0 followed by more
// fields ("0,10", "+0,10") is no column and fails. The array has room for
// strlen(list_text) + screen_width + 1 entries and an ending zero.
stop_list_result build_stop_list(const char *list_text, int screen_width);

// The message that goes with stop_list_status::not_increasing, newline
// included, and the one (without the newline) for zero_first_stop.
extern const char NOT_INCREASING_MESSAGE[];
extern const char ZERO_FIRST_STOP_MESSAGE[];

}  // namespace tabs

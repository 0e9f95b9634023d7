// One capquery request: a name and its parameters, answered against the
// description loaded at start-up.
#pragma once

#include "init_sequence.h"

namespace capquery {

// The sequence that `name` asks for, or none: init, reset, a trailing
// ".exe" in any case ignored.
sequence_request sequence_named(const char *name);

// The exit status of a failure with a system cause: 4 plus the error
// number, at most 255.
int status_for_error(int error);

// What a request asks for, found in the loaded description before
// anything is written or sent.
enum class answer_kind {
    sequence,   // init or reset: the whole sequence, written as it runs
    long_name,  // text: the description's long name
    boolean,    // value: 1 true, 0 false, absent or cancelled
    number,     // value: the number, -1 when absent or cancelled
    string,     // text: the string as stored (no parameters) or as expanded
    absent,     // a string capability that the description lacks or cancels
    refused,    // a string that the library cannot expand (tparm gave nothing)
    unknown,    // no capability by that name
};

struct request_answer {
    answer_kind kind = answer_kind::unknown;
    int value = 0;
    const char *text = nullptr;  // library storage, valid until the next request
};

// Answers words[0 .. count-1] (the name, then its parameters) without
// writing anything; an init or reset request is only recognised.
request_answer answer_request(int count, const char *const *words);

// words[0] is the request's name, words[1 .. count-1] its parameters;
// window_columns is the width init and reset cover when it is positive (see
// send_init_or_reset), else the description's cols serve.
// Returns 0 for success or a true boolean, 1 for a false or absent boolean, an
// absent or cancelled string, or a string the library cannot expand. Ends the
// process with status 4 for a name that is no capability, and with 4 + errno
// when the init or reset file cannot be opened (status_for_error).
int run_request(int count, const char *const *words, int window_columns);

// Sends an expanded string with its padding carried out. Every byte goes
// into standard output's stdio buffer, so what the requests print and send
// stays in order with no flush: a string without a delay straight, one with
// delays through tputs with put_to_stdout. Only a string whose padding the
// library carries out as a pause (no_pad_char and a delay) needs the bytes
// before it on their way first: standard output is flushed, and the library
// sends it itself (putp) and times the pause. A null string (the library
// could not expand it) sends nothing and returns 1; otherwise returns 0.
int send_string(const char *expanded);

// The output function handed to tputs: the character into standard
// output's buffer.
int put_to_stdout(int c);

}  // namespace capquery

// One capquery request: a name and its parameters, answered against the
// description loaded at start-up.
#pragma once

namespace capquery {

// Which of the two whole sequences a name asks for.
enum class sequence_request { none, init, reset };

// Set from the program's name at start (main), and again from every
// request's name (run_request): init, reset (a trailing ".exe" in any case
// ignored) select the sequences; send_init_or_reset reads it.
extern sequence_request requested_sequence;

// The sequence that `name` asks for, or none.
sequence_request sequence_named(const char *name);

// The exit status of a failure with a system cause: 4 plus the error
// number, at most 255.
int status_for_error(int error);

// words[0] is the request's name, words[1 .. count-1] its parameters.
// Returns 0 for success or a true boolean, 1 for a false or absent boolean, an
// absent or cancelled string, or a string the library cannot expand. Ends the
// process with status 4 for a name that is no capability, and with 4 + errno
// when the init or reset file cannot be opened (status_for_error).
int run_request(int count, const char *const *words);

// Sends an expanded string with its padding carried out. Every byte goes
// into standard output's stdio buffer (tputs with put_to_stdout), so what
// the requests print and send stays in order with no flush. Only a string
// whose padding the library carries out as a pause (no_pad_char and a delay) needs the bytes before
// it on their way first: standard output is flushed, and the library sends it itself (putp) and
// times the pause. A null string (the library could not expand it) sends nothing and returns 1;
// otherwise returns 0.
int send_string(const char *expanded);

// The output function handed to tputs: the character into standard
// output's buffer.
int put_to_stdout(int c);

}  // namespace capquery

// Choosing the terminal type and loading its description: the operand, else
// TERM, else the terminal-type file, else "unknown"; the port mappings for a
// type not named on the command line; the prompt for "?type"; and setupterm
// until a description loads, asking again after every failure.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

namespace varn {

// The system's terminal-type files: one line per device, the type, white
// space, the device's base name. The second is read only when the first
// cannot be opened.
constexpr const char *TTYTYPE_PATH = "/etc/ttytype";
constexpr const char *TTYS_PATH = "/etc/ttys";

// One read of the terminal-type file takes at most TTYTYPE_LINE_SIZE - 2
// characters; the rest of a longer line is read as a line of its own.
constexpr size_t TTYTYPE_LINE_SIZE = 1024;

// The last answer at the prompt, without its newline: at most
// ANSWER_SIZE - 1 bytes. A longer line is one answer all the same, too long
// to be a type.
constexpr size_t ANSWER_SIZE = 256;

// Loads the description (cur_term) and returns the name the run uses for
// it: the first name of the description that loaded, whichever of its names
// was asked for. user_type is the operand or null. When the type does not
// load, the names of the fallback list (-F, state.fallback_types) are tried
// in order before the user is asked, the word auto standing for the family
// rules (type_families.h); one that loads is named in one warning with the
// type it replaces and, for a family fallback, the rule that chose it.
// Ends the run through fail_exit when the input ends at a prompt without a
// default.
std::string select_terminal_type(const char *user_type);

// The next name of a comma-separated list, from `cursor` on: empty names
// are skipped; false at the end of the list. `cursor` moves past the name.
bool next_list_name(const char *&cursor, std::string &name);

// Copies into `type` the first word of the first line of `file` whose second
// word is `device`; false when no line names it.
bool find_device_type(FILE *file, const char *device, char type[TTYTYPE_LINE_SIZE]);

// The type for the device at `device_path` from the file at `primary_path`,
// or at `fallback_path` when the first cannot be opened: false when there is
// no such line or neither file opens.
bool read_terminal_type_file(const char *primary_path, const char *fallback_path,
                             const char *device_path, char type[TTYTYPE_LINE_SIZE]);

// A newly allocated copy of standard error's type from the system's files,
// or the literal "unknown".
const char *lookup_ttytype();

// Removes the first "TERMCAP=" entry from the null-terminated array `env`,
// moving the later entries up.
void drop_termcap_entry(char **env);

// Removes TERMCAP from the environment unless it names a file (an absolute path).
void drop_termcap_env();

// What one prompt gave. One line is one answer, whatever its length: a
// line longer than ANSWER_SIZE - 1 bytes, or one holding a NUL byte (which
// would cut the name short), is read to its end and is no type at all.
enum class answer_kind {
    name,          // `name` is the answer, or the default
    end_of_input,  // the input ended (or failed) and there is no default
    too_long,
    nul_byte,
};

struct prompt_answer {
    answer_kind kind = answer_kind::name;
    const char *name = nullptr;  // for answer_kind::name only
};

// Writes the prompt to `out` and reads one line from `in`: the answer, the
// default for an empty line or the end of input, or the end of input without
// a default. Asks again after an empty line without a default. The answer
// lives in a static buffer until the next prompt.
prompt_answer prompt_terminal_type(FILE *in, FILE *out, const char *default_type);

// prompt_terminal_type on standard input and standard error. At the end of
// input without a default it says so and ends the run through fail_exit.
prompt_answer ask_terminal_type(const char *default_type);

// Why an attempt did not load, as the messages name it: "unknown terminal
// type NAME", with "(description "FILE" is REASON)" when the check refused
// every file of that name (`refused`, the first, and why), "can't
// initialize terminal type NAME (error N)", or the reason an answer is no
// type. Names are shown in visible form.
std::string load_failure_text(const prompt_answer &answer, int error, const char *refused = nullptr,
                              const char *reason = "");

}  // namespace varn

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

// The last answer at the prompt, without its newline.
constexpr size_t ANSWER_SIZE = 256;

// Loads the description (cur_term) and returns the name the run uses for
// it: the first name of the description that loaded, whichever of its names
// was asked for. user_type is the operand or null. Ends the run through
// fail_exit when the input ends at a prompt without a default.
std::string select_terminal_type(const char *user_type);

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

// Writes the prompt to `out` and reads one line from `in`: the answer, the
// default for an empty line or the end of input, or null at the end of input
// without a default. Asks again after an empty line without a default. The
// answer lives in a static buffer until the next prompt.
const char *prompt_terminal_type(FILE *in, FILE *out, const char *default_type);

// prompt_terminal_type on standard input and standard error; fail_exit when
// it gives nothing.
const char *ask_terminal_type(const char *default_type);

}  // namespace varn

#include "terminal_type.h"

#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "diagnostics.h"
#include "failure_exit.h"
#include "helpers.h"
#include "port_mapping.h"
#include "terminfo.h"
#include "visible_text.h"

extern char **environ;

namespace varn {

namespace {

const char TERMCAP_ENTRY[] = "TERMCAP=";
const char PROMPT[] = "Terminal type? ";

char answer_buffer[ANSWER_SIZE];

}  // namespace

bool find_device_type(FILE *file, const char *device, char type[TTYTYPE_LINE_SIZE]) {
    char line[TTYTYPE_LINE_SIZE];
    while (fgets(line, static_cast<int>(TTYTYPE_LINE_SIZE - 1), file) != nullptr) {
        // White space becomes NUL, so each word ends where it stops.
        const size_t length = strlen(line);
        const char *terminal_word = nullptr;
        const char *device_word = nullptr;
        bool after_space = false;
        for (size_t i = 0; i < length; ++i) {
            if (isspace(static_cast<unsigned char>(line[i]))) {
                line[i] = '\0';
                after_space = true;
            } else if (terminal_word == nullptr) {
                terminal_word = line + i;
                after_space = false;
            } else if (device_word == nullptr && after_space) {
                device_word = line + i;
            }
        }
        if (device_word == nullptr || strcmp(device_word, device) != 0) continue;
        memcpy(type, terminal_word, strlen(terminal_word) + 1);
        return true;
    }
    return false;
}

bool read_terminal_type_file(const char *primary_path, const char *fallback_path,
                             const char *device_path, char type[TTYTYPE_LINE_SIZE]) {
    const char *device = qe::_qe_basename(device_path);
    FILE *file = fopen(primary_path, "r");
    if (file == nullptr) file = fopen(fallback_path, "r");
    if (file == nullptr) return false;
    const bool found = find_device_type(file, device, type);
    fclose(file);
    return found;
}

const char *lookup_ttytype() {
    const char *device_path = ttyname(STDERR_FILENO);
    if (device_path == nullptr) return "unknown";
    char type[TTYTYPE_LINE_SIZE];
    if (!read_terminal_type_file(TTYTYPE_PATH, TTYS_PATH, device_path, type)) return "unknown";
    char *copy = strdup(type);
    if (copy == nullptr) fail_with_errno("malloc");
    return copy;
}

void drop_termcap_entry(char **env) {
    for (char **entry = env; *entry != nullptr; ++entry) {
        if (strncmp(*entry, TERMCAP_ENTRY, sizeof TERMCAP_ENTRY - 1) != 0) continue;
        // The closing null pointer moves up with the rest.
        do {
            entry[0] = entry[1];
        } while (*entry++ != nullptr);
        return;
    }
}

void drop_termcap_env() {
    const char *value = getenv("TERMCAP");
    if (value == nullptr || qe::_qe_is_abs_path(value)) return;
    drop_termcap_entry(environ);
}

const char *prompt_terminal_type(FILE *in, FILE *out, const char *default_type) {
    clearerr(in);  // a prompt after an earlier end of input reads again
    if (default_type != nullptr) {
        fprintf(out, "Terminal type? [%s] ", qe::visible_string(default_type).c_str());
    } else {
        fputs(PROMPT, out);
    }
    for (;;) {
        fflush(out);
        if (fgets(answer_buffer, static_cast<int>(ANSWER_SIZE), in) == nullptr) return default_type;
        answer_buffer[strcspn(answer_buffer, "\n")] = '\0';
        if (answer_buffer[0] != '\0') return answer_buffer;
        if (default_type != nullptr) return default_type;
        fputs(PROMPT, out);
    }
}

const char *ask_terminal_type(const char *default_type) {
    const char *answer = prompt_terminal_type(stdin, stderr, default_type);
    if (answer == nullptr) fail_exit();
    return answer;
}

std::string select_terminal_type(const char *user_type) {
    const char *candidate = user_type;
    if (candidate == nullptr) {
        // An empty TERM is a type like any other, not an unset one.
        const char *term = getenv("TERM");
        candidate = map_terminal_type(term != nullptr ? term : lookup_ttytype());
    }
    drop_termcap_env();
    // An answer is used as typed: never mapped, never a prompt request.
    if (candidate[0] == '?') {
        candidate = ask_terminal_type(candidate[1] != '\0' ? candidate + 1 : nullptr);
    }
    // The library's screen size: the window of the terminal on standard
    // error when it reports one (standard output may be a pipe to a shell),
    // the description's lines and cols otherwise.
    for (;;) {
        int error = 0;
        if (ti::setup_terminal(candidate, STDERR_FILENO, &error) == 0) {
            return qe::_qe_first_name(ti::term_names());
        }
        if (error == 0) {
            qe::warn("unknown terminal type %s", qe::visible_string(candidate).c_str());
        } else {
            qe::warn("can't initialize terminal type %s (error %d)", qe::visible_string(candidate).c_str(), error);
        }
        candidate = ask_terminal_type(nullptr);
    }
}

}  // namespace varn

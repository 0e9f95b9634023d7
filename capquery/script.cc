#include "script.h"

namespace capquery {

namespace {

// isspace in the C locale, which the program never leaves: blank, tab,
// newline, vertical tab, form feed, carriage return. Inline, as it runs for
// every byte of a script.
bool is_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

}  // namespace

int split_script_line(char *line, char *words[SCRIPT_MAX_WORDS + 1]) {
    int count = 0;
    for (char *at = line; *at != '\0'; ++at) {
        if (is_space(*at)) {
            *at = '\0';
        } else if (at == line || at[-1] == '\0') {
            words[count++] = at;
            if (count == SCRIPT_MAX_WORDS) break;
        }
    }
    words[count] = nullptr;
    return count;
}

int add_script_failure(int status) {
    if (status <= 0) return SCRIPT_FIRST_FAILURE;
    return status < SCRIPT_MAX_STATUS ? status + 1 : SCRIPT_MAX_STATUS;
}

}  // namespace capquery

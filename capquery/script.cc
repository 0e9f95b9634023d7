#include "script.h"

#include <cctype>

namespace capquery {

int split_script_line(char *line, char *words[SCRIPT_MAX_WORDS + 1]) {
    int count = 0;
    for (char *at = line; *at != '\0'; ++at) {
        if (isspace(static_cast<unsigned char>(*at))) {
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

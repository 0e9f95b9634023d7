#include "script.h"

#include <cerrno>
#include <cstring>

#include "text/char_tests.h"

namespace capquery {

namespace {

// The stream's failure as an error number, taken right after the failed read.
script_read failed(int *error) {
    *error = errno != 0 ? errno : EIO;
    return script_read::error;
}

}  // namespace

script_read read_script_line(FILE *in, char line[SCRIPT_LINE_SIZE], int *error) {
    *error = 0;
    errno = 0;
    // Byte by byte from the stream's buffer: the count of what is stored
    // is known, so a NUL byte of the line is told from the one that ends it.
    size_t length = 0;
    bool holds_nul = false;
    int c;
    while ((c = getc_unlocked(in)) != EOF) {
        if (length == SCRIPT_LINE_SIZE - 1) {
            // Full and no newline yet: the line ends here only at a newline
            // that comes next (or at the end of input, below).
            if (c == '\n') break;
            while (c != '\n' && c != EOF) c = getc_unlocked(in);
            if (c == EOF && ferror(in)) return failed(error);
            return script_read::too_long;
        }
        line[length++] = static_cast<char>(c);
        if (c == '\0') holds_nul = true;
        if (c == '\n') break;
    }
    if (c == EOF && ferror(in)) return failed(error);
    if (c == EOF && length == 0) return script_read::end;
    line[length] = '\0';
    return holds_nul ? script_read::has_nul : script_read::line;
}

int split_script_line(char *line, char *words[SCRIPT_MAX_WORDS + 1]) {
    int count = 0;
    // A byte begins a word when it is the first or follows one that is now
    // NUL: white space is the only thing the pass turns into NUL.
    bool in_word = false;
    for (char *at = line; *at != '\0'; ++at) {
        if (qe::is_white_space(*at)) {
            *at = '\0';
            in_word = false;
        } else if (!in_word) {
            in_word = true;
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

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

namespace {

// Whether the line fgets read into `line` holds a NUL byte of its own. The
// buffer was all 'x' before, and fgets writes its NUL right after the last
// byte it read, so the line holds one when the first NUL is not the last.
// The usual line, its newline just before the first NUL, is told at once:
// fgets stops at a newline, so no byte of the line comes after that NUL.
bool holds_nul(const char *line) {
    const size_t length = strlen(line);
    if (length > 0 && line[length - 1] == '\n') return false;
    return memrchr(line, '\0', SCRIPT_LINE_SIZE) != line + length;
}

// A line as read: has_nul when it holds a NUL byte.
script_read checked(const char *line) {
    return holds_nul(line) ? script_read::has_nul : script_read::line;
}

}  // namespace

script_read read_script_line(FILE *in, char line[SCRIPT_LINE_SIZE], int *error) {
    *error = 0;
    // fgets writes its NUL right after the last byte it read, so the last
    // byte turns NUL only when the buffer was filled; NUL bytes inside the
    // line do not mislead it.
    memset(line, 'x', SCRIPT_LINE_SIZE);
    const char &last = line[SCRIPT_LINE_SIZE - 1];
    errno = 0;
    if (fgets(line, SCRIPT_LINE_SIZE, in) == nullptr) {
        return ferror(in) ? failed(error) : script_read::end;
    }
    if (last != '\0' || line[SCRIPT_LINE_SIZE - 2] == '\n') return checked(line);
    // Full and no newline yet: the line ends here only at the end of input
    // or at a newline that comes next.
    errno = 0;
    int c = getc(in);
    if (c == EOF) return ferror(in) ? failed(error) : checked(line);
    if (c == '\n') return checked(line);
    while (c != '\n' && c != EOF) c = getc(in);
    if (c == EOF && ferror(in)) return failed(error);
    return script_read::too_long;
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

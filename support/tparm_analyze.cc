// Finds the parameters of a terminfo string that are used as strings.
//
// The caller hands a string parameter to tparm as a pointer and every other
// one as a number, so the scan must find exactly the parameters the library
// takes for strings: one it misses is a number the library reads through as
// a pointer. The library decides by the parameter pushed last: %s or %l
// (plain or formatted) makes the most recent %p1 .. %p9 a string parameter,
// unless a conversion (%c %d %o %x %X), a character constant (%'c'), an
// operator (%+ %- %* %/ %m %& %| %^ %= %> %< %A %O %! %~) or %p0 came
// between; %{nn}, variables (%P, %g), conditionals and unknown codes leave
// it in place. The scan reads codes as the library does: an optional format
// prefix of digits, ".", "#", " " and ":" (and "-" once a ":" came) may stand
// before any code; %p, %P and %g take the next character whatever it is, and
// %'c' and %{nn} take one closing character whatever it is. (Fuzzing against
// the library found each of these; docs/hardening.md has the cases.)
#include "tparm_analyze.h"

#include <cctype>
#include <cstring>

namespace qe {

namespace {

constexpr int NOT_A_PARAM = 0;

// A character of the format prefix; "-" only after a ":", or it is the
// subtraction code.
bool is_prefix_char(char c, bool colon_seen) {
    return isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '#' || c == ' ' || c == ':' ||
           (c == '-' && colon_seen);
}

}  // namespace

int _qe_tparm_analyze(const char *str, char *string_params[MAX_TPARM_PARAMS], int *param_count) {
    for (int k = 0; k < MAX_TPARM_PARAMS; ++k) string_params[k] = nullptr;
    *param_count = 0;
    if (str == nullptr) return 0;

    int last_pushed = NOT_A_PARAM;
    int found = 0;
    auto take_string = [&](const char *at) {
        if (last_pushed != NOT_A_PARAM && string_params[last_pushed - 1] == nullptr) {
            string_params[last_pushed - 1] = const_cast<char *>(at);
            ++found;
        }
    };

    const size_t length = strlen(str);
    size_t i = 0;
    while (i < length) {
        if (str[i++] != '%') continue;
        if (i >= length) break;
        const char *code = str + i;
        bool colon = false;
        while (i < length && is_prefix_char(str[i], colon)) {
            if (str[i] == ':') colon = true;
            ++i;
        }
        if (i >= length) break;
        char c = str[i++];
        switch (c) {
            case 'p':
                if (i < length) {
                    if (str[i] >= '1' && str[i] <= '9') {
                        last_pushed = str[i] - '0';
                        if (last_pushed > *param_count) *param_count = last_pushed;
                    } else if (str[i] == '0') {
                        last_pushed = NOT_A_PARAM;
                    }
                    ++i;
                }
                break;
            case 'P': case 'g':
                if (i < length) ++i;
                break;
            case '\'':
                // %'c': the character and the closing quote, whatever stands there.
                i = i + 2 <= length ? i + 2 : length;
                last_pushed = NOT_A_PARAM;
                break;
            case '{':
                // %{nn}: the digits and the closing brace, whatever stands there.
                while (i < length && isdigit(static_cast<unsigned char>(str[i]))) ++i;
                if (i < length) ++i;
                break;
            case 's': case 'l':
                take_string(code);
                break;
            case 'c': case 'd': case 'o': case 'x': case 'X':
            case '+': case '-': case '*': case '/': case 'm':
            case '&': case '|': case '^': case '=': case '>': case '<':
            case 'A': case 'O': case '!': case '~':
                last_pushed = NOT_A_PARAM;
                break;
            default:
                // %%, %i, %?, %t, %e, %; and unknown codes change nothing.
                break;
        }
    }
    return found;
}

}  // namespace qe

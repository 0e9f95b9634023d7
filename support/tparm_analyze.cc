// Finds the parameters of a terminfo string that are used as strings.
//
// The scan simulates only the types on the parameter language's stack: each
// slot remembers which parameter (%p1 .. %p9) pushed it, or none. A parameter
// popped by %s (or a formatted conversion ending in s) or by %l is a string
// parameter. Conditionals need no special care: %t pops the same way on every
// path. Unknown codes are skipped and popping an empty stack is harmless, as
// real entries do both.
#include <cctype>
#include <cstring>

#include "helpers.h"

namespace qe {

namespace {

constexpr int MAX_PARAMS = 9;
constexpr int STACK_DEPTH = 64;
constexpr int NOT_A_PARAM = 0;

struct type_stack {
    int slots[STACK_DEPTH];
    int depth = 0;

    void push(int param) {
        if (depth < STACK_DEPTH) slots[depth++] = param;
    }
    int pop() { return depth > 0 ? slots[--depth] : NOT_A_PARAM; }
};

bool is_format_flag(char c) { return c == '-' || c == '+' || c == '#' || c == ' '; }

}  // namespace

int _qe_tparm_analyze(const char *str, char *string_params[MAX_PARAMS], int *param_count) {
    for (int k = 0; k < MAX_PARAMS; ++k) string_params[k] = nullptr;
    *param_count = 0;
    if (str == nullptr) return 0;

    type_stack stack;
    int found = 0;
    auto take_string = [&](const char *at) {
        int param = stack.pop();
        if (param != NOT_A_PARAM && string_params[param - 1] == nullptr) {
            string_params[param - 1] = const_cast<char *>(at);
            ++found;
        }
    };

    const size_t length = strlen(str);
    size_t i = 0;
    while (i < length) {
        if (str[i++] != '%') continue;
        if (i >= length) break;
        const char *code = str + i;
        char c = str[i++];
        switch (c) {
            case 'p':
                if (i < length && str[i] >= '1' && str[i] <= '9') {
                    int param = str[i] - '0';
                    stack.push(param);
                    if (param > *param_count) *param_count = param;
                    ++i;
                }
                break;
            case 'P':
                if (i < length) ++i;
                stack.pop();
                break;
            case 'g':
                if (i < length) ++i;
                stack.push(NOT_A_PARAM);
                break;
            case '\'':
                // %'c': the character and the closing quote.
                i = i + 2 <= length ? i + 2 : length;
                stack.push(NOT_A_PARAM);
                break;
            case '{':
                while (i < length && str[i] != '}') ++i;
                if (i < length) ++i;
                stack.push(NOT_A_PARAM);
                break;
            case 's':
                take_string(code);
                break;
            case 'l':
                take_string(code);
                stack.push(NOT_A_PARAM);
                break;
            case 'c': case 'd': case 'o': case 'x': case 'X': case 't':
                stack.pop();
                break;
            case '+': case '-': case '*': case '/': case 'm':
            case '&': case '|': case '^': case '=': case '>': case '<':
            case 'A': case 'O':
                stack.pop();
                stack.pop();
                stack.push(NOT_A_PARAM);
                break;
            case '!': case '~':
                stack.pop();
                stack.push(NOT_A_PARAM);
                break;
            default:
                if (c == ':' || c == '.' || is_format_flag(c) || isdigit(static_cast<unsigned char>(c))) {
                    // %[[:]flags][width[.precision]]conversion
                    --i;
                    if (str[i] == ':') ++i;
                    while (i < length && is_format_flag(str[i])) ++i;
                    while (i < length && isdigit(static_cast<unsigned char>(str[i]))) ++i;
                    if (i < length && str[i] == '.') {
                        ++i;
                        while (i < length && isdigit(static_cast<unsigned char>(str[i]))) ++i;
                    }
                    if (i < length) {
                        char conversion = str[i++];
                        if (conversion == 's') {
                            take_string(code);
                        } else if (strchr("doxXc", conversion) != nullptr) {
                            stack.pop();
                        }
                    }
                }
                // %%, %i, %?, %e, %; and unknown codes leave the stack alone.
                break;
        }
    }
    return found;
}

}  // namespace qe

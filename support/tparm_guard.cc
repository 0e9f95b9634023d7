#include "tparm_guard.h"

#include <cctype>
#include <cstring>
#include <vector>

namespace qe {

namespace {

// The depths the stack may have at one point of the string, over every path
// through the conditionals that leads there.
struct depth_range {
    int low = 0;
    int high = 0;
    bool empty = true;  // no path reaches here
};

depth_range joined(depth_range a, const depth_range &b) {
    if (a.empty) return b;
    if (b.empty) return a;
    a.low = a.low < b.low ? a.low : b.low;
    a.high = a.high > b.high ? a.high : b.high;
    return a;
}

// One %? .. %; level: the depths after its last %t (where a false test goes
// on), and the depths at the ends of the branches that have finished.
struct conditional {
    depth_range after_test;
    bool test_seen = false;
    bool else_after_test = false;
    depth_range finished;
};

// Read with the parameter scan's grammar (tparm_analyze.cc): '%', an
// optional format prefix, a code.
bool is_prefix_char(char c, bool colon_seen) {
    return isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '#' || c == ' ' || c == ':' ||
           (c == '-' && colon_seen);
}

bool is_variable_name(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

const char *const POPS_EMPTY = "takes a string from an empty stack";
const char *const TOO_DEEP = "goes deeper than the library's stack";
const char *const BAD_PARAMETER = "pushes a parameter other than 1 to 9";
const char *const BAD_VARIABLE = "names a variable other than a-z or A-Z";
const char *const CUT_SHORT = "ends inside a code";

}  // namespace

const char *tparm_refusal(const char *str) {
    if (str == nullptr) return nullptr;
    depth_range depth{0, 0, false};
    std::vector<conditional> open;
    const char *refusal = nullptr;
    // pop(n) then push(m), on every path that reaches here. The library
    // dereferences what %s and %l pop, so those must find something; a
    // number popped from an empty stack reads as 0 (real descriptions rely
    // on it) and leaves the stack empty.
    auto step = [&](int pops, int pushes, bool takes_string = false) {
        if (depth.empty) return;
        if (takes_string && depth.low < pops) {
            refusal = POPS_EMPTY;
            return;
        }
        depth.low = (depth.low > pops ? depth.low - pops : 0) + pushes;
        depth.high = (depth.high > pops ? depth.high - pops : 0) + pushes;
        if (depth.high > TPARM_SAFE_DEPTH) refusal = TOO_DEEP;
    };

    const size_t length = strlen(str);
    size_t i = 0;
    while (i < length && refusal == nullptr) {
        if (str[i++] != '%') continue;
        bool colon = false;
        while (i < length && is_prefix_char(str[i], colon)) {
            if (str[i] == ':') colon = true;
            ++i;
        }
        if (i >= length) break;  // a '%' at the end: real descriptions have it
        const char c = str[i++];
        switch (c) {
            case 'p':
                if (i >= length || str[i] < '1' || str[i] > '9') return BAD_PARAMETER;
                ++i;
                step(0, 1);
                break;
            case 'P': case 'g':
                if (i >= length || !is_variable_name(str[i])) return BAD_VARIABLE;
                ++i;
                step(c == 'P' ? 1 : 0, c == 'P' ? 0 : 1);
                break;
            case '\'':
                // %'c': the character and the closing quote.
                if (i + 2 > length) return CUT_SHORT;
                i += 2;
                step(0, 1);
                break;
            case '{':
                // %{nn}: digits and a closing character; real descriptions
                // end with "%{" too.
                while (i < length && isdigit(static_cast<unsigned char>(str[i]))) ++i;
                if (i < length) ++i;
                step(0, 1);
                break;
            case 's':
                step(1, 0, true);
                break;
            case 'l':
                step(1, 1, true);
                break;
            case 'c': case 'd': case 'o': case 'x': case 'X':
                step(1, 0);
                break;
            case '!': case '~':
                step(1, 1);
                break;
            case '+': case '-': case '*': case '/': case 'm':
            case '&': case '|': case '^': case '=': case '>': case '<':
            case 'A': case 'O':
                step(2, 1);
                break;
            case '?':
                open.push_back(conditional{});
                break;
            case 't':
                step(1, 0);
                if (!open.empty()) {
                    open.back().after_test = depth;
                    open.back().test_seen = true;
                    open.back().else_after_test = false;
                }
                break;
            case 'e':
                if (!open.empty() && open.back().test_seen) {
                    conditional &level = open.back();
                    level.finished = joined(level.finished, depth);
                    depth = level.after_test;
                    level.else_after_test = true;
                }
                break;
            case ';':
                if (!open.empty()) {
                    const conditional level = open.back();
                    open.pop_back();
                    depth = joined(level.finished, depth);
                    if (level.test_seen && !level.else_after_test) depth = joined(depth, level.after_test);
                }
                break;
            default:
                // %%, %i and codes the library does not know change nothing.
                break;
        }
    }
    return refusal;
}

}  // namespace qe

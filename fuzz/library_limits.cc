#include "library_limits.h"

#include <cstring>

namespace fuzzing {

namespace {

// The library's stack is small and drops what does not fit; past this depth
// a string is left out too.
constexpr int SAFE_DEPTH = 16;

}  // namespace

// Read with the scan's own grammar: a '%', an optional format prefix, a
// code. After the first %t or %e the expansion may skip text, so pushes from
// there on are not counted.
bool library_misreads(const char *str) {
    int depth = 0;
    bool may_skip = false;
    auto pop = [&](int count) {
        depth -= count;
        return depth < 0;
    };
    for (const char *p = str; *p != '\0'; ++p) {
        if (depth > SAFE_DEPTH) return true;
        if (*p != '%') continue;
        bool colon = false;
        ++p;
        while (*p != '\0' && (strchr("0123456789.# :", *p) != nullptr || (*p == '-' && colon))) {
            if (*p == ':') colon = true;
            ++p;
        }
        if (*p == '\0') break;
        switch (*p) {
            case 'p':
                if (p[1] == '0') return true;
                if (p[1] != '\0') {
                    if (p[1] >= '1' && p[1] <= '9' && !may_skip) ++depth;
                    ++p;
                }
                break;
            case 'P':
                if (pop(1)) return true;
                if (p[1] != '\0') ++p;
                break;
            case 'g':
                if (!may_skip) ++depth;
                if (p[1] != '\0') ++p;
                break;
            case '\'':
                if (!may_skip) ++depth;
                if (p[1] != '\0') ++p;
                if (p[1] != '\0') ++p;
                break;
            case '{':
                if (!may_skip) ++depth;
                while (p[1] >= '0' && p[1] <= '9') ++p;
                if (p[1] != '\0') ++p;
                break;
            case 't':
                if (pop(1)) return true;
                may_skip = true;
                break;
            case 'e':
                may_skip = true;
                break;
            case 's': case 'c': case 'd': case 'o': case 'x': case 'X':
                if (pop(1)) return true;
                break;
            case 'l': case '!': case '~':
                if (pop(1)) return true;
                if (!may_skip) ++depth;
                break;
            default:
                if (strchr("+-*/m&|^=><AO", *p) != nullptr) {
                    if (pop(2)) return true;
                    if (!may_skip) ++depth;
                }
                break;
        }
    }
    return false;
}


}  // namespace fuzzing

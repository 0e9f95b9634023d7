// Fuzz target: the scan that finds which parameters of a capability string
// are used as strings.
//
// Input: the capability string (a NUL is added; an embedded NUL ends it, as
// it would in a compiled entry). Besides memory safety the target checks what
// the callers rely on: every flag is set or cleared, a set flag points at the
// '%' that consumes that parameter inside the string, the count of flags set
// is the result, and the highest parameter is 0 to 9.
//
// Then the library expands the string the way capquery calls it: a parameter
// the scan calls a string gets a real string, every other one a small
// number. Were the library to take one of those numbers for a string, it
// would read through a wild pointer and the run would fail here: the scan
// and the library must agree.
//
// The library itself reads or writes through a wild pointer on some strings
// that push %p0, a parameter the language does not have ("%p0%s%s%s%s%l"),
// or that pop its stack empty and then push ("%s%s%s%s%s%s%p1"). Those are
// its own faults, noted in docs/hardening.md; such strings skip the
// expansion, so that this target keeps looking for faults of ours.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "helpers.h"
#include "terminfo.h"

namespace {

// The library's stack is small and drops what does not fit; past this depth
// a string is left out too.
constexpr int SAFE_DEPTH = 16;

// True when the string pushes parameter 0 or may pop more than it pushed,
// read with the scan's own grammar: a '%', an optional format prefix, a
// code. After the first %t or %e the expansion may skip text, so pushes
// from there on are not counted.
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::string text(reinterpret_cast<const char *>(data), size);
    const char *str = text.c_str();
    const size_t length = strlen(str);

    char *flags[9];
    memset(flags, 0x5a, sizeof flags);  // must all be overwritten
    int count = -7;
    int found = qe::_qe_tparm_analyze(str, flags, &count);

    if (count < 0 || count > 9) abort();
    int set = 0;
    for (char *flag : flags) {
        if (flag == nullptr) continue;
        if (flag < str || flag >= str + length) abort();
        // The flag points at the conversion after a '%'.
        if (flag == str || flag[-1] != '%') abort();
        ++set;
    }
    if (set != found) abort();

    if (library_misreads(str)) return 0;
    static char word[] = "word";
    intptr_t params[9];
    for (int k = 0; k < 9; ++k) {
        params[k] = flags[k] != nullptr ? reinterpret_cast<intptr_t>(word) : k + 1;
    }
    ti::tparm9(str, params);

    // A null string is no string at all.
    if (qe::_qe_tparm_analyze(nullptr, flags, &count) != 0 || count != 0) abort();
    return 0;
}

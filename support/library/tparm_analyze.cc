// The scanner of the parameter language: one pass over a string reads each
// code as the library reads it and keeps two records, the string
// parameters and the stack.
//
// String parameters. The caller hands a string parameter to tparm as a
// pointer and every other one as a number, so the scan must find exactly
// the parameters the library takes for strings: one it misses is a number
// the library reads through as a pointer. The library decides by the
// parameter pushed last: %s or %l (plain or formatted) makes the most recent
// %p1 .. %p9 a string parameter, unless a conversion (%c %d %o %x %X), a
// character constant (%'c'), an operator (%+ %- %* %/ %m %& %| %^ %= %> %<
// %A %O %! %~) or %p0 came between; %{nn}, variables (%P, %g), conditionals
// and unknown codes leave it in place.
//
// Codes. An optional format prefix of digits, ".", "#", " " and ":" (and
// "-" once a ":" came) may stand before any code; %p, %P and %g take the
// next character whatever it is, and %'c' and %{nn} take one closing
// character whatever it is. (Fuzzing against the library found each of
// these; docs/hardening.md has the cases.)
//
// The stack (the guard, tparm_analyze.h). The depths the stack may have are
// followed along every path the library can take. A test (%t) pops a
// number; when it is false the library skips to the next %e or %; of the
// same level, and an %e it reaches by running on skips to the %; of its
// level; %? and %; do nothing when run. A %t, %e or %; outside any %?
// behaves just so at the outermost level. While skipping, the library reads
// a "%" and the character after it as a pair and nothing else, so a string
// with a test or an else is refused where that reading and the one above
// part ways: a code that holds a "%" past its second character (%'%'',
// %{1%), and a conditional code with a format prefix (%5t, which runs as a
// test but ends no skip).
#include "library/tparm_analyze.h"

#include <cctype>
#include <cstdint>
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

bool is_variable_name(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool is_conditional(char c) { return c == '?' || c == 't' || c == 'e' || c == ';'; }

// Whether skipping reads the code at [start, end) as the scan does: pair by
// pair from its "%", ending at its end, with no pair inside it that opens
// or ends a level (%', '%', as in %'%', is read alike; %'%;' is not).
bool skipped_alike(const char *str, size_t start, size_t end) {
    size_t at = start + 2;  // the code's own "%" and the character after it
    while (at < end) {
        if (str[at] != '%') {
            ++at;
            continue;
        }
        if (at + 1 >= end || str[at + 1] == '?' || str[at + 1] == ';' || str[at + 1] == 'e')
            return false;
        at += 2;
    }
    return at == end;
}

const char *const POPS_EMPTY = "takes a string from an empty stack";
const char *const TOO_DEEP = "goes deeper than the library's stack";
const char *const BAD_PARAMETER = "pushes a parameter other than 1 to 9";
const char *const BAD_VARIABLE = "names a variable other than a-z or A-Z";
const char *const CUT_SHORT = "ends inside a code";
const char *const SKIPPED_OTHERWISE = "holds a code that the library reads otherwise when it skips";

// The depths the stack may have at one point of the string, over every path
// that leads there.
struct depth_range {
    int low = 0;
    int high = 0;
    bool empty = true;  // no path reaches here
};

void join(depth_range &into, const depth_range &other) {
    if (other.empty) return;
    if (into.empty) {
        into = other;
        return;
    }
    into.low = into.low < other.low ? into.low : other.low;
    into.high = into.high > other.high ? into.high : other.high;
}

// One level of conditionals: the depths where the false tests since its
// last %e go on (its next %e or %;), and those where the branches that ran
// into an %e go on (its %;).
struct level {
    depth_range after_false;
    depth_range after_branches;
};

// Levels nest as deep as the string's %? codes; the stack holds that many
// without the heap for every real string, a deeper one is refused.
constexpr size_t MAX_LEVELS = 64;
const char *const TOO_NESTED = "nests its conditionals deeper than 64";

}  // namespace

tparm_scan scan_tparm(const char *str) {
    tparm_scan scan;
    if (str == nullptr) return scan;

    int last_pushed = NOT_A_PARAM;
    auto take_string = [&](const char *at) {
        if (last_pushed != NOT_A_PARAM && scan.string_params[last_pushed - 1] == nullptr) {
            scan.string_params[last_pushed - 1] = const_cast<char *>(at);
            ++scan.string_count;
        }
    };
    auto refuse = [&](const char *why) {
        if (scan.refusal == nullptr) scan.refusal = why;
    };

    depth_range depth{0, 0, false};
    level levels[MAX_LEVELS];
    size_t open = 1;              // levels[0] is the outermost, outside any %?
    bool jumps = false;           // a %t or %e: the library may skip
    bool read_otherwise = false;  // a code that skipping reads differently
    // pop(n) then push(m), on every path that reaches here. The library
    // dereferences what %s and %l pop, so those must find something; a
    // number popped from an empty stack reads as 0 (real descriptions rely
    // on it) and leaves the stack empty.
    auto step = [&](int pops, int pushes, bool takes_string = false) {
        if (depth.empty) return;
        if (takes_string && depth.low < pops) refuse(POPS_EMPTY);
        depth.low = (depth.low > pops ? depth.low - pops : 0) + pushes;
        depth.high = (depth.high > pops ? depth.high - pops : 0) + pushes;
        if (depth.high > TPARM_SAFE_DEPTH) refuse(TOO_DEEP);
    };

    const size_t length = strlen(str);
    size_t i = 0;
    while (i < length) {
        if (str[i++] != '%') continue;
        if (i >= length) break;  // a '%' at the end: real descriptions have it
        const size_t start = i - 1;
        const char *code = str + i;
        bool colon = false;
        while (i < length && is_prefix_char(str[i], colon)) {
            if (str[i] == ':') colon = true;
            ++i;
        }
        if (i >= length) break;
        const bool prefixed = i > start + 1;
        const char c = str[i++];
        switch (c) {
            case 'p':
                if (i < length) {
                    if (str[i] >= '1' && str[i] <= '9') {
                        last_pushed = str[i] - '0';
                        if (last_pushed > scan.param_count) scan.param_count = last_pushed;
                    } else {
                        if (str[i] == '0') last_pushed = NOT_A_PARAM;
                        refuse(BAD_PARAMETER);
                    }
                    ++i;
                } else {
                    refuse(BAD_PARAMETER);
                }
                step(0, 1);
                break;
            case 'P':
            case 'g':
                if (i < length && is_variable_name(str[i])) {
                    step(c == 'P' ? 1 : 0, c == 'P' ? 0 : 1);
                } else {
                    refuse(BAD_VARIABLE);
                }
                if (i < length) ++i;
                break;
            case '\'':
                // %'c': the character and the closing quote, whatever stands there.
                if (i + 2 > length) refuse(CUT_SHORT);
                i = i + 2 <= length ? i + 2 : length;
                last_pushed = NOT_A_PARAM;
                step(0, 1);
                break;
            case '{':
                // %{nn}: the digits and the closing brace, whatever stands
                // there; real descriptions end with "%{" too.
                while (i < length && isdigit(static_cast<unsigned char>(str[i]))) ++i;
                if (i < length) ++i;
                step(0, 1);
                break;
            case 's':
                take_string(code);
                step(1, 0, true);
                break;
            case 'l':
                take_string(code);
                step(1, 1, true);
                break;
            case 'c':
            case 'd':
            case 'o':
            case 'x':
            case 'X':
                last_pushed = NOT_A_PARAM;
                step(1, 0);
                break;
            case '!':
            case '~':
                last_pushed = NOT_A_PARAM;
                step(1, 1);
                break;
            case '+':
            case '-':
            case '*':
            case '/':
            case 'm':
            case '&':
            case '|':
            case '^':
            case '=':
            case '>':
            case '<':
            case 'A':
            case 'O':
                last_pushed = NOT_A_PARAM;
                step(2, 1);
                break;
            case '?':
                if (open == MAX_LEVELS) {
                    refuse(TOO_NESTED);
                } else {
                    levels[open++] = level{};
                }
                break;
            case 't':
                jumps = true;
                step(1, 0);
                join(levels[open - 1].after_false, depth);
                break;
            case 'e': {
                jumps = true;
                level &here = levels[open - 1];
                join(here.after_branches, depth);
                depth = here.after_false;
                here.after_false = depth_range{};
                break;
            }
            case ';': {
                level &here = levels[open - 1];
                join(depth, here.after_false);
                join(depth, here.after_branches);
                here = level{};
                if (open > 1) --open;
                break;
            }
            default:
                // %%, %i and codes the library does not know change nothing.
                break;
        }
        if (prefixed && is_conditional(c)) read_otherwise = true;
        if (i > start + 2 && memchr(str + start + 2, '%', i - start - 2) != nullptr &&
            !skipped_alike(str, start, i)) {
            read_otherwise = true;
        }
    }
    if (jumps && read_otherwise) refuse(SKIPPED_OTHERWISE);
    return scan;
}

int _qe_tparm_analyze(const char *str, char *string_params[MAX_TPARM_PARAMS], int *param_count) {
    const tparm_scan scan = scan_tparm(str);
    for (int k = 0; k < MAX_TPARM_PARAMS; ++k) string_params[k] = scan.string_params[k];
    *param_count = scan.param_count;
    return scan.string_count;
}

// The guard, in front of the library's tparm.

namespace {

// The verdicts on the strings checked last. A script expands the same few
// capability strings thousands of times, and the scan costs more than the
// comparison that recognises a string seen before: a string is known again
// by its address and its whole text, so a buffer that changed is scanned
// anew. Process-wide, as the library's own storage is; strings too long
// for a slot are scanned every time.
struct remembered_verdict {
    const char *str;
    const char *refusal;
    char text[128];
};
constexpr size_t REMEMBERED = 16;
remembered_verdict remembered[REMEMBERED];

}  // namespace

const char *tparm_refusal(const char *str) {
    if (str == nullptr) return nullptr;
    remembered_verdict &slot = remembered[(reinterpret_cast<uintptr_t>(str) >> 3) % REMEMBERED];
    if (slot.str == str && strcmp(slot.text, str) == 0) return slot.refusal;
    const char *refusal = scan_tparm(str).refusal;
    const size_t length = strlen(str);
    if (length < sizeof slot.text) {
        memcpy(slot.text, str, length + 1);
        slot.str = str;
        slot.refusal = refusal;
    }
    return refusal;
}

}  // namespace qe

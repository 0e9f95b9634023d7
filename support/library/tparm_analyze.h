// The scanner of the parameter language of terminfo strings. One pass over
// a string finds both which parameters the library takes as strings (so
// each is handed to tparm as a pointer or as a number) and whether the
// library may expand the string at all (the guard below).
// tparm_analyze.cc describes the rules it follows.
//
// The guard in front of the library's tparm: strings that the library is
// known to expand through a wild pointer are refused before it sees them.
//
// Fuzzing the library found that it reads or writes outside its storage on
// strings that take a string (%s, %l) from its stack when it is empty (a
// number taken from an empty stack reads as 0, and real descriptions rely
// on that), that push %p0 (or %p with anything but 1-9 after it), that name
// a variable other than a-z and A-Z with %P or %g, that end inside %'c',
// and that go deeper than its small stack. The check is made by the
// parameter scanner's one pass (below), which follows the stack
// along every path the library can take through the conditionals, its
// skips included: a pop that may meet an empty stack on any path, or a push
// that may pass the depth below on any path, refuses the string, and so
// does a string whose skips the library would read otherwise than the
// scanner. A refused string is expanded as if tparm had returned null
// (docs/hardening.md).
#pragma once

namespace qe {

// The parameters a string can take: %p1 to %p9.
constexpr int MAX_TPARM_PARAMS = 9;

// How deep the stack may grow before a string is refused; the library's
// own stack is a little deeper.
constexpr int TPARM_SAFE_DEPTH = 16;

// What one scan finds.
struct tparm_scan {
    // string_params[k-1] is non-null (it points at the %s or %l) when
    // parameter k is pushed with %pk and taken as a string.
    char *string_params[MAX_TPARM_PARAMS] = {};
    int string_count = 0;  // the non-null entries above
    int param_count = 0;   // the highest parameter number pushed
    // Null when the library may expand the string; otherwise a short
    // reason, static text (tparm_analyze.cc lists them).
    const char *refusal = nullptr;
};

// Scans `str` (null: nothing found, nothing refused).
tparm_scan scan_tparm(const char *str);

// The string parameters alone: sets string_params[k-1] non-null when
// parameter k is pushed with %pk and taken by %s or %l, and *param_count to
// the highest parameter number pushed. Returns the number of string
// parameters found; a null string has none.
int _qe_tparm_analyze(const char *str, char *string_params[MAX_TPARM_PARAMS], int *param_count);

// The guard: null when the library may expand `str`; otherwise a short
// reason ("pops an empty stack", ...), static text. Remembers the verdicts
// on the strings checked last.
const char *tparm_refusal(const char *str);

}  // namespace qe

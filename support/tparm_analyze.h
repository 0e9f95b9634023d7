// The scanner of the parameter language of terminfo strings. One pass over
// a string finds both which parameters the library takes as strings (so
// each is handed to tparm as a pointer or as a number) and whether the
// library may expand the string at all (the guard, tparm_guard.h).
// tparm_analyze.cc describes the rules it follows.
#pragma once

namespace qe {

// The parameters a string can take: %p1 to %p9.
constexpr int MAX_TPARM_PARAMS = 9;

// What one scan finds.
struct tparm_scan {
    // string_params[k-1] is non-null (it points at the %s or %l) when
    // parameter k is pushed with %pk and taken as a string.
    char *string_params[MAX_TPARM_PARAMS] = {};
    int string_count = 0;  // the non-null entries above
    int param_count = 0;   // the highest parameter number pushed
    // Null when the library may expand the string; otherwise a short
    // reason, static text (tparm_guard.h lists them).
    const char *refusal = nullptr;
};

// Scans `str` (null: nothing found, nothing refused).
tparm_scan scan_tparm(const char *str);

// The string parameters alone: sets string_params[k-1] non-null when
// parameter k is pushed with %pk and taken by %s or %l, and *param_count to
// the highest parameter number pushed. Returns the number of string
// parameters found; a null string has none.
int _qe_tparm_analyze(const char *str, char *string_params[MAX_TPARM_PARAMS], int *param_count);

}  // namespace qe

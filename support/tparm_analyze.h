// Which parameters of a parameterized terminfo string are strings: the scan
// that decides whether each parameter is handed to tparm as a pointer or as
// a number. tparm_analyze.cc describes the rules it follows.
#pragma once

namespace qe {

// The parameters a string can take: %p1 to %p9.
constexpr int MAX_TPARM_PARAMS = 9;

// Scans a parameterized string and sets string_params[k-1] non-null when
// parameter k is pushed with %pk and taken by %s or %l. Sets *param_count to
// the highest parameter number pushed. Returns the number of string
// parameters found; a null string has none.
int _qe_tparm_analyze(const char *str, char *string_params[MAX_TPARM_PARAMS], int *param_count);

}  // namespace qe

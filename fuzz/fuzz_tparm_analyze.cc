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
// Nothing is left out: the expansion goes through ti::tparm9 and so through
// the production guard (support/library/tparm_analyze.h), which must refuse every
// string the library would mishandle.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "library/tparm_analyze.h"
#include "library/terminfo.h"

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

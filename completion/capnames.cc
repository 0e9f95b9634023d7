// Prints, one per line and sorted, every name that capquery's completion
// offers as a request: the capnames of the library's own boolean, numeric
// and string tables, and the three special requests. Variable names such as
// "columns" are left out: capquery looks a request up with tigetflag,
// tigetnum and tigetstr, which know capnames only.
//
// Runs at build time, because a completion script cannot ask the library.
// Only names made of letters, digits and underscores are printed, so the
// list can be embedded in the script without quoting.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "library/terminfo.h"

namespace {

bool is_plain_name(const char *name) {
    if (name == nullptr || *name == '\0') return false;
    for (const char *p = name; *p != '\0'; ++p) {
        const char c = *p;
        const bool plain =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        if (!plain) return false;
    }
    return true;
}

}  // namespace

int main() {
    std::vector<std::string> names = {"init", "reset", "longname"};
    const ti::cap_type types[] = {ti::cap_type::boolean, ti::cap_type::number,
                                  ti::cap_type::string};
    int skipped = 0;
    for (ti::cap_type type : types) {
        const int count = ti::standard_count(type);
        for (int i = 0; i < count; ++i) {
            const char *name = ti::cap_name(type, i);
            if (is_plain_name(name))
                names.emplace_back(name);
            else
                ++skipped;
        }
    }
    if (names.size() == 3) {
        fputs("capnames: the library's name tables are empty\n", stderr);
        return 1;
    }
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    for (const std::string &name : names) printf("%s\n", name.c_str());
    if (skipped > 0) fprintf(stderr, "capnames: skipped %d names that need quoting\n", skipped);
    return fflush(stdout) == 0 && !ferror(stdout) ? 0 : 1;
}

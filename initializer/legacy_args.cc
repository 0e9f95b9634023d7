#include "legacy_args.h"

#include <cstring>

namespace varn {

namespace {

// The replacement for a bare -e, -i or -k, or null for any other word.
const char *bare_char_option(const char *word) {
    if (strcmp(word, "-e") == 0) return "-e^H";
    if (strcmp(word, "-i") == 0) return "-i^C";
    if (strcmp(word, "-k") == 0) return "-k^U";
    return nullptr;
}

}  // namespace

bool rewrite_legacy_args(char **argv) {
    for (char **word = argv; *word != nullptr; ++word) {
        const char *replacement = nullptr;
        if (strcmp(*word, "-") == 0) {
            replacement = "-q";
        } else if (const char *bare = bare_char_option(*word)) {
            // Followed by a word of its own, the option keeps it as its argument.
            if (word[1] == nullptr || word[1][0] == '-') replacement = bare;
        }
        if (replacement == nullptr) continue;
        // A copy, not the literal: a mapping option may take this word as
        // its rule and cut it in place.
        char *copy = strdup(replacement);
        if (copy == nullptr) return false;
        *word = copy;
    }
    return true;
}

}  // namespace varn

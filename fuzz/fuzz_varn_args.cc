// Fuzz target: varn's legacy argument rewrite and its option characters.
//
// Input: argument words separated by NUL bytes. The rewrite must replace
// exactly the legacy words ("-" alone; -e, -i, -k at the end or before an
// option word) with their new forms and leave the rest as they were; every
// word, rewritten or not, then goes through parse_char_option, which must
// give a byte value (0 to 255) for any text, and one below 128 for a text
// that is_char_option accepts.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "char_option.h"
#include "fuzz_words.h"
#include "legacy_args.h"

using namespace varn;

namespace {

const char *expected_rewrite(const std::vector<char *> &argv, size_t i) {
    const char *word = argv[i];
    if (strcmp(word, "-") == 0) return "-q";
    const bool bare = argv[i + 1] == nullptr || argv[i + 1][0] == '-';
    if (strcmp(word, "-e") == 0 && bare) return "-e^H";
    if (strcmp(word, "-i") == 0 && bare) return "-i^C";
    if (strcmp(word, "-k") == 0 && bare) return "-k^U";
    return nullptr;
}

void check_char_option(const char *text) {
    int value = parse_char_option(text);
    if (value < 0 || value > 255) abort();
    // A word the option parsing accepts names an ASCII character.
    if (is_char_option(text) && value > 127) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::vector<std::string> words = fuzzing::split_words(data, size);
    std::vector<char *> argv = fuzzing::argument_vector("varn", words);
    const std::vector<char *> before = argv;

    std::vector<const char *> expected(argv.size(), nullptr);
    for (size_t i = 0; i + 1 < argv.size(); ++i) expected[i] = expected_rewrite(argv, i);

    if (!rewrite_legacy_args(argv.data())) return 0;  // no memory: nothing to check
    for (size_t i = 0; i + 1 < argv.size(); ++i) {
        if (expected[i] == nullptr) {
            if (argv[i] != before[i]) abort();
        } else if (argv[i] == before[i] || strcmp(argv[i], expected[i]) != 0) {
            abort();
        }
        check_char_option(argv[i]);
        if (argv[i][0] == '-' && argv[i][1] != '\0')
            check_char_option(argv[i] + 2 - (argv[i][2] == '\0'));
    }
    if (argv.back() != nullptr) abort();
    // The copies the rewrite made live until exit in varn; here they go.
    for (size_t i = 0; i + 1 < argv.size(); ++i) {
        if (argv[i] != before[i]) free(argv[i]);
    }
    return 0;
}

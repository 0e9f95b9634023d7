// Fuzz target: capquery's script-line splitting and parameter store, and
// the expansion of a capability string with what they give.
//
// Input: a script line (as fgets hands it over: at most 1023 bytes, cut at
// its first NUL), then after a NUL a capability string. Besides memory
// safety the target checks that the split gives at most fifteen non-empty
// words inside the line, closed by a null entry, with no white space in any
// but the fifteenth; that the store holds the words and their numbers; that
// a position the string takes as a string gets a word, never a number; and
// it expands the string with the library the way capquery does, which must
// not read a number as a pointer. The script status grows to 255 at most.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "library/tparm_analyze.h"
#include "parameters.h"
#include "script.h"
#include "library/terminfo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const char *bytes = reinterpret_cast<const char *>(data);
    std::string line(bytes, strnlen(bytes, size));
    std::string capability;
    if (line.size() < size) capability.assign(bytes + line.size() + 1, size - line.size() - 1);
    if (line.size() >= static_cast<size_t>(capquery::SCRIPT_LINE_SIZE))
        line.resize(capquery::SCRIPT_LINE_SIZE - 1);

    std::string buffer = line;
    char *words[capquery::SCRIPT_MAX_WORDS + 1];
    int count = capquery::split_script_line(buffer.data(), words);
    if (count < 0 || count > capquery::SCRIPT_MAX_WORDS || words[count] != nullptr) abort();
    for (int i = 0; i < count; ++i) {
        if (words[i] < buffer.data() || words[i] >= buffer.data() + buffer.size() ||
            words[i][0] == '\0')
            abort();
        if (i + 1 < capquery::SCRIPT_MAX_WORDS) {
            for (const char *p = words[i]; *p != '\0'; ++p) {
                if (isspace(static_cast<unsigned char>(*p))) abort();
            }
        }
    }

    int status = 0;
    for (int i = 0; i < count * 20; ++i) {
        int next = capquery::add_script_failure(status);
        if (next < capquery::SCRIPT_FIRST_FAILURE || next > capquery::SCRIPT_MAX_STATUS ||
            next < status)
            abort();
        status = next;
    }
    if (count == 0) return 0;

    capquery::param_store store;
    capquery::build_param_store(count, words, store);
    for (int k = 0; k < capquery::MAX_PARAMS; ++k) {
        if (k + 1 < count ? store.words[k] != words[k + 1] : store.words[k] != nullptr) abort();
    }

    const char *str = capability.c_str();
    intptr_t arguments[capquery::MAX_PARAMS];
    capquery::expansion_arguments(words[0], str, store, arguments);
    char *takes_string[9];
    int highest = 0;
    qe::_qe_tparm_analyze(str, takes_string, &highest);
    for (int k = 0; k < capquery::MAX_PARAMS; ++k) {
        if (takes_string[k] != nullptr &&
            arguments[k] != reinterpret_cast<intptr_t>(store.words[k]))
            abort();
    }
    ti::tparm9(str, arguments);  // through the production guard
    return 0;
}

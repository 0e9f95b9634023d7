#include "parameters.h"

#include <cstdlib>
#include <cstring>

#include "library/tparm_analyze.h"

namespace capquery {

namespace {

struct string_param_row {
    int kind;
    const char *name;
};

// Each capability three times: variable name, capname, termcap code.
constexpr string_param_row STRING_PARAM_TABLE[] = {
    {KIND_NUMBER_STRING, "pkey_key"},
    {KIND_NUMBER_STRING, "pfkey"},
    {KIND_NUMBER_STRING, "pk"},
    {KIND_NUMBER_STRING, "pkey_local"},
    {KIND_NUMBER_STRING, "pfloc"},
    {KIND_NUMBER_STRING, "pl"},
    {KIND_NUMBER_STRING, "pkey_xmit"},
    {KIND_NUMBER_STRING, "pfx"},
    {KIND_NUMBER_STRING, "px"},
    {KIND_NUMBER_STRING, "plab_norm"},
    {KIND_NUMBER_STRING, "pln"},
    {KIND_NUMBER_STRING, "pn"},
    {KIND_NUMBER_STRING_STRING, "pkey_plab"},
    {KIND_NUMBER_STRING_STRING, "pfxl"},
    {KIND_NUMBER_STRING_STRING, "xl"},
};

intptr_t as_argument(const char *word) { return reinterpret_cast<intptr_t>(word); }

}  // namespace

long convert_parameter(const char *word) {
    char *end = nullptr;
    long value = strtol(word, &end, 0);
    return *end == '\0' ? value : 0;
}

void build_param_store(int count, const char *const *words, param_store &store) {
    for (int k = 0; k < MAX_PARAMS; ++k) {
        const bool given = k + 1 < count;
        store.words[k] = given ? words[k + 1] : nullptr;
        store.numbers[k] = given ? convert_parameter(words[k + 1]) : 0;
    }
}

int string_param_kind(const char *name) {
    // Every row's name starts with p or x; most requests stop here.
    if (name[0] != 'p' && name[0] != 'x') return NO_FIXED_KIND;
    for (const string_param_row &row : STRING_PARAM_TABLE) {
        if (strcmp(row.name, name) == 0) return row.kind;
    }
    return NO_FIXED_KIND;
}

void expansion_arguments(const char *name, const char *str, const param_store &store,
                         intptr_t out[MAX_PARAMS]) {
    char *takes_string[MAX_PARAMS] = {};
    // A string parameter is pushed with a p code and taken by %s (plain or
    // formatted) or %l: a string without both letters needs no scan. (Not
    // "%p": a format prefix may stand between, as in "%0p1%s".) Most strings
    // take numbers only, so the rarer letters are looked for first.
    if (str[strcspn(str, "sl")] != '\0' && strchr(str, 'p') != nullptr) {
        int highest = 0;
        qe::_qe_tparm_analyze(str, takes_string, &highest);
    }

    const int kind = string_param_kind(name);
    if (kind == NO_FIXED_KIND) {
        for (int k = 0; k < MAX_PARAMS; ++k) {
            out[k] = takes_string[k] != nullptr ? as_argument(store.words[k]) : store.numbers[k];
        }
        return;
    }
    // The kind names the parameters that go in as words, but only where the
    // string takes them as strings: a description that formats one of them
    // with %d gets its number, not an address.
    for (int k = 0; k < MAX_PARAMS; ++k) out[k] = 0;
    out[0] = store.numbers[0];
    const int last_word = kind == KIND_NUMBER_STRING_STRING ? 2 : 1;
    for (int k = 1; k <= last_word; ++k) {
        out[k] = takes_string[k] != nullptr ? as_argument(store.words[k]) : store.numbers[k];
    }
    for (int k = 0; k < MAX_PARAMS; ++k) {
        if (takes_string[k] != nullptr) out[k] = as_argument(store.words[k]);
    }
}

}  // namespace capquery

// The parameters of a string-capability request and how they reach tparm.
//
// Plain functions over words and strings, so tests and fuzz targets can call
// them without a terminal description.
#pragma once

#include <cstdint>

namespace capquery {

// tparm takes nine parameters, and a capability string can name no more
// (%p1 .. %p9). Words after the ninth parameter are ignored.
constexpr int MAX_PARAMS = 9;

// Position k (1 to 9) is held at index k - 1: the request's word, null when
// the request has no such parameter, and its value as a number, 0 when the
// word is missing or not wholly a number.
struct param_store {
    const char *words[MAX_PARAMS];
    long numbers[MAX_PARAMS];
};

// strtol with base 0 (decimal, 0 octal, 0x hexadecimal, leading blanks and a
// sign allowed; out-of-range values clamped), or 0 unless the whole word is
// the number.
long convert_parameter(const char *word);

// Fills every position from words[1 .. count-1]; words[0] is the request's
// name. Positions past the last parameter get a null word and 0.
void build_param_store(int count, const char *const *words, param_store &store);

// The capabilities whose parameters have fixed types, under their variable
// names, capnames and termcap codes. Kind 1: a number, then a string
// (pkey_key, pkey_local, pkey_xmit, plab_norm); kind 2: a number, then two
// strings (pkey_plab). Anything else is NO_FIXED_KIND.
constexpr int NO_FIXED_KIND = 0;
constexpr int KIND_NUMBER_STRING = 1;
constexpr int KIND_NUMBER_STRING_STRING = 2;
int string_param_kind(const char *name);

// The nine values to pass to tparm for capability `name` whose string is
// `str`: for a fixed kind, number 1 and the kind's words, the rest 0; else,
// for each position, the word when `str` takes that parameter as a string
// (%s, %l) and the number otherwise. The scan has the last word either way:
// a position that `str` takes as a string never receives a number, whatever
// the kind (the library would read the number as an address), and a kind's
// word position that `str` does not take as a string receives the word's
// number (the library would print the address as a number).
void expansion_arguments(const char *name, const char *str, const param_store &store,
                         intptr_t out[MAX_PARAMS]);

}  // namespace capquery

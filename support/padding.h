// Delays (padding) in capability strings: "$<" a number of
// milliseconds, at most one decimal place, then "*" and "/" in any order and
// number, then ">", as in "\E[H\E[J$<50>". The library's output carries
// them out; text written without it must leave them out.
#pragma once

#include <cstddef>
#include <cstdio>

namespace qe {

// The length of the delay that starts at `at` ("$<5.5*/>" is
// 8), or 0 when none does: a "$<" whose rest is no such delay is
// text.
size_t padding_length(const char *at);

// Where the first delay in `text` starts, or null when there is none;
// *length is its length.
const char *find_padding(const char *text, size_t *length);

// Whether `text` holds a delay.
bool has_padding(const char *text);

// Writes `text` to `out` without its delays; a null text
// writes nothing.
void write_without_padding(FILE *out, const char *text);

}  // namespace qe

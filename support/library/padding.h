// Delays (padding) in capability strings: "$<" a number of
// milliseconds, at most one decimal place, then "*" and "/" in any order and
// number, then ">", as in "\E[H\E[J$<50>". The library's output carries
// them out; text written without it must leave them out. What counts as a
// delay is what the library takes for one, which is more: once a '>'
// follows somewhere in the string, "$<" and a digit or '.' start a delay,
// and the character after its number and flags ends it whatever it is
// ("$<5x>" is the delay "$<5x" and the text ">").
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

namespace qe {

// The length of the delay that starts at `at` ("$<5.5*/>" is
// 8), or 0 when none does: a "$<" whose rest is no such delay is
// text. Its last character is the one that ends it, a '>' when it is
// well formed.
size_t padding_length(const char *at);

// Where the first delay in `text` starts, or null when there is none;
// *length is its length.
const char *find_padding(const char *text, size_t *length);

// Whether `text` holds a delay.
bool has_padding(const char *text);

// Writes `text` to `out` without its delays; a null text
// writes nothing.
void write_without_padding(FILE *out, const char *text);

// The delays one run may have the library carry out add up to at most
// this many milliseconds; the later ones take no time. No installed
// description asks for more than 5.3 seconds in all its strings together;
// a hostile one could ask for hours (a 4 KiB string holds 400 delays of
// 99 seconds, tabs sends its set_tab once a stop, and a capquery script
// asks as often as it likes).
constexpr long DELAY_BUDGET_MS = 10000;

// Makes the budget `ms` milliseconds from now on (DELAY_BUDGET_MS at
// start); the fuzz targets use 0, under which nothing waits.
void set_delay_budget(long ms);

// `text` as it may go to the library's output: itself when its delays fit
// in what is left of the budget, which they use up; else a copy in
// `storage` where each delay that no longer fits is "$<0>", no time. A delay marked '*'
// counts `affected_lines` times (once at least), as the library multiplies
// it. A null text stays null.
const char *within_delay_budget(const char *text, int affected_lines, std::string &storage);

}  // namespace qe

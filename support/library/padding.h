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

// Of a description's delays, the library carries out at most these; the
// rest take no time. A hostile description could ask for hours (a 4 KiB
// string holds 400 delays of 99 seconds, tabs sends its set_tab once a
// stop, a capquery script asks as often as it likes); no installed one
// asks for more than 5.3 seconds in all its strings together. The bounds
// hold for one request: a capquery request (each line of a script is one),
// a whole run of the other programs.
struct delay_limits {
    long string_ms;          // one string's delays together, however carried out
    long request_wait_ms;    // the waiting in one request
    long request_pad_bytes;  // the pad characters written in one request
};
constexpr delay_limits DELAY_LIMITS = {3000, 6000, 1L << 20};

// How the library carries out a delay, found by handing it delays under
// each setting and timing and counting what it writes: with no_pad_char it
// waits; else it writes pad characters and does not wait, ms * baud / 9000
// of them for a delay of ms milliseconds at `baud` bits a second (none at
// speed 0).
struct delay_form {
    bool waits;  // no_pad_char
    long baud;   // of the output speed
};

// The bits a second of a termios speed code (B9600 is 9600); 0 for B0 and
// for a code it does not know.
long speed_baud(unsigned speed_code);

// Starts a request: the whole of the limits is left for it.
void start_delay_request();

// Makes the limits `limits` from now on (DELAY_LIMITS at start) and starts
// a request; the fuzz targets use zeros, under which nothing waits.
void set_delay_limits(const delay_limits &limits);

// `text` as it may go to the library's output: itself when its delays fit
// in what is left of the string's and the request's bounds, which they
// use up; else a copy in `storage` where each delay that no longer fits is
// "$<0>", no time. A delay marked '*' counts `affected_lines` times (once
// at least), as the library multiplies it. A null text stays null.
const char *within_delay_budget(const char *text, int affected_lines, delay_form form,
                                std::string &storage);

}  // namespace qe

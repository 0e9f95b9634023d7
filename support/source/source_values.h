// Decoding of the values in terminfo source: numbers (decimal, octal with a
// leading 0, hexadecimal with 0x) and strings with their backslash and
// caret escapes. The decoders only decode: what they find to warn about,
// or the error that stops them, comes back as notes that the caller reports
// at the line each offset falls on.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "entry/entry_format.h"

namespace qe {

// Joins the lines of an entry's text. The source's own newlines end its
// lines, so in an entry's text this character always marks a join.
constexpr char SOURCE_JOIN = '\n';

// Numbers are stored as signed 32-bit values at most: MAX_NUMBER. A
// compiled entry holds at most MAX_ENTRY_SIZE bytes, its string offsets being
// 16-bit: no single string can be longer than this.
constexpr size_t MAX_STRING_LENGTH = MAX_OFFSET;

constexpr unsigned char STORED_NUL = 0x80;  // what \0 and NUL bytes become

enum class number_status : unsigned char {
    ok,
    malformed,     // no digits, a stray character, a digit out of its base
    out_of_range,  // over MAX_NUMBER
};

// Decodes the digits of a number value (all of them: the caller has found
// where the value ends).
number_status decode_number(const char *digits, size_t length, int *value);

// A warning about a value, or the error that stops its decoding.
struct value_note {
    size_t offset;  // in the text, for the line the note is about
    bool error;
    std::string message;
};

// Decodes the string value that starts at text[start], up to the next
// unescaped comma or the end of the text, appending its bytes to *value;
// joins between lines are dropped. *end is where the value stops (the comma
// or `size`). Warnings, and the error if any, are appended to *notes. False
// after an error (an octal escape over \377, a value over MAX_STRING_LENGTH
// bytes). A `quiet` decode only finds the end: no notes, and no errors.
bool decode_string(const char *text, size_t size, size_t start, bool quiet, std::string *value,
                   size_t *end, std::vector<value_note> *notes);

}  // namespace qe

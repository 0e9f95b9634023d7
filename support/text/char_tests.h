// The character tests the parsers share, each named by what it accepts.
// Inline and locale-free: they run for every byte of a source or a script,
// and the programs never leave the C locale anyway.
#pragma once

namespace qe {

// '0' to '9'.
inline bool is_decimal_digit(char c) { return c >= '0' && c <= '9'; }

// A space or a tab: what indents a line of terminfo source.
inline bool is_space_or_tab(char c) { return c == ' ' || c == '\t'; }

// White space as isspace has it in the C locale: space, tab, newline,
// vertical tab, form feed, carriage return.
inline bool is_white_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The letter in lower case as tolower has it in the C locale: 'A' to 'Z'
// become 'a' to 'z', every other byte stays.
inline char to_lower_ascii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace qe

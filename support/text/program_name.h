// Program names taken from argv[0], and the one rule by which two are compared.
#pragma once

#include <cstddef>

// The name in front of every message of the running program. Each program
// defines it and sets it from argv[0]; it is never freed.
extern const char *program_name;

// Sets program_name to the last component of argv[0], in visible form
// (shown_name). An empty argument vector (argc 0, as some systems allow)
// names no program: the name the program started with stays.
void take_program_name(int argc, char *const *argv);

// `name` as messages show it: itself, or a copy in visible form
// (visible_text.h) when it holds control characters, which must not reach
// the terminal; `fallback` when that copy cannot be made. Never freed.
const char *shown_name(const char *name, const char *fallback);

// Shortens length by 4 when the first `length` characters of name end in
// ".exe" in any letter case and at least one character stands before it.
void drop_exe_suffix(const char *name, size_t &length);

// True when name and reference are the same program name, one trailing ".exe"
// ignored on each side and everything else compared exactly.
bool same_program_name(const char *name, const char *reference);

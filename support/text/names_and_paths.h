// Small helpers over names, paths and memory that the programs share.
//
// Their names begin with "_qe_", which C++ reserves at global scope, so they
// live in namespace qe.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace qe {

// The last component of a path: the text after its last '/'. For argv[0]
// this is the program's name for the run; the result points into `path`.
const char *_qe_rootname(const char *path);
const char *_qe_basename(const char *path);

// The text before the first '|' of a names string, in a buffer that the next
// call overwrites. Names of any length are copied whole.
const char *_qe_first_name(const char *names);

// The fields of a names string but the last, the description; the only
// field when there is one.
std::vector<std::string> names_but_description(const std::string &names);

// Nonzero when `name` is one of the fields of `names` separated by any of
// the characters of `separators`.
int _qe_name_match(const char *names, const char *name, const char *separators);

bool _qe_is_abs_path(const char *path);
bool _qe_is_dir_path(const char *path);   // stat says directory
bool _qe_is_file_path(const char *path);  // stat says regular file

// realloc that never leaks: on failure the old block is released and null
// returned. A null block allocates.
void *_qe_doalloc(void *block, size_t size);

}  // namespace qe

// Test fixtures: terminfo source text compiled into a database directory by
// the project's own source reader and entry writer.
#pragma once

#include <string>

namespace testkit {

// Compiles every entry of `source` (use= resolved) into `directory`, one
// file per primary name under its first-character subdirectory, aliases as
// links. Returns false and fills *error when the source has errors.
bool compile_terminfo(const std::string &directory, const std::string &source,
                      std::string *error = nullptr);

}  // namespace testkit

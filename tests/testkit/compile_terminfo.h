// Test fixtures: terminfo source text compiled into a database directory by
// the project's own source reader and entry writer.
#pragma once

#include <string>

namespace testkit {

// Compiles every entry of `source` (use= resolved) into `directory`, one
// file per primary name under its first-character subdirectory, aliases as
// links. *error gets every diagnostic ("fixture:LINE: warning: ..." and
// "fixture:LINE: error: ..."), empty for a clean source. Returns false when
// there are errors: a fault in the text, a use= that cannot be resolved, a
// name given to two entries, an entry the writer refuses. Entries without
// faults are written all the same.
bool compile_terminfo(const std::string &directory, const std::string &source,
                      std::string *error = nullptr);

}  // namespace testkit

// Test helper: loads a description through the system library and compares
// it with one of our records, so tests can show that the library reads what
// our writer writes and that our reader reads what the library reads.
#pragma once

#include <string>
#include <vector>

#include "entry/termtype.h"

namespace testkit {

// Frees any loaded description, points TERMINFO at `directory` and loads
// `name` with the screen size taken from the description. False, with the
// reason in *error, when the library does not load it (it refuses generic
// types, those with the gn flag, for one).
bool load_from_database(const std::string &directory, const std::string &name, std::string *error);

// Compares the loaded description with `record`: the names string, every
// standard boolean, number and string by its capname, and the extended
// capabilities (the same names per type, the same values). One line per
// difference; empty when they agree. The library reads a cancelled value
// like an absent one, and so does the comparison.
std::vector<std::string> differences_from_loaded(const qe::termtype &record);

// The first few differences on one line each, and how many there were;
// empty for none.
std::string summary(const std::vector<std::string> &differences);

}  // namespace testkit

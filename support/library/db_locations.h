// Where the terminfo library looks for a description, and in what order.
//
// The rule below was taken from the library itself: a small program calling
// setupterm, traced (openat, stat, access) over a table of environments.
// tests/library_search_test.cc keeps that table and checks that the
// file the library opens on its own is the one this search finds.
//
//   1. TERMINFO, when set and not empty. A value that starts with "hex:" or
//      "b64:" is first read as an entry in itself (encoded_entry below),
//      used when it decodes and the name is one of its names; otherwise the
//      value is a location like any other.
//   2. HOME "/.terminfo", when HOME is set, even empty ("/.terminfo"). The
//      two are joined with one '/' as written ("/home/u/" gives
//      "/home/u//.terminfo").
//   3. The elements of TERMINFO_DIRS in order, when it is set and not
//      empty. An empty element (at the start, in the middle or at the end)
//      stands for the first location of the system list only.
//   4. The system list (a build setting; QE_SYSTEM_TERMINFO_DIRS).
//   Each location is searched once: a later copy of the same text is
//   dropped (a location written another way, "D/" for "D", is another).
//   A location that is no directory (missing, a regular file, a FIFO, a
//   device) is passed over, and the search goes on with the next.
//
// The file of a name in a location is LOCATION "/" c "/" NAME, c the first
// byte of the name ("D/.x" for ".x" is "D/./.x"). One that cannot be opened
// is passed over; so is one that opens but holds no entry the library can
// use (a directory, a truncated file), and the next location is tried.
//
// Names the library refuses outright, before any search: the empty name,
// "." and "..", a name holding a '/', and one longer than 512 bytes.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace qe {

// The longest name the library searches for.
constexpr size_t MAX_SEARCHED_NAME = 512;

// Whether the library searches for `name` at all.
bool searchable_name(const char *name);

// The locations of the rule above, from the environment of the moment, in
// order and each once. TERMINFO is among them as written, also when it
// holds an encoded entry.
std::vector<std::string> database_locations();

// LOCATION "/" c "/" NAME.
std::string entry_path(const std::string &location, const char *name);

// The entry held in TERMINFO's value itself ("hex:" then pairs of hex
// digits of either case, or "b64:" then padded base64), decoded into
// `bytes`; false when TERMINFO holds none, or does not decode.
bool encoded_entry(std::string &bytes);

// How a program names the encoded entry of TERMINFO in messages and in
// termlist -w: the value is only bytes, and can be long.
constexpr const char ENCODED_ENTRY_LABEL[] = "the entry held in TERMINFO";

// Starts an iteration over database_locations(); state and position belong
// to the caller.
void _qe_first_db(int *state, int *position);
// The next location, or null at the end. The string stays valid until
// _qe_last_db.
const char *_qe_next_db(int *state, int *position);
// Ends the iteration and releases what it held.
void _qe_last_db();

}  // namespace qe

// Sample terminfo entries for the hardening work: fixture source text that
// between them uses every part of the compiled format (legacy and 32-bit
// numbers, the extended section, cancelled values, aliases, use= chains,
// padding and parameters), and the entry files of the installed database.
// The malformed-database battery mutates them; the fuzz seed writer turns
// them into seeds.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace battery {

struct fixture_entry {
    const char *name;    // primary name, the file it compiles to
    const char *source;  // terminfo source text of the entry and what it uses
};

// Every fixture entry, each with the source it needs to compile alone.
const std::vector<fixture_entry> &fixture_entries();

// All the fixture source text in one piece.
const char *fixture_source();

// Compiles one fixture entry with our own source reader and writer and
// returns the bytes of its entry file; false with a message on failure.
bool compile_fixture(const fixture_entry &entry, std::string *bytes, std::string *error);

// The regular entry files of the installed database (the system locations,
// links left out), sorted by path.
std::vector<std::string> installed_entry_files();

// Reads at most `limit` bytes of a file; empty when it cannot be read.
std::string read_prefix(const std::string &path, size_t limit);

// One well-formed compiled entry to damage: its file name (the name to look
// it up by) and its bytes.
struct sample_entry {
    std::string name;
    std::string bytes;
};

// The fixture entries, then at most `installed_limit` entries of the
// installed database: those that exercise the most of the format (the
// 32-bit numbers, the extended section, an odd pad, absent extended
// values, cancelled ones) when present, the rest spread evenly over the
// database. Stops with an empty list when a fixture does not compile.
std::vector<sample_entry> sample_entries(size_t installed_limit, std::string *error);

}  // namespace battery

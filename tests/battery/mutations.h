// Malformed variants of a compiled terminfo entry, made deterministically
// from a well-formed one: each kind of damage a reader meets in files that
// were cut short, corrupted or written by a careless tool.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace battery {

enum class mutation_kind {
    truncated,     // cut at a length shorter than the file
    flipped,       // one byte XORed with a mask
    header_field,  // a header count or size set to an edge value
    marker,  // a boolean, number or string offset set to an absent, cancelled or illegal value
    string_offset,  // a string offset pointing at the table's end, past it, or into the middle of a
                    // string
    extended_header,   // a count or size of the extended section set to an edge value
    extended_trailer,  // bytes after the standard part: stray bytes, or an extended section too
                       // long for the file
    names,  // the names section without its NUL, with control characters, or over its limit
    hostile_string,  // a well-formed entry whose strings take parameters as strings, are huge, or
                     // name odd files
};

const char *kind_name(mutation_kind kind);

struct mutation {
    mutation_kind kind;
    std::string detail;  // what was changed, for messages
    std::string bytes;   // the damaged file
};

// Where the sections of a well-formed entry lie (all offsets absolute).
struct entry_layout {
    bool valid = false;
    bool wide_numbers = false;  // 32-bit-number format
    int names_size = 0, boolean_count = 0, number_count = 0, string_count = 0, table_size = 0;
    size_t booleans_at = 0, numbers_at = 0, offsets_at = 0, table_at = 0, standard_end = 0;
    bool extended = false;
    size_t extended_at = 0;  // the extended header
    int extended_header[5] = {};
};

entry_layout parse_layout(const std::string &bytes);

// Calls `visit` once for every variant of `original`, in a fixed order. The
// number of variants grows with the size of the entry: every truncation,
// three flips of every byte, and a few hundred targeted ones.
void for_each_mutation(const std::string &original,
                       const std::function<void(const mutation &)> &visit);

// Calls `visit` for every hostile-string variant of `original`: the entry
// read with our reader, one string of the programs' (set_tab, the margins,
// the reset strings, the files, ...) replaced, and written with our writer.
// Nothing when the entry does not read.
void for_each_hostile_variant(const std::string &original,
                              const std::function<void(const mutation &)> &visit);

}  // namespace battery

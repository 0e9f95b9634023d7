// Parsing of one entry of terminfo source text, once the source reader has
// joined its lines: the names field, then each capability field with its
// value and escapes. The syntax, and which faults are errors and which are
// warnings, are described at the top of source_reader.cc. Values are decoded
// by source_values.h; diagnostics go through source_diagnostics.h.
#pragma once

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "library/terminfo.h"
#include "source/source_diagnostics.h"
#include "source/source_records.h"
#include "source/source_values.h"
#include "text/name_set.h"

namespace qe {

struct line_start {
    size_t offset;  // in the entry's text
    int line;
};

// One entry's text: its lines joined by SOURCE_JOIN, and where each starts.
struct entry_text {
    std::string text;
    std::vector<line_start> lines;  // offsets increasing, the first 0

    int line_at(size_t offset) const;
};

// A standard capability's value, held until the entry is complete so that
// each array is allocated once, at its final size.
struct standard_value {
    cap_type type;
    int index;
    int number;  // booleans: 1 or BOOLEAN_CANCELLED; numbers: value or NUMBER_CANCELLED
    string_value str;
};

// What one read keeps from entry to entry: buffers, so that an entry costs
// few allocations, and the unknown names already warned about.
struct parse_scratch {
    std::vector<standard_value> values;
    std::vector<written_capability> written;
    std::set<std::string> unknown_reported;
    // The user-defined capabilities of the entry being parsed, by their
    // positions in its list, so that the check for a name given twice costs
    // the same however many the entry has.
    name_set extended;
};

// Parses one entry's text into *out (names, capabilities, use= references,
// source line), its diagnostics to `report`. False after an error: the entry
// is to be dropped.
bool parse_entry(const entry_text &text, source_entry *out, parse_scratch &scratch,
                 source_report &report);

}  // namespace qe

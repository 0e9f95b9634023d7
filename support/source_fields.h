// Parsing of one entry of terminfo source text, once the source reader has
// joined its lines: the names field, then each capability field with its
// value and escapes. The syntax, and which faults are errors and which are
// warnings, are described at the top of source_reader.cc. The parser reports
// through the source_* functions below, which the reader implements.
#pragma once

#include <bitset>
#include <cstddef>
#include <set>
#include <string>
#include <vector>

#include "source_reader.h"
#include "terminfo.h"

namespace qe {

// Joins the lines of an entry's text. The source's own newlines end its
// lines, so in an entry's text this character always marks a join.
constexpr char SOURCE_JOIN = '\n';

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

// Trace levels (bits 13 to 16 of _qe_tracing): what each adds.
constexpr int TRACE_ENTRIES = 1;       // each entry read, and a summary
constexpr int TRACE_CAPABILITIES = 2;  // each capability and use= reference
constexpr int TRACE_LINES = 3;         // each physical line

// The reports of the read in progress: counted, and written unless silenced.
void source_warning(int line, const std::string &message);
void source_error(int line, const std::string &message);
bool source_tracing(int level);
// Callers test source_tracing first, so that no message is built in vain.
void source_trace(int line, const std::string &message);

// Source text made safe to quote in a message: control characters in caret
// form, other bytes outside ASCII in octal, long texts cut short.
std::string quoted_source(const char *text, size_t length);
inline std::string quoted_source(const std::string &text) {
    return quoted_source(text.data(), text.size());
}

// A standard capability's value, held until the entry is complete so that
// each array is allocated once, at its final size.
struct standard_value {
    ti::cap_type type;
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
};

// Parses one entry's text into *out (names, capabilities, use= references,
// source line). False after an error: the entry is to be dropped.
bool parse_entry(const entry_text &text, source_entry *out, parse_scratch &scratch);

}  // namespace qe

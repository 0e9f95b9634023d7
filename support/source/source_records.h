// The records of one entry as the source reader reads it, shared by the
// reader (source_reader.h) and the field parser (source_fields.h).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "entry/termtype.h"

namespace qe {

struct use_reference {
    std::string name;  // as written after use=
    int line = 0;
    // How many entries of source_entry::written come before this reference:
    // what the entry writes before a use= overrides what the use brings in.
    size_t position = 0;
};

// A capability that the entry itself writes, in source order: a standard
// one by type and index, an extended one by its index in type.extended.
struct written_capability {
    bool extended = false;
    cap_type type = cap_type::boolean;  // of a standard one
    int index = 0;
};

// One entry as written in the source: use= references are recorded, not
// resolved.
//
// `type` holds only what the entry writes. Its standard arrays end after the
// last capability written (a source of many entries would otherwise hold
// hundreds of empty strings per entry): a missing element is absent. An
// extended cancel (`name@`) has no type in the source; it is stored as an
// extended boolean with the value BOOLEAN_CANCELLED.
struct source_entry {
    termtype type;
    std::vector<use_reference> uses;  // in source order
    std::vector<written_capability> written;
    int line = 0;  // where the entry starts
    source_entry *next = nullptr;
};

}  // namespace qe

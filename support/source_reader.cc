// Reader of terminfo source text.
//
// The text is a series of entries. An entry starts on a line whose first
// character is not a blank (space or tab) and goes on over the following
// lines that start with a blank; those continuation lines lose their leading
// blanks and are joined to the entry as they are, so a string value may run
// on over several lines. A line with '#' in its first column is a comment,
// anywhere; empty and blank lines are ignored. A trailing carriage return is
// dropped from every line.
//
// An entry is a list of fields, each ended by a comma. The first is the
// names field: names separated by '|', the last of two or more being the
// description. The others are capabilities:
//   name          boolean, set
//   name#value    number: decimal, octal (leading 0) or hexadecimal (0x)
//   name=value    string, up to the next unescaped comma
//   name@         cancel, of any type
//   use=other     include entry `other` (recorded, resolved elsewhere)
//   .name...      commented out: skipped whatever follows the name
// Names the library's tables know are standard capabilities and must be
// written with their own type: stored under another type they would make
// two capabilities of one name, so that is an error. Any other well-formed
// name is a user-defined (extended) capability whose type the syntax gives;
// such names are legitimate but may be misspelt standard ones, hence one
// warning per name and read rather than none or one per use.
//
// Errors drop the entry: the reader goes on at the next entry.
//   - names: an entry without names; an empty or malformed name (a blank, a
//     control character, a byte outside ASCII, '/', "." or ".."); a names
//     field over MAX_NAMES_LENGTH bytes; a NUL byte in the field;
//   - a capability written without a name, a malformed or overlong name;
//   - a standard capability written with the wrong type;
//   - a bad number (no digits, a stray character, a digit out of its base)
//     or one over MAX_NUMBER;
//   - an octal escape over \377; a string over MAX_STRING_LENGTH bytes;
//   - "use" not written as use=NAME;
//   - text outside any entry (continuation lines before the first entry;
//     reported once per run of such lines);
//   - a stream that cannot be read (what was read is still parsed).
// Warnings keep the entry and say what was made of the text:
//   - a missing separator (a line end or a blank between two fields, or no
//     comma after the last field): read as if the comma were there;
//   - an unknown capability name, once per name and read: stored as extended;
//   - a capability given twice in one entry: the first is kept;
//   - an unknown escape (the character is kept), an octal escape of fewer
//     than three digits (taken as written), a backslash or a caret with
//     nothing to act on (the backslash is dropped, the caret kept), a NUL byte
//     or a value-0 escape (stored as \200: compiled strings end at NUL);
//   - an empty description.
// Nothing is read past the end of the text, every loop advances, and use=
// references are only recorded, so no input can make the reader recurse.
//
// The entry's fields are parsed by source_fields.cc, their values decoded by
// source_values.cc; source_diagnostics.cc counts and writes the reports.
//
// Tracing: the level is (_qe_tracing >> 13) & 15. Each level adds to the one
// below, one "FILE:LINE: trace: ..." line per event on standard error:
//   1: each entry read, with its capability and use= counts, and a summary
//      line per read;
//   2: each capability stored, cancelled or skipped, and each use= reference;
//   3: each physical line, with its kind and length.
// Levels above 3 add nothing more.
#include "source_reader.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "source_diagnostics.h"
#include "source_fields.h"

namespace qe {

source_entry *_qe_head = nullptr;

namespace {

// The largest source a stream may hold. Whole databases are a few megabytes;
// the bound keeps /dev/zero or a runaway file from taking all memory.
constexpr size_t MAX_SOURCE_SIZE = size_t{256} << 20;

struct reader {
    int (*hook)(source_entry *) = nullptr;
    source_entry *tail = nullptr;
    int entries = 0;
};

bool is_blank(char c) {
    return c == ' ' || c == '\t';
}

void finish_entry(reader &r, entry_text &e, parse_scratch &scratch) {
    if (e.lines.empty()) return;
    auto *entry = new source_entry;
    entry->line = e.lines[0].line;
    bool ok = parse_entry(e, entry, scratch);
    e.text.clear();
    e.lines.clear();
    if (!ok) {
        delete entry;
        return;
    }
    ++r.entries;
    if (source_tracing(TRACE_ENTRIES))
        source_trace(entry->line, "entry '" + quoted_source(entry->type.names) + "': " +
                                      std::to_string(entry->written.size()) + " capabilities, " +
                                      std::to_string(entry->uses.size()) + " use=");
    if (r.hook != nullptr && r.hook(entry) == 0) {
        delete entry;
        return;
    }
    if (r.tail == nullptr) {
        _qe_head = entry;
    } else {
        r.tail->next = entry;
    }
    r.tail = entry;
}

int read_source(const char *text, size_t size, bool silent, int (*hook)(source_entry *)) {
    start_source_read(silent);
    reader r;
    r.hook = hook;
    for (source_entry *e = _qe_head; e != nullptr; e = e->next) r.tail = e;

    entry_text entry;
    parse_scratch scratch;
    bool outside_reported = false;  // in the current run of stray lines
    int line = 0;
    size_t pos = 0;
    while (pos < size) {
        ++line;
        const char *start = text + pos;
        const void *newline = std::memchr(start, '\n', size - pos);
        size_t length = newline != nullptr
                            ? static_cast<size_t>(static_cast<const char *>(newline) - start)
                            : size - pos;
        pos += length + (newline != nullptr ? 1 : 0);
        if (length > 0 && start[length - 1] == '\r') --length;

        size_t indent = 0;
        while (indent < length && is_blank(start[indent])) ++indent;
        const char *kind;
        if (indent == length) {
            kind = "blank";
        } else if (start[0] == '#') {
            kind = "comment";
        } else if (indent > 0) {
            if (!entry.lines.empty()) {
                kind = "continuation";
                entry.text += SOURCE_JOIN;
                entry.lines.push_back(line_start{entry.text.size(), line});
                entry.text.append(start + indent, length - indent);
            } else {
                kind = "outside any entry";
                if (!outside_reported) source_error(line, "text outside any entry");
                outside_reported = true;
            }
        } else {
            kind = "entry start";
            finish_entry(r, entry, scratch);
            outside_reported = false;
            entry.lines.push_back(line_start{0, line});
            entry.text.assign(start, length);
        }
        if (source_tracing(TRACE_LINES))
            source_trace(line, std::string(kind) + ", " + std::to_string(length) + " bytes");
    }
    finish_entry(r, entry, scratch);
    source_counts counts = last_read_counts();
    if (source_tracing(TRACE_ENTRIES)) {
        source_file_trace(std::to_string(r.entries) + " entries, " + std::to_string(counts.errors) +
                          " errors, " + std::to_string(counts.warnings) + " warnings");
    }
    finish_source_read();
    return counts.errors;
}

}  // namespace

int read_source_text(const char *text, size_t size) {
    return read_source(text, size, false, nullptr);
}

void _qe_read_entry_source(FILE *stream, char *, int, int silent, int (*hook)(source_entry *)) {
    if (stream == nullptr) {
        start_source_read(false);
        source_file_error("no file to read");
        finish_source_read();
        return;
    }
    std::string text;
    char chunk[65536];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, stream)) > 0) {
        if (got > MAX_SOURCE_SIZE - text.size()) {
            start_source_read(false);
            source_file_error("larger than " + std::to_string(MAX_SOURCE_SIZE >> 20) +
                              " MiB; not read");
            finish_source_read();
            return;
        }
        text.append(chunk, got);
    }
    bool failed = std::ferror(stream) != 0;
    int saved_errno = errno;
    read_source(text.data(), text.size(), silent != 0, hook);
    if (failed) source_file_error(std::string("read failed: ") + std::strerror(saved_errno));
}

void free_source_entries() {
    source_entry *entry = _qe_head;
    while (entry != nullptr) {
        source_entry *next = entry->next;
        delete entry;
        entry = next;
    }
    _qe_head = nullptr;
}

}  // namespace qe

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
//   - an entry whose text is over MAX_ENTRY_TEXT bytes;
//   - a stream that cannot be read (what was read is still parsed), a file
//     over MAX_SOURCE_SIZE bytes (not read), a stream that goes on past it
//     (read up to there).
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
#include "source/source_reader.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "text/counted.h"
#include "source/source_diagnostics.h"
#include "text/char_tests.h"
#include "source/source_fields.h"

namespace qe {

source_entry *_qe_head = nullptr;

namespace {

// What the stream reader asks for at a time.
constexpr size_t READ_CHUNK = 65536;

// What a line turns out to be, once its first byte that is not a blank is
// known (or its end, for a blank line).
enum class line_kind : unsigned char {
    undecided,
    blank,
    comment,
    continuation,
    outside,
    entry_start
};

const char *kind_word(line_kind kind) {
    switch (kind) {
        case line_kind::undecided:
        case line_kind::blank: return "blank";
        case line_kind::comment: return "comment";
        case line_kind::continuation: return "continuation";
        case line_kind::outside: return "outside any entry";
        case line_kind::entry_start: return "entry start";
    }
    return "?";
}

// The reader's state between pieces of text: the entry being gathered and
// the line being read. The text comes in pieces of any size (a whole text in
// memory, or the chunks of a stream); a line may span pieces, and only the
// entry's own text is kept.
struct reader {
    source_report report;
    entry_hook hook;
    source_entry *tail = nullptr;
    int entries = 0;

    entry_text entry;  // the entry gathered so far: no lines when none
    bool entry_too_long = false;
    parse_scratch scratch;
    bool outside_reported = false;  // in the current run of stray lines

    int line = 0;  // of the line being read
    size_t line_length = 0;
    line_kind kind = line_kind::undecided;
    bool pending_cr = false;  // a carriage return that may end the line
};

void finish_entry(reader &r) {
    entry_text &e = r.entry;
    if (e.lines.empty()) return;
    const bool too_long = r.entry_too_long;
    r.entry_too_long = false;
    if (too_long) {
        source_error(
            r.report, e.lines[0].line,
            "entry too large (over " + std::to_string(MAX_ENTRY_TEXT >> 20) + " MiB); skipped");
        e.text.clear();
        e.lines.clear();
        return;
    }
    auto *entry = new source_entry;
    entry->line = e.lines[0].line;
    bool ok = parse_entry(e, entry, r.scratch, r.report);
    e.text.clear();
    e.lines.clear();
    if (!ok) {
        delete entry;
        return;
    }
    ++r.entries;
    if (source_tracing(TRACE_ENTRIES))
        source_trace(r.report, entry->line,
                     "entry '" + quoted_source(entry->type.names) +
                         "': " + counted(entry->written.size(), "capability", "capabilities") +
                         ", " + std::to_string(entry->uses.size()) + " use=");
    if (r.hook.call != nullptr && r.hook.call(entry, r.hook.context) == 0) {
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

// Adds bytes of the current line to the entry's text, up to its bound; the
// record of where each line starts counts towards it too.
void append_to_entry(reader &r, const char *bytes, size_t length) {
    if (r.entry_too_long) return;
    const size_t held = r.entry.text.size() + r.entry.lines.size() * sizeof(line_start);
    if (held > MAX_ENTRY_TEXT || length > MAX_ENTRY_TEXT - held) {
        r.entry_too_long = true;
        std::string().swap(r.entry.text);
        r.entry.lines.resize(1);  // where it starts, for the message
        return;
    }
    r.entry.text.append(bytes, length);
}

// Bytes of the current line, its end not among them (a carriage return
// that ends the line is dropped before they come).
void take_line_bytes(reader &r, const char *bytes, size_t length) {
    if (length == 0) return;
    const size_t at = r.line_length;
    r.line_length += length;
    size_t skip = 0;
    if (r.kind == line_kind::undecided) {
        // Leading blanks; the first other byte says what the line is.
        while (skip < length && is_space_or_tab(bytes[skip])) ++skip;
        if (skip == length) return;
        if (at == 0 && skip == 0) {
            if (bytes[0] == '#') {
                r.kind = line_kind::comment;
            } else {
                r.kind = line_kind::entry_start;
                finish_entry(r);
                r.outside_reported = false;
                r.entry.lines.push_back(line_start{0, r.line});
            }
        } else if (!r.entry.lines.empty()) {
            r.kind = line_kind::continuation;
            append_to_entry(r, &SOURCE_JOIN, 1);
            if (!r.entry_too_long) r.entry.lines.push_back(line_start{r.entry.text.size(), r.line});
        } else {
            r.kind = line_kind::outside;
            if (!r.outside_reported) source_error(r.report, r.line, "text outside any entry");
            r.outside_reported = true;
        }
    }
    if (r.kind == line_kind::entry_start || r.kind == line_kind::continuation)
        append_to_entry(r, bytes + skip, length - skip);
}

void end_line(reader &r) {
    if (source_tracing(TRACE_LINES))
        source_trace(
            r.report, r.line,
            std::string(kind_word(r.kind)) + ", " + std::to_string(r.line_length) + " bytes");
    r.kind = line_kind::undecided;
    r.line_length = 0;
}

// Takes the next piece of the text.
void take_text(reader &r, const char *text, size_t size) {
    size_t pos = 0;
    while (pos < size) {
        if (r.line_length == 0 && r.kind == line_kind::undecided && !r.pending_cr) ++r.line;
        const char *start = text + pos;
        const void *newline = std::memchr(start, '\n', size - pos);
        size_t length = newline != nullptr
                            ? static_cast<size_t>(static_cast<const char *>(newline) - start)
                            : size - pos;
        pos += length + (newline != nullptr ? 1 : 0);
        // A carriage return held back from the last piece: the line goes on.
        if (r.pending_cr && (length > 0 || newline == nullptr)) take_line_bytes(r, "\r", 1);
        r.pending_cr = false;
        if (length > 0 && start[length - 1] == '\r') {
            --length;
            r.pending_cr = newline == nullptr;  // the line may go on in the next piece
        }
        take_line_bytes(r, start, length);
        if (newline != nullptr) end_line(r);
    }
}

// After the last piece.
void finish_text(reader &r) {
    r.pending_cr = false;  // a carriage return at the very end ends the line
    if (r.line_length > 0 || r.kind != line_kind::undecided) end_line(r);
    finish_entry(r);
    if (source_tracing(TRACE_ENTRIES)) {
        const source_counts &counts = r.report.counts;
        source_file_trace(r.report, counted(r.entries, "entry", "entries") + ", " +
                                        counted(counts.errors, "error", "errors") + ", " +
                                        counted(counts.warnings, "warning", "warnings"));
    }
}

void start_text(reader &r, const char *name, bool silent, entry_hook hook, diagnostic_sink sink) {
    r.report.file_name = name;
    r.report.sink = sink;
    r.report.silent = silent;
    r.hook = hook;
    for (source_entry *e = _qe_head; e != nullptr; e = e->next) r.tail = e;
}

// A read that fails before its text: the one error, not silenced.
source_counts refused_read(const char *name, diagnostic_sink sink, const std::string &message) {
    source_report report;
    report.file_name = name;
    report.sink = sink;
    source_file_error(report, message);
    return report.counts;
}

// The library's calling convention keeps the file name, and the counts of
// the last read, between calls.
char *set_source_name = nullptr;  // from _qe_set_source, owned
source_counts last_counts;

// The plain hook of the library's convention, called through entry_hook.
int call_plain_hook(source_entry *entry, void *hook) {
    return (*static_cast<int (**)(source_entry *)>(hook))(entry);
}

}  // namespace

source_counts read_source_text(const char *name, const char *text, size_t size,
                               diagnostic_sink sink) {
    reader r;
    start_text(r, name, false, entry_hook{}, sink);
    take_text(r, text, size);
    finish_text(r);
    return r.report.counts;
}

source_counts read_source_stream(const char *name, FILE *stream, size_t limit, bool silent,
                                 entry_hook hook, diagnostic_sink sink) {
    if (stream == nullptr) return refused_read(name, sink, "no file to read");
    auto too_large = [limit] {
        return "larger than " + std::to_string(limit >> 20) + " MiB; not read";
    };
    auto cut_short = [limit] {
        return "larger than " + std::to_string(limit >> 20) + " MiB; the rest is not read";
    };
    // A file that says it is too large is refused before anything is read.
    struct stat info;
    if (fstat(fileno(stream), &info) == 0 && S_ISREG(info.st_mode) &&
        static_cast<unsigned long long>(info.st_size) > limit) {
        return refused_read(name, sink, too_large());
    }
    reader r;
    start_text(r, name, silent, hook, sink);
    std::vector<char> chunk(READ_CHUNK);
    size_t total = 0;
    size_t got;
    bool over = false;
    while ((got = std::fread(chunk.data(), 1, chunk.size(), stream)) > 0) {
        if (got > limit - total) {
            // Growing past the bound (a device, a pipe, a file that grew):
            // read up to the bound, and the entry then in progress is dropped.
            take_text(r, chunk.data(), limit - total);
            over = true;
            break;
        }
        total += got;
        take_text(r, chunk.data(), got);
    }
    bool failed = !over && std::ferror(stream) != 0;
    int saved_errno = errno;
    if (over) {
        r.entry.text.clear();
        r.entry.lines.clear();
        r.entry_too_long = false;
    }
    finish_text(r);
    // After the summary line: the counts of the read include these.
    if (over) source_file_error(r.report, cut_short());
    if (failed)
        source_file_error(r.report, std::string("read failed: ") + std::strerror(saved_errno));
    return r.report.counts;
}

void _qe_set_source(const char *name) {
    std::free(set_source_name);
    set_source_name = name != nullptr ? strdup(name) : nullptr;
}

const char *current_source() { return set_source_name; }

void _qe_read_entry_source(FILE *stream, char *, int, int silent, int (*hook)(source_entry *)) {
    const entry_hook plain{hook != nullptr ? call_plain_hook : nullptr, &hook};
    last_counts = read_source_stream(set_source_name, stream, MAX_SOURCE_SIZE, silent != 0, plain,
                                     diagnostic_sink{});
}

source_counts last_read_counts() { return last_counts; }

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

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
// Tracing: the level is (_qe_tracing >> 13) & 15. Each level adds to the one
// below, one "FILE:LINE: trace: ..." line per event on standard error:
//   1: each entry read, with its capability and use= counts, and a summary
//      line per read;
//   2: each capability stored, cancelled or skipped, and each use= reference;
//   3: each physical line, with its kind and length.
// Levels above 3 add nothing more.
#include "source_reader.h"

#include <bitset>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <set>

#include "cap_lookup.h"
#include "entry_reader.h"

namespace qe {

source_entry *_qe_head = nullptr;
unsigned _qe_tracing = 0;

namespace {

// What the compiled names field can hold, less its NUL.
constexpr size_t MAX_NAMES_LENGTH = MAX_NAMES_SIZE - 1;
// Standard names have at most 8 characters; user-defined ones are short too.
constexpr size_t MAX_CAPNAME_LENGTH = 32;
// A compiled entry holds at most 32768 bytes, its string offsets being
// 16-bit: no single string can be longer.
constexpr size_t MAX_STRING_LENGTH = 32767;
// Numbers are stored as signed 32-bit values at most.
constexpr long long MAX_NUMBER = 0x7fffffff;
// The longest piece of source text quoted in a message.
constexpr size_t MAX_QUOTED = 40;

constexpr unsigned TRACE_SHIFT = 13;
constexpr unsigned TRACE_MASK = 0xF;
constexpr int TRACE_ENTRIES = 1;
constexpr int TRACE_CAPABILITIES = 2;
constexpr int TRACE_LINES = 3;

constexpr unsigned char ESCAPE = 0x1B;
constexpr unsigned char STORED_NUL = 0x80;  // what \0 and NUL bytes become

char *source_name = nullptr;  // from _qe_set_source, owned
diagnostic_sink current_sink = nullptr;
void *sink_context = nullptr;
source_counts counts;

const char *file_name() { return source_name != nullptr ? source_name : "-"; }

int trace_level() { return static_cast<int>((_qe_tracing >> TRACE_SHIFT) & TRACE_MASK); }

void emit(const std::string &line) {
    if (current_sink != nullptr) {
        current_sink(line.data(), line.size(), sink_context);
    } else {
        std::fwrite(line.data(), 1, line.size(), stderr);
    }
}

// Text from the source, made safe to print: control characters in caret
// form, other bytes outside ASCII in octal, long texts cut short.
std::string quoted(const char *text, size_t length) {
    std::string out;
    size_t shown = length < MAX_QUOTED ? length : MAX_QUOTED;
    for (size_t i = 0; i < shown; ++i) {
        auto c = static_cast<unsigned char>(text[i]);
        if (c == 0x7F) {
            out += "^?";
        } else if (c < 0x20) {
            out += '^';
            out += static_cast<char>(c + '@');
        } else if (c >= 0x80) {
            char octal[8];
            std::snprintf(octal, sizeof octal, "\\%03o", c);
            out += octal;
        } else {
            out += static_cast<char>(c);
        }
    }
    if (shown < length) out += "...";
    return out;
}

std::string quoted(const std::string &text) { return quoted(text.data(), text.size()); }

struct reader {
    bool silent = false;
    int (*hook)(source_entry *) = nullptr;
    source_entry *tail = nullptr;
    std::set<std::string> unknown_reported;  // unknown names warned about in this read
    int entries = 0;
};

void report(reader &r, int line, const char *kind, const std::string &message) {
    bool is_error = kind[0] == 'e';
    if (is_error) {
        ++counts.errors;
    } else {
        ++counts.warnings;
        if (r.silent) return;
    }
    emit(std::string(file_name()) + ":" + std::to_string(line) + ": " + kind + ": " + message + "\n");
}

void error(reader &r, int line, const std::string &message) { report(r, line, "error", message); }
void warning(reader &r, int line, const std::string &message) { report(r, line, "warning", message); }

bool tracing(int level) { return trace_level() >= level; }

// Callers test `tracing` first, so that no message is built in vain.
void trace(int line, const std::string &message) {
    emit(std::string(file_name()) + ":" + std::to_string(line) + ": trace: " + message + "\n");
}

// One entry's text: its lines joined with a '\n' between them (the source's
// own newlines end lines, so a '\n' here always marks a join), and where
// each line starts.
struct line_start {
    size_t offset;  // in text
    int line;
};

struct entry_text {
    std::string text;
    std::vector<line_start> lines;  // offsets increasing, the first 0

    int line_at(size_t offset) const {
        size_t low = 0, high = lines.size();  // the last start <= offset
        while (high - low > 1) {
            size_t mid = (low + high) / 2;
            if (lines[mid].offset <= offset) low = mid; else high = mid;
        }
        return lines[low].line;
    }
};

constexpr char JOIN = '\n';

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// --- The names field -------------------------------------------------------

bool valid_terminal_name(const std::string &name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (char ch : name) {
        auto c = static_cast<unsigned char>(ch);
        if (c <= 0x20 || c >= 0x7F || c == '/') return false;
    }
    return true;
}

bool check_names(reader &r, int line, const std::string &names) {
    if (names.empty()) {
        error(r, line, "entry without names");
        return false;
    }
    if (names.size() > MAX_NAMES_LENGTH) {
        error(r, line, "names field too long (" + std::to_string(names.size()) + " bytes, at most " +
                           std::to_string(MAX_NAMES_LENGTH) + "): '" + quoted(names) + "'");
        return false;
    }
    if (names.find('\0') != std::string::npos) {
        error(r, line, "NUL byte in the names field '" + quoted(names) + "'");
        return false;
    }
    // Every field but the last of two or more is a name; the last describes.
    size_t start = 0;
    for (;;) {
        size_t bar = names.find('|', start);
        if (bar == std::string::npos) {
            std::string last = names.substr(start);
            if (start == 0) {
                if (!valid_terminal_name(last)) {
                    error(r, line, "malformed name '" + quoted(last) + "'");
                    return false;
                }
            } else if (last.empty()) {
                warning(r, line, "empty description in '" + quoted(names) + "'");
            }
            return true;
        }
        std::string name = names.substr(start, bar - start);
        if (name.empty()) {
            error(r, line, "empty name in '" + quoted(names) + "'");
            return false;
        }
        if (!valid_terminal_name(name)) {
            error(r, line, "malformed name '" + quoted(name) + "'");
            return false;
        }
        start = bar + 1;
    }
}

// --- Capability fields -----------------------------------------------------

const char *type_word(ti::cap_type type) {
    switch (type) {
        case ti::cap_type::boolean: return "boolean";
        case ti::cap_type::number: return "number";
        case ti::cap_type::string: return "string";
    }
    return "?";
}

const char *type_word(ext_type type) {
    switch (type) {
        case ext_type::boolean: return "boolean";
        case ext_type::number: return "number";
        case ext_type::string: return "string";
    }
    return "?";
}

// Printable ASCII but the blank and the characters the syntax gives a meaning.
bool valid_capability_char(unsigned char c) {
    switch (c) {
        case ',': case '=': case '#': case '@': case '\\': case '^': case '|': return false;
        default: return c > 0x20 && c < 0x7F;
    }
}

// Ends a capability name: a separator, a type character, a blank or a join.
bool ends_capability_name(char c) {
    return c == ',' || c == '=' || c == '#' || c == '@' || c == JOIN || is_blank(c);
}

// Characters that a string value copies as they are.
bool plain_string_char(char c) { return c != ',' && c != '\\' && c != '^' && c != '\0' && c != JOIN; }

// A standard capability's value, held until the entry is complete so that
// each array is allocated once, at its final size.
struct standard_value {
    ti::cap_type type;
    int index;
    int number;  // booleans: 1 or BOOLEAN_CANCELLED; numbers: value or NUMBER_CANCELLED
    string_value str;
};

// Buffers kept from one entry to the next, so that an entry costs few
// allocations.
struct parse_scratch {
    std::vector<standard_value> values;
    std::vector<written_capability> written;
};

class entry_parser {
public:
    entry_parser(reader &r, const entry_text &e, source_entry *out, parse_scratch &scratch)
        : r_(r), e_(e), t_(e.text.data()), n_(e.text.size()), out_(out), values_(scratch.values),
          written_(scratch.written) {
        values_.clear();
        written_.clear();
    }

    bool parse();

private:
    bool parse_names();
    bool parse_field();
    void finish_field();
    bool parse_number(size_t start, const std::string &name, int *value);
    bool parse_string(size_t start, bool quiet, std::string *value);
    void skip_field_rest();
    void store_standard(capability_id id, const std::string &name, bool cancel, int number, std::string *text,
                        int line);
    void store_extended(const std::string &name, char syntax, int number, std::string *text, int line);
    void build_arrays();

    int line_at(size_t offset) const { return e_.line_at(offset); }

    reader &r_;
    const entry_text &e_;
    const char *t_;
    size_t n_;
    size_t pos_ = 0;
    source_entry *out_;
    std::vector<standard_value> &values_;
    std::vector<written_capability> &written_;  // moved to the entry at the end
    std::bitset<STANDARD_BOOLEANS + STANDARD_NUMBERS + STANDARD_STRINGS> seen_;  // by table_position
};

bool entry_parser::parse() {
    if (!parse_names()) return false;
    while (pos_ < n_) {
        if (!parse_field()) return false;
    }
    build_arrays();
    return true;
}

bool entry_parser::parse_names() {
    // The names field ends at the first comma of the entry's first line.
    const void *join = std::memchr(t_, JOIN, n_);
    size_t first_line_end = join != nullptr ? static_cast<size_t>(static_cast<const char *>(join) - t_) : n_;
    const void *comma = std::memchr(t_, ',', first_line_end);
    size_t end = comma != nullptr ? static_cast<size_t>(static_cast<const char *>(comma) - t_) : first_line_end;
    size_t trimmed = end;
    while (trimmed > 0 && is_blank(t_[trimmed - 1])) --trimmed;
    std::string names(t_, trimmed);
    int line = line_at(0);
    if (!check_names(r_, line, names)) return false;
    out_->type.names = std::move(names);
    pos_ = end;
    if (end < n_ && t_[end] == ',') {
        ++pos_;
    } else {
        warning(r_, line, "missing separator after the names '" + quoted(out_->type.names) + "'");
    }
    return true;
}

// After a field's value: a comma, or a warning and the next field at once.
void entry_parser::finish_field() {
    while (pos_ < n_ && is_blank(t_[pos_])) ++pos_;
    if (pos_ >= n_) {
        warning(r_, line_at(n_ == 0 ? 0 : n_ - 1), "missing separator at the end of the entry");
        return;
    }
    if (t_[pos_] == ',') {
        ++pos_;
        return;
    }
    if (t_[pos_] == JOIN) {
        warning(r_, line_at(pos_), "missing separator at the end of the line");
        return;
    }
    size_t end = pos_;
    while (end < n_ && t_[end] != ',' && t_[end] != JOIN) ++end;
    warning(r_, line_at(pos_), "missing separator before '" + quoted(t_ + pos_, end - pos_) + "'");
}

// Skips a value that is not read: up to the next comma or line end.
void entry_parser::skip_field_rest() {
    while (pos_ < n_ && t_[pos_] != ',' && t_[pos_] != JOIN) ++pos_;
}

bool entry_parser::parse_field() {
    while (pos_ < n_ && (is_blank(t_[pos_]) || t_[pos_] == JOIN)) ++pos_;
    if (pos_ >= n_) return true;
    if (t_[pos_] == ',') {  // an empty field
        ++pos_;
        return true;
    }
    size_t start = pos_;
    int line = line_at(start);
    size_t end = start;
    while (end < n_ && !ends_capability_name(t_[end])) ++end;
    std::string name(t_ + start, end - start);
    char syntax = end < n_ ? t_[end] : ',';
    if (syntax != '=' && syntax != '#' && syntax != '@') syntax = ',';
    pos_ = end;
    if (syntax != ',') ++pos_;

    if (name.empty()) {
        error(r_, line, std::string("capability without a name before '") + syntax + "'");
        return false;
    }
    if (name[0] == '.') {  // commented out
        if (syntax == '=') {
            std::string ignored;
            parse_string(pos_, true, &ignored);
        } else if (syntax == '#') {
            skip_field_rest();
        }
        if (tracing(TRACE_CAPABILITIES)) trace(line, "skipped " + quoted(name));
        finish_field();
        return true;
    }
    if (name.size() > MAX_CAPNAME_LENGTH) {
        error(r_, line, "capability name too long: '" + quoted(name) + "'");
        return false;
    }
    for (char c : name) {
        if (!valid_capability_char(static_cast<unsigned char>(c))) {
            error(r_, line, "malformed capability name '" + quoted(name) + "'");
            return false;
        }
    }
    if (name == "use") {
        if (syntax != '=') {
            error(r_, line, "use must be written use=NAME");
            return false;
        }
        size_t value_start = pos_;
        while (pos_ < n_ && t_[pos_] != ',' && t_[pos_] != JOIN && !is_blank(t_[pos_])) ++pos_;
        if (pos_ == value_start) {
            error(r_, line, "use= without a name");
            return false;
        }
        use_reference use;
        use.name.assign(t_ + value_start, pos_ - value_start);
        use.line = line;
        use.position = written_.size();
        if (tracing(TRACE_CAPABILITIES)) trace(line, "use=" + quoted(use.name));
        out_->uses.push_back(std::move(use));
        finish_field();
        return true;
    }

    capability_id id;
    bool standard = find_capability(name.c_str(), &id);
    if (standard && syntax != '@') {
        ti::cap_type written = syntax == '#'   ? ti::cap_type::number
                               : syntax == '=' ? ti::cap_type::string
                                               : ti::cap_type::boolean;
        if (written != id.type) {
            error(r_, line, "capability '" + name + "' is a " + type_word(id.type) + ", not a " +
                                type_word(written));
            return false;
        }
    }
    int number = 0;
    std::string text;
    if (syntax == '#') {
        if (!parse_number(pos_, name, &number)) return false;
    } else if (syntax == '=') {
        if (!parse_string(pos_, false, &text)) return false;
    }
    if (standard) {
        store_standard(id, name, syntax == '@', number, &text, line);
    } else {
        if (r_.unknown_reported.insert(name).second) {
            warning(r_, line, "unknown capability '" + name + "', stored as extended");
        }
        store_extended(name, syntax, number, &text, line);
    }
    finish_field();
    return true;
}

bool entry_parser::parse_number(size_t start, const std::string &name, int *value) {
    size_t end = start;
    while (end < n_ && t_[end] != ',' && t_[end] != JOIN && !is_blank(t_[end])) ++end;
    std::string digits(t_ + start, end - start);
    pos_ = end;
    int line = line_at(start);
    int base = 10;
    size_t first = 0;
    if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
        base = 16;
        first = 2;
    } else if (digits.size() > 1 && digits[0] == '0') {
        base = 8;
        first = 1;
    }
    long long result = 0;
    bool ok = !digits.empty();
    for (size_t i = first; ok && i < digits.size(); ++i) {
        char c = digits[i];
        int digit = c >= '0' && c <= '9'   ? c - '0'
                    : c >= 'a' && c <= 'f' ? c - 'a' + 10
                    : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                           : 99;
        if (digit >= base) {
            ok = false;
            break;
        }
        result = result * base + digit;
        if (result > MAX_NUMBER) {
            error(r_, line, "number out of range in " + name + "#" + quoted(digits) + " (at most " +
                                std::to_string(MAX_NUMBER) + ")");
            return false;
        }
    }
    if (!ok) {
        error(r_, line, "bad number in " + name + "#" + quoted(digits));
        return false;
    }
    *value = static_cast<int>(result);
    return true;
}

// Reads a string value from `start` to the next unescaped comma (left for
// finish_field) or the end of the entry; joins between lines are dropped.
// `quiet` only finds the end, without diagnostics.
bool entry_parser::parse_string(size_t start, bool quiet, std::string *value) {
    size_t p = start;
    auto warn = [&](size_t at, const std::string &message) {
        if (!quiet) warning(r_, line_at(at), message);
    };
    while (p < n_ && t_[p] != ',') {
        if (value->size() > MAX_STRING_LENGTH) {
            if (!quiet) {
                error(r_, line_at(start), "string value too long (over " + std::to_string(MAX_STRING_LENGTH) +
                                              " bytes)");
                return false;
            }
            value->clear();
        }
        size_t run = p;
        while (run < n_ && plain_string_char(t_[run])) ++run;
        if (run > p) {
            value->append(t_ + p, run - p);
            p = run;
            continue;
        }
        auto c = static_cast<unsigned char>(t_[p]);
        if (c == static_cast<unsigned char>(JOIN)) {
            ++p;
            continue;
        }
        if (c == 0) {
            warn(p, "NUL byte in a string, stored as \\200");
            *value += static_cast<char>(STORED_NUL);
            ++p;
            continue;
        }
        if (c == '^') {
            if (p + 1 >= n_ || t_[p + 1] == ',' || t_[p + 1] == JOIN) {
                warn(p, "caret at the end of a string, kept as '^'");
                *value += '^';
                ++p;
                continue;
            }
            auto d = static_cast<unsigned char>(t_[p + 1]);
            if (d == '?') {
                *value += static_cast<char>(0x7F);
            } else if (d > 0x20 && d < 0x7F) {
                int control = d & 0x1F;
                if (control == 0) warn(p, "^" + quoted(t_ + p + 1, 1) + " is NUL, stored as \\200");
                *value += static_cast<char>(control == 0 ? STORED_NUL : control);
            } else {
                warn(p, "bad caret escape '^" + quoted(t_ + p + 1, 1) + "', kept as '^'");
                *value += '^';
                ++p;
                continue;
            }
            p += 2;
            continue;
        }
        // A backslash.
        if (p + 1 >= n_ || t_[p + 1] == JOIN) {
            warn(p, "backslash at the end of a string, dropped");
            ++p;
            continue;
        }
        auto d = static_cast<unsigned char>(t_[p + 1]);
        p += 2;
        switch (d) {
            case 'E': case 'e': *value += static_cast<char>(ESCAPE); continue;
            case 'n': case 'l': *value += '\n'; continue;
            case 'r': *value += '\r'; continue;
            case 't': *value += '\t'; continue;
            case 'b': *value += '\b'; continue;
            case 'f': *value += '\f'; continue;
            case 's': *value += ' '; continue;
            case '^': case '\\': case ',': case ':': *value += static_cast<char>(d); continue;
            default: break;
        }
        if (d >= '0' && d <= '7') {
            size_t digits_start = p - 1;
            int octal = d - '0';
            int digits = 1;
            while (digits < 3 && p < n_ && t_[p] >= '0' && t_[p] <= '7') {
                octal = octal * 8 + (t_[p] - '0');
                ++digits;
                ++p;
            }
            std::string written = "\\" + std::string(t_ + digits_start, static_cast<size_t>(digits));
            if (octal > 0xFF) {
                if (quiet) continue;
                error(r_, line_at(digits_start), "octal escape " + written + " out of range");
                return false;
            }
            if (digits < 3 && !(digits == 1 && octal == 0)) {
                warn(digits_start, "octal escape " + written + " has fewer than three digits");
            }
            *value += static_cast<char>(octal == 0 ? STORED_NUL : octal);
            continue;
        }
        if (d == 0) {
            warn(p - 2, "NUL byte in a string, stored as \\200");
        } else {
            warn(p - 2, "unknown escape '\\" + quoted(t_ + p - 1, 1) + "', kept as '" + quoted(t_ + p - 1, 1) + "'");
        }
        *value += static_cast<char>(d == 0 ? STORED_NUL : d);
    }
    if (!quiet && value->size() > MAX_STRING_LENGTH) {
        error(r_, line_at(start), "string value too long (over " + std::to_string(MAX_STRING_LENGTH) + " bytes)");
        return false;
    }
    pos_ = p;
    return true;
}

size_t table_position(capability_id id) {
    switch (id.type) {
        case ti::cap_type::boolean: return static_cast<size_t>(id.index);
        case ti::cap_type::number: return static_cast<size_t>(STANDARD_BOOLEANS + id.index);
        case ti::cap_type::string: break;
    }
    return static_cast<size_t>(STANDARD_BOOLEANS + STANDARD_NUMBERS + id.index);
}

// Keeps a standard capability, unless the entry already has it.
void entry_parser::store_standard(capability_id id, const std::string &name, bool cancel, int number,
                                  std::string *text, int line) {
    size_t position = table_position(id);
    if (seen_[position]) {
        warning(r_, line, "capability '" + name + "' given twice, the first is kept");
        return;
    }
    seen_[position] = true;
    standard_value v{id.type, id.index, 0, string_value{}};
    switch (id.type) {
        case ti::cap_type::boolean: v.number = cancel ? BOOLEAN_CANCELLED : 1; break;
        case ti::cap_type::number: v.number = cancel ? NUMBER_CANCELLED : number; break;
        case ti::cap_type::string:
            v.str.state = cancel ? value_state::cancelled : value_state::present;
            v.str.text = std::move(*text);
            break;
    }
    values_.push_back(std::move(v));
    written_kind kind = id.type == ti::cap_type::boolean  ? written_kind::boolean
                        : id.type == ti::cap_type::number ? written_kind::number
                                                          : written_kind::string;
    written_.push_back(written_capability{kind, id.index});
    if (tracing(TRACE_CAPABILITIES)) trace(line, std::string(cancel ? "cancelled " : "") + type_word(id.type) + " " + name);
}

// Keeps an extended capability, unless the entry already has one of that name.
void entry_parser::store_extended(const std::string &name, char syntax, int number, std::string *text, int line) {
    termtype &type = out_->type;
    for (const ext_capability &cap : type.extended) {
        if (cap.name == name) {
            warning(r_, line, "capability '" + name + "' given twice, the first is kept");
            return;
        }
    }
    ext_capability cap;
    cap.name = name;
    bool cancel = syntax == '@';
    if (cancel) {
        cap.type = ext_type::boolean;
        cap.number = BOOLEAN_CANCELLED;
    } else if (syntax == '#') {
        cap.type = ext_type::number;
        cap.number = number;
    } else if (syntax == '=') {
        cap.type = ext_type::string;
        cap.str.state = value_state::present;
        cap.str.text = std::move(*text);
    } else {
        cap.type = ext_type::boolean;
        cap.number = 1;
    }
    if (tracing(TRACE_CAPABILITIES)) {
        trace(line, cancel ? "cancelled extended " + name : std::string("extended ") + type_word(cap.type) + " " + name);
    }
    type.extended.push_back(std::move(cap));
    written_.push_back(written_capability{written_kind::extended, static_cast<int>(type.extended.size() - 1)});
}

// Each standard array ends after the last capability of its type written.
void entry_parser::build_arrays() {
    size_t booleans = 0, numbers = 0, strings = 0;
    for (const standard_value &v : values_) {
        auto end = static_cast<size_t>(v.index) + 1;
        switch (v.type) {
            case ti::cap_type::boolean: booleans = end > booleans ? end : booleans; break;
            case ti::cap_type::number: numbers = end > numbers ? end : numbers; break;
            case ti::cap_type::string: strings = end > strings ? end : strings; break;
        }
    }
    termtype &type = out_->type;
    type.booleans.assign(booleans, BOOLEAN_ABSENT);
    type.numbers.assign(numbers, NUMBER_ABSENT);
    type.strings.resize(strings);
    for (standard_value &v : values_) {
        auto i = static_cast<size_t>(v.index);
        switch (v.type) {
            case ti::cap_type::boolean: type.booleans[i] = static_cast<signed char>(v.number); break;
            case ti::cap_type::number: type.numbers[i] = v.number; break;
            case ti::cap_type::string: type.strings[i] = std::move(v.str); break;
        }
    }
    out_->written.assign(written_.begin(), written_.end());
}

// --- Entries and lines -----------------------------------------------------

void finish_entry(reader &r, entry_text &e, parse_scratch &scratch) {
    if (e.lines.empty()) return;
    auto *entry = new source_entry;
    entry->line = e.lines[0].line;
    entry_parser parser(r, e, entry, scratch);
    bool ok = parser.parse();
    e.text.clear();
    e.lines.clear();
    if (!ok) {
        delete entry;
        return;
    }
    ++r.entries;
    if (tracing(TRACE_ENTRIES)) trace(entry->line,
          "entry '" + quoted(entry->type.names) + "': " + std::to_string(entry->written.size()) +
              " capabilities, " + std::to_string(entry->uses.size()) + " use=");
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
    counts = source_counts{};
    reader r;
    r.silent = silent;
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
        size_t length = newline != nullptr ? static_cast<size_t>(static_cast<const char *>(newline) - start)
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
                entry.text += JOIN;
                entry.lines.push_back(line_start{entry.text.size(), line});
                entry.text.append(start + indent, length - indent);
            } else {
                kind = "outside any entry";
                if (!outside_reported) error(r, line, "text outside any entry");
                outside_reported = true;
            }
        } else {
            kind = "entry start";
            finish_entry(r, entry, scratch);
            outside_reported = false;
            entry.lines.push_back(line_start{0, line});
            entry.text.assign(start, length);
        }
        if (tracing(TRACE_LINES)) trace(line, std::string(kind) + ", " + std::to_string(length) + " bytes");
    }
    finish_entry(r, entry, scratch);
    if (tracing(TRACE_ENTRIES)) {
        emit(std::string(file_name()) + ": trace: " + std::to_string(r.entries) + " entries, " +
             std::to_string(counts.errors) + " errors, " + std::to_string(counts.warnings) +
             " warnings\n");
    }
    return counts.errors;
}

}  // namespace

void _qe_set_source(const char *name) {
    std::free(source_name);
    source_name = name != nullptr ? strdup(name) : nullptr;
}

const char *current_source() { return source_name; }

int read_source_text(const char *text, size_t size) { return read_source(text, size, false, nullptr); }

void _qe_read_entry_source(FILE *stream, char *, int, int silent, int (*hook)(source_entry *)) {
    if (stream == nullptr) {
        counts = source_counts{0, 1};
        emit(std::string(file_name()) + ": error: no file to read\n");
        return;
    }
    std::string text;
    char chunk[65536];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, stream)) > 0) text.append(chunk, got);
    bool failed = std::ferror(stream) != 0;
    int saved_errno = errno;
    read_source(text.data(), text.size(), silent != 0, hook);
    if (failed) {
        ++counts.errors;
        emit(std::string(file_name()) + ": error: read failed: " + std::strerror(saved_errno) + "\n");
    }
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

void set_diagnostic_sink(diagnostic_sink sink, void *context) {
    current_sink = sink;
    sink_context = context;
}

diagnostic_sink current_diagnostic_sink(void **context) {
    *context = sink_context;
    return current_sink;
}

source_counts last_read_counts() { return counts; }

}  // namespace qe

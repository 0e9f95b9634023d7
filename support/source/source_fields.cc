/*
 * Turns the text of one terminfo source entry into a termtype, its use= references and a record of
 * the order in which capabilities were written. The names are read first, then one field after
 * another, with `pos_` as the cursor that each step leaves where the next must start. An error
 * ends the entry at once, while a warning lets parsing go on. Standard values wait in a list until
 * build_arrays lays them out after the last field; extended ones go straight into the result. The
 * working lists are borrowed from a parse_scratch that successive entries can share.
 */
#include "source/source_fields.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "library/cap_lookup.h"
#include "entry/entry_format.h"
#include "source/source_diagnostics.h"
#include "text/char_tests.h"

namespace qe {

namespace {

// What the compiled names field can hold, less its NUL.
constexpr size_t MAX_NAMES_LENGTH = MAX_NAMES_SIZE - 1;
// Standard names have at most 8 characters; user-defined ones are short too.
constexpr size_t MAX_CAPNAME_LENGTH = 32;
// --- The names field -------------------------------------------------------

bool valid_terminal_name(const std::string &name) {
    // A directory database stores an entry in a file named after the terminal, so ".", ".." and
    // names with a slash cannot serve. Blanks, control characters and bytes from 0x7F up are
    // refused as well.
    if (name.empty() || name == "." || name == "..") return false;
    for (char ch : name) {
        auto c = static_cast<unsigned char>(ch);
        if (c <= 0x20 || c >= 0x7F || c == '/') return false;
    }
    return true;
}

bool check_names(source_report &report, int line, const std::string &names) {
    if (names.empty()) {
        source_error(report, line, "entry without names");
        return false;
    }
    if (names.size() > MAX_NAMES_LENGTH) {
        source_error(report, line,
                     "names field too long (" + std::to_string(names.size()) + " bytes, at most " +
                         std::to_string(MAX_NAMES_LENGTH) + "): '" + quoted_source(names) + "'");
        return false;
    }
    // The names checks below do not look inside the description, so a NUL there has to be caught
    // here; it would end the stored names field early.
    if (names.find('\0') != std::string::npos) {
        source_error(report, line, "NUL byte in the names field '" + quoted_source(names) + "'");
        return false;
    }
    // Every field but the last of two or more is a name; the last describes.
    size_t start = 0;
    for (;;) {
        size_t bar = names.find('|', start);
        if (bar == std::string::npos) {
            std::string last = names.substr(start);
            // `start` is still 0 only when there was no bar, and then the single field is a name
            // and must be valid. In "vt100|dec terminal" the last field starts at 6 and is a
            // description, so its blank is accepted.
            if (start == 0) {
                if (!valid_terminal_name(last)) {
                    source_error(report, line, "malformed name '" + quoted_source(last) + "'");
                    return false;
                }
            } else if (last.empty()) {
                source_warning(report, line, "empty description in '" + quoted_source(names) + "'");
            }
            return true;
        }
        std::string name = names.substr(start, bar - start);
        // In "a||b" the second search starts at 2 and finds a bar there, which gives an empty name
        // and fails the entry. An empty last field, as in "a|", only earns a warning.
        if (name.empty()) {
            source_error(report, line, "empty name in '" + quoted_source(names) + "'");
            return false;
        }
        if (!valid_terminal_name(name)) {
            source_error(report, line, "malformed name '" + quoted_source(name) + "'");
            return false;
        }
        start = bar + 1;
    }
}

// --- Capability fields -----------------------------------------------------

const char *type_word(cap_type type) {
    switch (type) {
        case cap_type::boolean: return "boolean";
        case cap_type::number: return "number";
        case cap_type::string: return "string";
    }
    return "?";
}

// Printable ASCII but the blank and the characters the syntax gives a meaning.
bool valid_capability_char(unsigned char c) {
    switch (c) {
        case ',':
        case '=':
        case '#':
        case '@':
        case '\\':
        case '^':
        // Of these characters the backslash, caret and bar are the ones that can turn up in a name
        // cut out by parse_field, since the others already end the name there.
        case '|': return false;
        default: return c > 0x20 && c < 0x7F;
    }
}

uint32_t hash_of_name(const std::string &name) { return name_hash(name.data(), name.size()); }

// Enters `name`, about to become the next element of `list`, in the set.
// False when the list already holds a capability of that name.
bool add_extended_name(name_set &set, const std::vector<ext_capability> &list,
                       const std::string &name) {
    // The set holds indexes into `list`, not names, so both callbacks go through list[n]. They
    // must hash exactly as the lookup does, or a name already entered would not be found.
    make_room(set, [&](uint32_t n) { return hash_of_name(list[n].name); });
    const size_t slot =
        find_slot(set, hash_of_name(name), [&](uint32_t n) { return list[n].name == name; });
    if (holds(set, slot)) return false;
    // This is the index the new element is going to have, so the caller must append it to `list`
    // before the next call; until then the index points past the end.
    put(set, slot, static_cast<uint32_t>(list.size()));
    return true;
}

// Ends a capability name: a separator, a type character, a blank or a join.
bool ends_capability_name(char c) {
    return c == ',' || c == '=' || c == '#' || c == '@' || c == SOURCE_JOIN || is_space_or_tab(c);
}

// Serves for one entry and one call of parse(). It keeps references to the entry, the scratch and
// the report, and a pointer into the entry's text, so these must outlive it and the text must not
// change meanwhile.
class entry_parser {
public:
    entry_parser(const entry_text &e, source_entry *out, parse_scratch &scratch,
                 source_report &report)
        : e_(e),
          t_(e.text.data()),
          n_(e.text.size()),
          out_(out),
          values_(scratch.values),
          written_(scratch.written),
          unknown_reported_(scratch.unknown_reported),
          extended_names_(scratch.extended),
          report_(report) {
        // What the previous entry left is dropped; the indexes in extended_names_ would otherwise
        // refer to that entry's list. unknown_reported_ is kept on purpose of its use below: an
        // unknown name is warned about once for all entries that share the scratch.
        values_.clear();
        written_.clear();
        if (extended_names_.used != 0) clear_for(extended_names_, 0);
    }

    bool parse();

private:
    bool parse_names();
    bool parse_field();
    void finish_field();
    bool parse_number(size_t start, const std::string &name, int *value);
    bool parse_string(size_t start, bool quiet, std::string *value);
    void skip_field_rest();
    void store_standard(capability_id id, const std::string &name, bool cancel, int number,
                        std::string *text, int line);
    void store_extended(const std::string &name, char syntax, int number, std::string *text,
                        int line);
    void build_arrays();

    int line_at(size_t offset) const { return e_.line_at(offset); }

    const entry_text &e_;
    const char *t_;
    size_t n_;
    size_t pos_ = 0;
    source_entry *out_;
    std::vector<standard_value> &values_;
    std::vector<written_capability> &written_;  // moved to the entry at the end
    std::set<std::string> &unknown_reported_;
    name_set &extended_names_;
    source_report &report_;
    std::vector<value_note> notes_;  // of the string value being read
    std::bitset<STANDARD_BOOLEANS + STANDARD_NUMBERS + STANDARD_STRINGS>
        seen_;  // by table_position
};

bool entry_parser::parse() {
    if (!parse_names()) return false;
    while (pos_ < n_) {
        // Every successful call moves `pos_` forward, which is what ends this loop. After a
        // failure build_arrays is not reached, so the result is left partly filled.
        if (!parse_field()) return false;
    }
    build_arrays();
    return true;
}

bool entry_parser::parse_names() {
    // The names field ends at the first comma of the entry's first line.
    const void *join = std::memchr(t_, SOURCE_JOIN, n_);
    // The comma is looked for only before the first join. If the first line is "ab|c" without a
    // comma and the next is "am,", the names end at offset 4 and the comma after "am" is not
    // mistaken for theirs.
    size_t first_line_end =
        join != nullptr ? static_cast<size_t>(static_cast<const char *>(join) - t_) : n_;
    const void *comma = std::memchr(t_, ',', first_line_end);
    size_t end = comma != nullptr ? static_cast<size_t>(static_cast<const char *>(comma) - t_)
                                  : first_line_end;
    size_t trimmed = end;
    while (trimmed > 0 && is_space_or_tab(t_[trimmed - 1])) --trimmed;
    std::string names(t_, trimmed);
    int line = line_at(0);
    if (!check_names(report_, line, names)) return false;
    // The string is moved away here, so the warning below has to quote the names from the entry.
    out_->type.names = std::move(names);
    // The cursor goes to the untrimmed end, past any blanks cut from the names. Without a comma it
    // stands on the join or at the end of the text, and parse_field skips a join.
    pos_ = end;
    if (end < n_ && t_[end] == ',') {
        ++pos_;
    } else {
        source_warning(
            report_, line,
            "missing separator after the names '" + quoted_source(out_->type.names) + "'");
    }
    return true;
}

// After a field's value: a comma, or a warning and the next field at once.
void entry_parser::finish_field() {
    while (pos_ < n_ && is_space_or_tab(t_[pos_])) ++pos_;
    if (pos_ >= n_) {
        source_warning(report_, line_at(n_ == 0 ? 0 : n_ - 1),
                       "missing separator at the end of the entry");
        return;
    }
    if (t_[pos_] == ',') {
        ++pos_;
        return;
    }
    if (t_[pos_] == SOURCE_JOIN) {
        // The join is left in place, because parse_field skips it before the next field.
        source_warning(report_, line_at(pos_), "missing separator at the end of the line");
        return;
    }
    // The message quotes at most MAX_QUOTED bytes of what follows: looking
    // further for the field's end would make a line of many short fields
    // cost the square of its length.
    size_t end = pos_;
    // One byte more than can be shown is taken in, so that quoted_source sees a longer text and
    // adds its dots. With 100 bytes left the scan stops after 41, of which 40 are quoted.
    const size_t limit = n_ - pos_ > MAX_QUOTED ? pos_ + MAX_QUOTED + 1 : n_;
    while (end < limit && t_[end] != ',' && t_[end] != SOURCE_JOIN) ++end;
    // `pos_` stays at the quoted text, which is then read as the next field: "am bw," gives a
    // warning and both capabilities.
    source_warning(report_, line_at(pos_),
                   "missing separator before '" + quoted_source(t_ + pos_, end - pos_) + "'");
}

// Skips a value that is not read: up to the next comma or line end.
void entry_parser::skip_field_rest() {
    while (pos_ < n_ && t_[pos_] != ',' && t_[pos_] != SOURCE_JOIN) ++pos_;
}

bool entry_parser::parse_field() {
    while (pos_ < n_ && (is_space_or_tab(t_[pos_]) || t_[pos_] == SOURCE_JOIN)) ++pos_;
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
    // A name ended by a blank, a join or the end of the text counts as one ended by a comma, that
    // is, as a boolean.
    if (syntax != '=' && syntax != '#' && syntax != '@') syntax = ',';
    pos_ = end;
    // Only a type character is stepped over. A comma is left for finish_field, which would
    // otherwise report it missing.
    if (syntax != ',') ++pos_;

    if (name.empty()) {
        source_error(report_, line,
                     std::string("capability without a name before '") + syntax + "'");
        return false;
    }
    if (name[0] == '.') {  // commented out
        // The value of a commented-out string must still be decoded to find its end, since an
        // escaped comma does not close it. A number just runs to the next comma or line end. The
        // checks of the name come later, so they do not apply to a skipped field.
        if (syntax == '=') {
            std::string ignored;
            parse_string(pos_, true, &ignored);
        } else if (syntax == '#') {
            skip_field_rest();
        }
        if (source_tracing(TRACE_CAPABILITIES))
            source_trace(report_, line, "skipped " + quoted_source(name));
        finish_field();
        return true;
    }
    if (name.size() > MAX_CAPNAME_LENGTH) {
        source_error(report_, line, "capability name too long: '" + quoted_source(name) + "'");
        return false;
    }
    for (char c : name) {
        if (!valid_capability_char(static_cast<unsigned char>(c))) {
            source_error(report_, line, "malformed capability name '" + quoted_source(name) + "'");
            return false;
        }
    }
    if (name == "use") {
        if (syntax != '=') {
            source_error(report_, line, "use must be written use=NAME");
            return false;
        }
        size_t value_start = pos_;
        while (pos_ < n_ && t_[pos_] != ',' && t_[pos_] != SOURCE_JOIN &&
               !is_space_or_tab(t_[pos_]))
            ++pos_;
        if (pos_ == value_start) {
            source_error(report_, line, "use= without a name");
            return false;
        }
        use_reference use;
        use.name.assign(t_ + value_start, pos_ - value_start);
        use.line = line;
        // The number of capabilities kept so far marks where the reference stands among them: in
        // "am,use=x,cols#80" it is 1. A duplicate that was dropped is not counted.
        use.position = written_.size();
        if (source_tracing(TRACE_CAPABILITIES))
            source_trace(report_, line, "use=" + quoted_source(use.name));
        out_->uses.push_back(std::move(use));
        finish_field();
        return true;
    }

    capability_id id;
    bool standard = find_capability(name.c_str(), &id);
    // A cancellation shows no type in its syntax, so it is not checked and takes the type from the
    // table: "cols@" cancels a number, whereas "cols=80" is an error because it is written as a
    // string.
    if (standard && syntax != '@') {
        cap_type written = syntax == '#'   ? cap_type::number
                           : syntax == '=' ? cap_type::string
                                           : cap_type::boolean;
        if (written != id.type) {
            source_error(report_, line,
                         "capability '" + name + "' is a " + type_word(id.type) + ", not a " +
                             type_word(written));
            return false;
        }
    }
    int number = 0;
    std::string text;
    // The value is read before duplicates are looked for, so a malformed value fails the entry
    // even when the capability was already given. For a boolean or a cancellation `number` stays 0
    // and `text` empty.
    if (syntax == '#') {
        if (!parse_number(pos_, name, &number)) return false;
    } else if (syntax == '=') {
        if (!parse_string(pos_, false, &text)) return false;
    }
    if (standard) {
        store_standard(id, name, syntax == '@', number, &text, line);
    } else {
        if (unknown_reported_.insert(name).second) {
            source_warning(report_, line, "unknown capability '" + name + "', stored as extended");
        }
        store_extended(name, syntax, number, &text, line);
    }
    finish_field();
    return true;
}

// The digits run up to a comma, a join or a blank, and decode_number judges all of them together,
// so "80x" reaches it whole and the message can quote it.
bool entry_parser::parse_number(size_t start, const std::string &name, int *value) {
    size_t end = start;
    while (end < n_ && t_[end] != ',' && t_[end] != SOURCE_JOIN && !is_space_or_tab(t_[end])) ++end;
    std::string digits(t_ + start, end - start);
    pos_ = end;
    int line = line_at(start);
    switch (decode_number(digits.data(), digits.size(), value)) {
        case number_status::ok: return true;
        case number_status::out_of_range:
            source_error(report_, line,
                         "number out of range in " + name + "#" + quoted_source(digits) +
                             " (at most " + std::to_string(MAX_NUMBER) + ")");
            return false;
        case number_status::malformed: break;
    }
    source_error(report_, line, "bad number in " + name + "#" + quoted_source(digits));
    return false;
}

// Reads a string value from `start` to the next unescaped comma (left for
// finish_field) or the end of the entry, and reports what the decoder found.
// `quiet` only finds the end, without diagnostics.
bool entry_parser::parse_string(size_t start, bool quiet, std::string *value) {
    // The notes are shared by all string values of the entry, so those of the last value must go
    // first or they would be reported again.
    notes_.clear();
    size_t end = start;
    bool ok = decode_string(t_, n_, start, quiet, value, &end, &notes_);
    // A note carries an offset into the entry's text, so in a value spread over several lines each
    // message names the line it concerns. Notes are reported whether or not decoding succeeded.
    for (const value_note &note : notes_) {
        if (note.error) {
            source_error(report_, line_at(note.offset), note.message);
        } else {
            source_warning(report_, line_at(note.offset), note.message);
        }
    }
    if (ok) pos_ = end;
    return ok;
}

// Gives each standard capability its own bit in `seen_`: booleans first, then numbers, then
// strings. Number 2 gets STANDARD_BOOLEANS + 2, so it cannot clash with boolean 2.
size_t table_position(capability_id id) {
    switch (id.type) {
        case cap_type::boolean: return static_cast<size_t>(id.index);
        case cap_type::number: return static_cast<size_t>(STANDARD_BOOLEANS + id.index);
        case cap_type::string: break;
    }
    return static_cast<size_t>(STANDARD_BOOLEANS + STANDARD_NUMBERS + id.index);
}

// Keeps a standard capability, unless the entry already has it.
void entry_parser::store_standard(capability_id id, const std::string &name, bool cancel,
                                  int number, std::string *text, int line) {
    size_t position = table_position(id);
    if (seen_[position]) {
        source_warning(report_, line, "capability '" + name + "' given twice, the first is kept");
        return;
    }
    // A cancellation sets the bit too, so in "am@,am," the second field is dropped with a warning
    // and the capability stays cancelled.
    seen_[position] = true;
    standard_value v{id.type, id.index, 0, string_value{}};
    switch (id.type) {
        case cap_type::boolean: v.number = cancel ? BOOLEAN_CANCELLED : 1; break;
        case cap_type::number: v.number = cancel ? NUMBER_CANCELLED : number; break;
        case cap_type::string:
            v.str.state = cancel ? value_state::cancelled : value_state::present;
            v.str.text = std::move(*text);
            break;
    }
    values_.push_back(std::move(v));
    written_.push_back(written_capability{false, id.type, id.index});
    if (source_tracing(TRACE_CAPABILITIES))
        source_trace(report_, line,
                     std::string(cancel ? "cancelled " : "") + type_word(id.type) + " " + name);
}

// Keeps an extended capability, unless the entry already has one of that name.
void entry_parser::store_extended(const std::string &name, char syntax, int number,
                                  std::string *text, int line) {
    termtype &type = out_->type;
    // The name is entered in the set before the capability is appended at the end of this method.
    // Nothing may return or append to the list in between, as the set already holds the new
    // element's index.
    if (!add_extended_name(extended_names_, type.extended, name)) {
        source_warning(report_, line, "capability '" + name + "' given twice, the first is kept");
        return;
    }
    ext_capability cap;
    cap.name = name;
    bool cancel = syntax == '@';
    // An unknown name has no table entry to give it a type, so its cancellation is held as a
    // boolean with the cancelled value.
    if (cancel) {
        cap.type = cap_type::boolean;
        cap.number = BOOLEAN_CANCELLED;
    } else if (syntax == '#') {
        cap.type = cap_type::number;
        cap.number = number;
    } else if (syntax == '=') {
        cap.type = cap_type::string;
        cap.str.state = value_state::present;
        cap.str.text = std::move(*text);
    } else {
        cap.type = cap_type::boolean;
        cap.number = 1;
    }
    if (source_tracing(TRACE_CAPABILITIES)) {
        source_trace(report_, line,
                     cancel ? "cancelled extended " + name
                            : std::string("extended ") + type_word(cap.type) + " " + name);
    }
    type.extended.push_back(std::move(cap));
    // The type recorded is boolean for every extended capability, whatever its value; the index
    // leads to the element just appended, which has the real type.
    written_.push_back(
        written_capability{true, cap_type::boolean, static_cast<int>(type.extended.size() - 1)});
}

// Each standard array ends after the last capability of its type written.
void entry_parser::build_arrays() {
    // These are lengths, one more than the highest index used. With numbers 0 and 2 written the
    // array gets 3 elements and element 1 stays NUMBER_ABSENT; with none written it is empty.
    // Cancelled capabilities count as written.
    size_t booleans = 0, numbers = 0, strings = 0;
    for (const standard_value &v : values_) {
        auto end = static_cast<size_t>(v.index) + 1;
        switch (v.type) {
            case cap_type::boolean: booleans = end > booleans ? end : booleans; break;
            case cap_type::number: numbers = end > numbers ? end : numbers; break;
            case cap_type::string: strings = end > strings ? end : strings; break;
        }
    }
    termtype &type = out_->type;
    type.booleans.assign(booleans, BOOLEAN_ABSENT);
    type.numbers.assign(numbers, NUMBER_ABSENT);
    type.strings.resize(strings);
    // The second pass needs the arrays at full size, as values come in source order, not index
    // order. It moves the string texts out, so `values_` is of no further use for this entry.
    for (standard_value &v : values_) {
        auto i = static_cast<size_t>(v.index);
        switch (v.type) {
            case cap_type::boolean: type.booleans[i] = static_cast<signed char>(v.number); break;
            case cap_type::number: type.numbers[i] = v.number; break;
            case cap_type::string: type.strings[i] = std::move(v.str); break;
        }
    }
    // The list is copied, which leaves `written_` its storage for the next entry that uses the
    // scratch.
    out_->written.assign(written_.begin(), written_.end());
}

}  // namespace

// Binary search that needs `lines` sorted by offset. With starts 0, 20 and 45, offset 30 first
// moves `low` to 1, then `high` to 2, and the answer is the line starting at 20. An offset before
// the first start gives the first line, and an empty list gives 0.
int entry_text::line_at(size_t offset) const {
    size_t low = 0, high = lines.size();  // the last start <= offset
    while (high - low > 1) {
        size_t mid = (low + high) / 2;
        if (lines[mid].offset <= offset) {
            low = mid;
        } else {
            high = mid;
        }
    }
    return lines.empty() ? 0 : lines[low].line;
}

// `out` should come in empty: uses and extended capabilities are appended to it, and an extended
// name already there would not be noticed as a duplicate. On false an error has been reported and
// `out` may hold part of the entry.
bool parse_entry(const entry_text &text, source_entry *out, parse_scratch &scratch,
                 source_report &report) {
    entry_parser parser(text, out, scratch, report);
    return parser.parse();
}

}  // namespace qe

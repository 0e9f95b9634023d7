// Writer of compiled entries. The layout is the one entry_format.h
// describes; on top of it the writer keeps the conventions of existing
// databases so its output is compact and predictable:
//   - each section holds capabilities up to the last one that is not absent;
//   - the string table holds the present strings back to back in capability
//     order, nothing shared;
//   - the 32-bit format only when a number does not fit in 16 bits;
//   - extended capabilities sorted by type, then by name.

#include "entry_writer.h"

#include "text/names_and_paths.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <set>
#include <vector>

#include "entry/entry_format.h"
#include "entry/entry_reader.h"
#include "library/terminfo.h"

namespace qe {

namespace {

// A null error drops the message but not the failure, and the false it returns lets a check report
// and leave in one statement.
bool fail(std::string *error, const std::string &message) {
    if (error != nullptr) *error = message;
    return false;
}

// Low byte first whatever the host's byte order, so 300 (0x012C) goes out as 2C 01. Negative
// markers need no special case: -1 becomes FF FF and -2 becomes FE FF. Higher bits are dropped
// silently, so callers must bound the value first.
void put16(std::string &out, int value) {
    out.push_back(static_cast<char>(value & 0xFF));
    out.push_back(static_cast<char>((value >> 8) & 0xFF));
}

void put32(std::string &out, long value) {
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<char>((value >> shift) & 0xFF));
}

// Evenness is measured from the start of out, so out must hold the entry from its first byte, not
// one section on its own.
void pad_to_even(std::string &out) {
    if (out.size() % 2 != 0) out.push_back('\0');
}

// Only the upper bound matters here: negative markers fit, and check_record has already refused
// anything below NUMBER_CANCELLED.
bool fits_16_bits(int value) { return value <= MAX_NUMBER16; }

// 1 + the index of the last value that is not absent.
template <typename T, typename Absent>
int trimmed_count(const std::vector<T> &values, Absent is_absent) {
    // Only the tail is dropped; absent values in the middle keep their slot, since a capability is
    // identified by its position. With -1 as absent, {5, -1, 7, -1, -1} gives 3. An empty or
    // wholly absent vector gives 0.
    int count = static_cast<int>(values.size());
    while (count > 0 && is_absent(values[static_cast<size_t>(count - 1)])) --count;
    return count;
}

// Appends a string to a table, returning its offset, or -1 when the table
// would outgrow the 16-bit offsets.
int add_to_table(std::string &table, const std::string &text) {
    // This tests where the string would start, not where it would end, so the last one may still
    // run past the limit. The encoders therefore check the finished table size as well.
    if (table.size() > static_cast<size_t>(MAX_OFFSET)) return -1;
    int offset = static_cast<int>(table.size());
    table.append(text);
    table.push_back('\0');
    return offset;
}

// Only a present value adds bytes to the table. Markers and the -1 of a full table are both
// negative, so callers must look at the state before they take a negative offset for a failure.
int string_offset(std::string &table, const string_value &value) {
    switch (value.state) {
        case value_state::absent: return ABSENT_OFFSET;
        case value_state::cancelled: return CANCELLED_OFFSET;
        case value_state::present: return add_to_table(table, value.text);
    }
    return ABSENT_OFFSET;
}

// Searches the names of all three types, so an extended number cannot take the name of a standard
// string either.
bool is_standard_name(const std::string &name) {
    for (cap_type type : {cap_type::boolean, cap_type::number, cap_type::string}) {
        for (int i = 0; i < ti::standard_count(type); ++i) {
            const char *capname = ti::cap_name(type, i);
            // Comparing a std::string with a null pointer is undefined, hence the test before the
            // comparison.
            if (capname != nullptr && name == capname) return true;
        }
    }
    return false;
}

// Runs before anything is encoded, and the encoding steps rely on it for value ranges and NUL-free
// text. It stops at the first problem. Vectors shorter than the standard counts are accepted; what
// lies past their end is simply not written.
bool check_record(const termtype &record, std::string *error) {
    if (record.names.empty() || record.names[0] == '|')
        return fail(error, "the entry has no primary name");
    // The field is stored with a terminating NUL, so one inside it would end the names early for a
    // reader.
    if (record.names.find('\0') != std::string::npos)
        return fail(error, "the names field holds a NUL byte");
    // The extra byte is the terminating NUL, which the header's names size counts too; the message
    // quotes the limit without it.
    if (record.names.size() + 1 > MAX_NAMES_SIZE) {
        return fail(error, "the names field is " + std::to_string(record.names.size()) +
                               " bytes long, the limit is " + std::to_string(MAX_NAMES_SIZE - 1));
    }
    if (record.booleans.size() > static_cast<size_t>(STANDARD_BOOLEANS) ||
        record.numbers.size() > static_cast<size_t>(STANDARD_NUMBERS) ||
        record.strings.size() > static_cast<size_t>(STANDARD_STRINGS)) {
        return fail(error, "the record holds more standard capabilities than the library knows");
    }
    for (size_t i = 0; i < record.booleans.size(); ++i) {
        signed char value = record.booleans[i];
        if (value != 0 && value != 1 && value != BOOLEAN_CANCELLED) {
            return fail(error,
                        "boolean " + std::to_string(i) + " has the value " + std::to_string(value));
        }
    }
    for (size_t i = 0; i < record.numbers.size(); ++i) {
        // There is no upper limit to check, because a large number selects the 32-bit format
        // instead.
        if (record.numbers[i] < NUMBER_CANCELLED) {
            return fail(error, "number " + std::to_string(i) + " has the value " +
                                   std::to_string(record.numbers[i]));
        }
    }
    for (size_t i = 0; i < record.strings.size(); ++i) {
        if (record.strings[i].text.find('\0') != std::string::npos) {
            return fail(error, "string " + std::to_string(i) + " holds a NUL byte");
        }
    }
    std::set<std::string> seen;
    for (const ext_capability &cap : record.extended) {
        if (cap.name.empty()) return fail(error, "an extended capability has no name");
        if (cap.name.find('\0') != std::string::npos)
            return fail(error, "an extended capability name holds a NUL byte");
        // The name alone is the key, so a boolean and a string with the same name clash even
        // though their types differ.
        if (!seen.insert(cap.name).second)
            return fail(error, "extended capability " + cap.name + " is given twice");
        if (is_standard_name(cap.name))
            return fail(error, "extended capability " + cap.name + " has a standard name");
        if (cap.type == cap_type::boolean && cap.number != 0 && cap.number != 1 &&
            cap.number != BOOLEAN_CANCELLED) {
            return fail(error, "extended boolean " + cap.name + " has the value " +
                                   std::to_string(cap.number));
        }
        if (cap.type == cap_type::number && cap.number < NUMBER_CANCELLED) {
            return fail(error, "extended number " + cap.name + " has the value " +
                                   std::to_string(cap.number));
        }
        if (cap.type == cap_type::string && cap.str.text.find('\0') != std::string::npos) {
            return fail(error, "extended string " + cap.name + " holds a NUL byte");
        }
    }
    return true;
}

// One large number, standard or extended, widens every number in the entry, because the magic
// number in the header announces a single width for both sections. Skipping the extended ones here
// would let put_number cut them to 16 bits.
bool needs_32_bit_numbers(const termtype &record) {
    for (int value : record.numbers) {
        if (!fits_16_bits(value)) return true;
    }
    for (const ext_capability &cap : record.extended) {
        if (cap.type == cap_type::number && !fits_16_bits(cap.number)) return true;
    }
    return false;
}

void put_boolean(std::string &out, int value) {
    out.push_back(value == BOOLEAN_CANCELLED ? static_cast<char>(CANCELLED_BOOLEAN_BYTE)
                                             : static_cast<char>(value));
}

void put_number(std::string &out, bool wide, int value) {
    if (wide) {
        put32(out, value);
    } else {
        put16(out, value);
    }
}

// Appends to an out that already holds the whole standard part, since the padding depends on its
// length. Both string tables are built before the header is written because the header carries
// their sizes.
bool encode_extended(const termtype &record, bool wide, std::string &out, std::string *error) {
    std::vector<const ext_capability *> caps;
    for (const ext_capability &cap : record.extended) caps.push_back(&cap);
    // Names are stored in this order and matched to values by position, so type has to come before
    // name: a boolean "z" precedes a string "a".
    std::stable_sort(caps.begin(), caps.end(),
                     [](const ext_capability *a, const ext_capability *b) {
                         if (a->type != b->type) return a->type < b->type;
                         return a->name < b->name;
                     });
    // The type serves as an index, so the enumerators must be 0, 1 and 2 in the order the header
    // lists the counts.
    int count[3] = {0, 0, 0};
    for (const ext_capability *cap : caps) ++count[static_cast<int>(cap->type)];

    std::string values;
    std::vector<int> value_offsets;
    int stored = 0;
    for (const ext_capability *cap : caps) {
        if (cap->type != cap_type::string) continue;
        int offset = string_offset(values, cap->str);
        if (cap->str.state == value_state::present) {
            if (offset < 0) return fail(error, "the extended string table is too large");
            // Absent and cancelled strings take an offset slot but no table space. With one
            // boolean and two strings, one of them cancelled, stored ends at 1 and the header
            // count is 1 + 3 = 4.
            ++stored;
        }
        value_offsets.push_back(offset);
    }
    // Name offsets start again at 0 in a table of their own, so they are relative to the end of
    // the values, not to the start of the joined table.
    std::string names;
    std::vector<int> name_offsets;
    for (const ext_capability *cap : caps) {
        int offset = add_to_table(names, cap->name);
        if (offset < 0) return fail(error, "the extended name table is too large");
        name_offsets.push_back(offset);
    }
    // Two tables that each fit can still be too large once joined.
    if (values.size() + names.size() > static_cast<size_t>(MAX_OFFSET)) {
        return fail(error, "the extended string table is too large");
    }

    pad_to_even(out);
    put16(out, count[0]);
    put16(out, count[1]);
    put16(out, count[2]);
    // The count of strings physically in the table: present values and all names.
    put16(out, stored + count[0] + count[1] + count[2]);
    put16(out, static_cast<int>(values.size() + names.size()));
    for (const ext_capability *cap : caps) {
        if (cap->type == cap_type::boolean) put_boolean(out, cap->number);
    }
    // An odd number of boolean bytes would leave the numbers at an odd offset.
    pad_to_even(out);
    for (const ext_capability *cap : caps) {
        if (cap->type == cap_type::number) put_number(out, wide, cap->number);
    }
    for (int offset : value_offsets) put16(out, offset);
    for (int offset : name_offsets) put16(out, offset);
    out.append(values);
    out.append(names);
    return true;
}

// The name becomes one path component: a slash would lead into another directory, and "." and ".."
// already name directories.
bool usable_file_name(const std::string &name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

std::string system_error(const std::string &what, const std::string &path) {
    return what + " " + path + ": " + strerror(errno);
}

// An existing directory counts as success, so entries can be added to a database. mkdir creates
// one level only, so the parent must come first.
bool make_directory(const std::string &path, std::string *error) {
    if (mkdir(path.c_str(), 0755) == 0 || errno == EEXIST) return true;
    return fail(error, system_error("cannot create directory", path));
}

// write may take only part of the bytes, so the loop resumes at done. An interrupted call is
// retried; a return of 0 counts as failure, which keeps the loop from spinning.
bool write_all(int fd, const std::string &bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// Writes through a temporary file and a rename, so an existing link of that
// name is replaced rather than written through.
bool write_file(const std::string &path, const std::string &bytes, std::string *error) {
    // The temporary file sits beside its target because rename cannot cross file systems.
    std::string temp = path + ".tmpXXXXXX";
    // mkstemp fills in the X characters in place, so it needs a writable, NUL-terminated buffer;
    // from then on pattern, not temp, holds the real name.
    std::vector<char> pattern(temp.begin(), temp.end());
    pattern.push_back('\0');
    int fd = mkstemp(pattern.data());
    if (fd < 0) return fail(error, system_error("cannot create", path));
    // mkstemp creates the file readable by its owner only; fchmod opens it to other readers
    // regardless of the umask.
    bool written = fchmod(fd, 0644) == 0 && write_all(fd, bytes);
    // A write error may surface only at close, so its result is checked before the rename replaces
    // the old entry.
    if (close(fd) != 0) written = false;
    if (!written || rename(pattern.data(), path.c_str()) != 0) {
        // Built before unlink, which could overwrite errno.
        std::string message = system_error("cannot write", path);
        unlink(pattern.data());
        return fail(error, message);
    }
    return true;
}

// symlink refuses an existing path, so an old file or link is removed first, and a missing one is
// no error. The target is stored as text and resolved from the link's own directory.
bool make_link(const std::string &target, const std::string &path, std::string *error) {
    if (unlink(path.c_str()) != 0 && errno != ENOENT)
        return fail(error, system_error("cannot replace", path));
    if (symlink(target.c_str(), path.c_str()) != 0)
        return fail(error, system_error("cannot link", path));
    return true;
}

}  // namespace

// The entry is assembled in a local string and moved to bytes at the very end, so bytes is empty
// after any failure.
bool encode_entry(const termtype &record, std::string &bytes, std::string *error) {
    bytes.clear();
    if (!check_record(record, error)) return false;
    const bool wide = needs_32_bit_numbers(record);

    const int booleans =
        trimmed_count(record.booleans, [](signed char v) { return v == BOOLEAN_ABSENT; });
    const int numbers = trimmed_count(record.numbers, [](int v) { return v == NUMBER_ABSENT; });
    const int strings = trimmed_count(
        record.strings, [](const string_value &v) { return v.state == value_state::absent; });

    std::string table;
    std::vector<int> offsets;
    for (int i = 0; i < strings; ++i) {
        const string_value &value = record.strings[static_cast<size_t>(i)];
        int offset = string_offset(table, value);
        if (value.state == value_state::present && offset < 0)
            return fail(error, "the string table is too large");
        offsets.push_back(offset);
    }
    if (table.size() > static_cast<size_t>(MAX_OFFSET))
        return fail(error, "the string table is too large");

    std::string out;
    put16(out, wide ? NUMBER32_MAGIC : LEGACY_MAGIC);
    put16(out, static_cast<int>(record.names.size() + 1));
    put16(out, booleans);
    put16(out, numbers);
    put16(out, strings);
    put16(out, static_cast<int>(table.size()));
    out.append(record.names);
    out.push_back('\0');
    for (int i = 0; i < booleans; ++i) put_boolean(out, record.booleans[static_cast<size_t>(i)]);
    // The header is 12 bytes, so a names field of 9 with its NUL and 4 booleans end at 25, and one
    // zero byte brings the numbers to 26.
    pad_to_even(out);
    for (int i = 0; i < numbers; ++i) put_number(out, wide, record.numbers[static_cast<size_t>(i)]);
    for (int offset : offsets) put16(out, offset);
    out.append(table);
    if (!record.extended.empty() && !encode_extended(record, wide, out, error)) return false;

    // Checked last because the limit covers the extended section too, and it depends on the number
    // format chosen.
    const size_t limit = wide ? MAX_ENTRY_SIZE : MAX_LEGACY_ENTRY_SIZE;
    if (out.size() > limit) {
        return fail(error, "the entry is " + std::to_string(out.size()) + " bytes, the limit is " +
                               std::to_string(limit));
    }
    bytes = std::move(out);
    return true;
}

bool write_entry(const char *directory, const termtype &record, std::string *error) {
    std::string bytes;
    if (!encode_entry(record, bytes, error)) return false;
    // A file or a link for each name but the description.
    const std::vector<std::string> names = names_but_description(record.names);
    // Every name is checked before the first directory is made, so a bad alias leaves nothing half
    // stored.
    for (const std::string &name : names) {
        if (!usable_file_name(name)) return fail(error, "\"" + name + "\" cannot be a file name");
    }

    const std::string base = directory;
    const std::string &primary = names[0];
    const std::string primary_dir = base + "/" + primary.substr(0, 1);
    if (!make_directory(base, error) || !make_directory(primary_dir, error)) return false;
    if (!write_file(primary_dir + "/" + primary, bytes, error)) return false;

    // Starting with the primary name keeps a repeated one from replacing the entry's file with a
    // link to itself; repeated aliases are skipped the same way.
    std::set<std::string> linked = {primary};
    for (size_t i = 1; i < names.size(); ++i) {
        const std::string &alias = names[i];
        if (!linked.insert(alias).second) continue;
        const std::string alias_dir = base + "/" + alias.substr(0, 1);
        if (!make_directory(alias_dir, error)) return false;
        // For primary "qe-stall", alias "qs" shares its directory and links to "qe-stall", while
        // alias "stall" links to "../q/qe-stall". Relative targets keep working when the whole
        // database is moved.
        const std::string target =
            alias[0] == primary[0] ? primary : "../" + primary.substr(0, 1) + "/" + primary;
        if (!make_link(target, alias_dir + "/" + alias, error)) return false;
    }
    return true;
}

}  // namespace qe

// Reader of compiled entries. The layout, its limits and its markers are
// described in entry_format.h.

#include "entry/entry_reader.h"

#include "entry/entry_format.h"
#include "text/name_set.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace qe {

namespace {

// A 16-bit field as T (int16_t or uint16_t), in a form the compiler turns
// into a plain load where the host is little-endian.
template <typename T>
T load16(const unsigned char *at) {
    if constexpr (std::endian::native == std::endian::little) {
        T value;
        memcpy(&value, at, sizeof value);
        return value;
    } else {
        return static_cast<T>(at[0] | (at[1] << 8));
    }
}

int field16(const unsigned char *at) { return load16<int16_t>(at); }

int field32(const unsigned char *at) {
    uint32_t raw = 0;
    for (int i = 3; i >= 0; --i) raw = (raw << 8) | at[i];
    return static_cast<int32_t>(raw);
}

int number_field(const unsigned char *at, bool wide) { return wide ? field32(at) : field16(at); }

template <typename T>
T larger(T x, T y) {
    return x > y ? x : y;
}

// The largest of `count` consecutive 16-bit fields, or T's minimum when
// there are none. Every entry has hundreds of string offsets, so they are
// taken 32 at a time, in four lanes of 8 that the compiler keeps in vector
// registers; the last block overlaps the one before it, which a maximum
// does not mind.
template <typename T>
T largest_field(const unsigned char *fields, size_t count) {
    constexpr size_t LANES = 8, BLOCK = 4 * LANES;
    T largest = std::numeric_limits<T>::min();
    if (count < BLOCK) {
        for (size_t i = 0; i < count; ++i) largest = larger(largest, load16<T>(fields + 2 * i));
        return largest;
    }
    T a[LANES], b[LANES], c[LANES], d[LANES];
    for (size_t k = 0; k < LANES; ++k) a[k] = b[k] = c[k] = d[k] = largest;
    auto take_block = [&](size_t start) {
        const unsigned char *at = fields + 2 * start;
        for (size_t k = 0; k < LANES; ++k) {
            a[k] = larger(a[k], load16<T>(at + 2 * k));
            b[k] = larger(b[k], load16<T>(at + 2 * (k + LANES)));
            c[k] = larger(c[k], load16<T>(at + 2 * (k + 2 * LANES)));
            d[k] = larger(d[k], load16<T>(at + 2 * (k + 3 * LANES)));
        }
    };
    size_t start = 0;
    for (; start + BLOCK <= count; start += BLOCK) take_block(start);
    if (start < count) take_block(count - BLOCK);
    for (size_t k = 0; k < LANES; ++k) a[k] = larger(larger(a[k], b[k]), larger(c[k], d[k]));
    for (size_t k = 0; k < LANES; ++k) largest = larger(largest, a[k]);
    return largest;
}

// The length of the part of a string table in which a string starts and
// ends: one past its last NUL, 0 when it has none. An offset below it
// starts a NUL-terminated string inside the table; one at or past it not.
size_t terminated_part(const unsigned char *table, size_t size) {
    while (size > 0 && table[size - 1] != '\0') --size;  // writers end the table with a NUL
    return size;
}

// Every string offset of a section is absent (negative) or starts a
// terminated string of its table.
bool offsets_in_table(const unsigned char *offsets, size_t count, size_t terminated) {
    int largest = largest_field<int16_t>(offsets, count);
    return largest < 0 || static_cast<size_t>(largest) < terminated;
}

// Compares two NUL-terminated names as strcmp does.
int compare_names(const char *a, const char *b) {
    while (*a != '\0' && *a == *b) {
        ++a;
        ++b;
    }
    return static_cast<unsigned char>(*a) - static_cast<unsigned char>(*b);
}

enum class name_order { distinct, duplicate, unsorted };

// Every writer stores the names of each type in ascending order: then a
// name given twice is next to its twin within a type, or found by merging
// the types' lists, without a table. `ends` are the ends of the booleans',
// numbers' and strings' names among the offsets.
name_order sorted_names(const char *names, const unsigned char *offsets, const size_t ends[3]) {
    const auto name = [&](size_t i) { return names + load16<uint16_t>(offsets + 2 * i); };
    size_t heads[3] = {0, ends[0], ends[1]};
    for (int type = 0; type < 3; ++type) {
        for (size_t i = heads[type] + 1; i < ends[type]; ++i) {
            const int order = compare_names(name(i - 1), name(i));
            if (order == 0) return name_order::duplicate;
            if (order > 0) return name_order::unsorted;
        }
    }
    // Merge until one list is left: it holds no name of the others.
    for (;;) {
        int smallest = -1, left = 0;
        for (int type = 0; type < 3; ++type) {
            if (heads[type] == ends[type]) continue;
            ++left;
            if (smallest < 0) {
                smallest = type;
                continue;
            }
            const int order = compare_names(name(heads[type]), name(heads[smallest]));
            if (order == 0) return name_order::duplicate;
            if (order < 0) smallest = type;
        }
        if (left < 2) return name_order::distinct;
        ++heads[smallest];
    }
}

// True when no name is given twice, by a set of name numbers. The set is
// kept from read to read, so that a walk over a database reuses its memory,
// and never destroyed: nothing to run at exit.
bool names_distinct(const char *names, const unsigned char *offsets, size_t count) {
    static name_set &seen = *new name_set;
    clear_for(seen, count);
    const auto name = [&](size_t i) { return names + load16<uint16_t>(offsets + 2 * i); };
    for (size_t i = 0; i < count; ++i) {
        const char *candidate = name(i);
        const size_t slot = find_slot(seen, name_hash(candidate), [&](uint32_t n) {
            return compare_names(name(n), candidate) == 0;
        });
        if (holds(seen, slot)) return false;
        put(seen, slot, static_cast<uint32_t>(i));
    }
    return true;
}

// True when the table holds one string after another from `names` for
// every capability (the library walks that many strings through it, past
// its `terminated` part when it holds fewer), and the extended capability
// names, the strings at `names` plus each offset, are neither empty nor
// given twice (a name given twice would make the capability ambiguous). The
// offsets are known to be in range; `ends` as for sorted_names.
bool names_sound(const char *names, const char *terminated, const unsigned char *offsets,
                 const size_t ends[3]) {
    const size_t count = ends[2];
    const char *walked = names;
    for (size_t i = 0; i < count; ++i) {
        if (walked >= terminated) return false;
        walked += strlen(walked) + 1;
        if (names[load16<uint16_t>(offsets + 2 * i)] == '\0') return false;
    }
    switch (sorted_names(names, offsets, ends)) {
        case name_order::distinct: return true;
        case name_order::duplicate: return false;
        case name_order::unsorted: break;
    }
    return names_distinct(names, offsets, count);
}

// Where the parts of an entry are, once check_entry has found every count
// and offset in range: decoding needs no further checks.
struct entry_layout {
    bool wide = false;
    const char *names = nullptr;  // NUL-terminated
    size_t names_length = 0;
    const unsigned char *booleans = nullptr;
    size_t boolean_count = 0;
    const unsigned char *numbers = nullptr;
    size_t number_count = 0;
    const unsigned char *offsets = nullptr;
    size_t string_count = 0;
    const char *table = nullptr;
    // The extended section; all counts 0 without one.
    const unsigned char *ext_booleans = nullptr;
    size_t ext_boolean_count = 0;
    const unsigned char *ext_numbers = nullptr;
    size_t ext_number_count = 0;
    const unsigned char *ext_value_offsets = nullptr;
    size_t ext_string_count = 0;
    const unsigned char *ext_name_offsets = nullptr;  // booleans, numbers, strings
    const char *ext_table = nullptr;
    const char *ext_names = nullptr;  // where the names start in ext_table
};

// Counts and sizes from a header: none may be negative, so their sign
// bits together must be clear.
bool counts_valid(int a, int b, int c, int d, int e = 0) { return (a | b | c | d | e) >= 0; }

bool check_names(const unsigned char *at, size_t names_size, entry_layout &e) {
    if (names_size == 0 || names_size > MAX_NAMES_SIZE) return false;
    const char *names = reinterpret_cast<const char *>(at);
    if (memchr(names, '\0', names_size) != names + names_size - 1) return false;
    if (names[0] == '\0' || names[0] == '|') return false;  // no primary name
    e.names = names;
    e.names_length = names_size - 1;
    return true;
}

// Checks the standard part at the start of data; sets `end` just past it.
bool check_standard(const unsigned char *data, size_t size, entry_layout &e, size_t &end) {
    if (size < HEADER_SIZE) return false;
    const int magic = field16(data);
    const int names_size = field16(data + 2), booleans = field16(data + 4),
              numbers = field16(data + 6), strings = field16(data + 8),
              table_size = field16(data + 10);
    if (magic != LEGACY_MAGIC && magic != NUMBER32_MAGIC) return false;
    if (!counts_valid(names_size, booleans, numbers, strings, table_size)) return false;
    // Without string offsets the table holds no string, so it is empty; the
    // library does not pass over such a table and reads its bytes as the
    // extended section.
    if (strings == 0 && table_size != 0) return false;
    e.wide = magic == NUMBER32_MAGIC;

    // The whole standard part must be there before anything is looked at.
    const size_t width = e.wide ? 4 : 2;
    const size_t names_and_booleans =
        static_cast<size_t>(names_size) + static_cast<size_t>(booleans);
    const size_t numbers_at = HEADER_SIZE + names_and_booleans + names_and_booleans % 2;
    const size_t offsets_at = numbers_at + static_cast<size_t>(numbers) * width;
    const size_t table_at = offsets_at + static_cast<size_t>(strings) * 2;
    end = table_at + static_cast<size_t>(table_size);
    if (end > size) return false;

    if (!check_names(data + HEADER_SIZE, static_cast<size_t>(names_size), e)) return false;
    e.booleans = data + HEADER_SIZE + static_cast<size_t>(names_size);
    e.boolean_count = static_cast<size_t>(booleans);
    e.numbers = data + numbers_at;
    e.number_count = static_cast<size_t>(numbers);
    e.offsets = data + offsets_at;
    e.string_count = static_cast<size_t>(strings);
    e.table = reinterpret_cast<const char *>(data + table_at);
    // Strings past the ones we know are checked too, then dropped.
    return offsets_in_table(e.offsets, e.string_count,
                            terminated_part(data + table_at, static_cast<size_t>(table_size)));
}

// Checks the extended section at `data`, `size` bytes up to the end of the
// entry; bytes after its table are left for later formats.
bool check_extended(const unsigned char *data, size_t size, entry_layout &e) {
    if (size < EXT_HEADER_SIZE) return false;  // a few stray bytes: a cut header, not a missing one
    const int booleans = field16(data), numbers = field16(data + 2), strings = field16(data + 4),
              table_strings = field16(data + 6), table_size = field16(data + 8);
    if (!counts_valid(booleans, numbers, strings, table_size)) return false;
    const size_t width = e.wide ? 4 : 2;
    const size_t capabilities =
        static_cast<size_t>(booleans) + static_cast<size_t>(numbers) + static_cast<size_t>(strings);
    // Without capabilities the table has neither values nor names, so it is
    // empty; the library frees a table it was given there twice.
    if (capabilities == 0 && table_size != 0) return false;
    const size_t numbers_at =
        EXT_HEADER_SIZE + static_cast<size_t>(booleans) + static_cast<size_t>(booleans) % 2;
    const size_t value_offsets_at = numbers_at + static_cast<size_t>(numbers) * width;
    const size_t name_offsets_at = value_offsets_at + static_cast<size_t>(strings) * 2;
    const size_t table_at = name_offsets_at + capabilities * 2;
    if (table_at + static_cast<size_t>(table_size) > size) return false;

    const unsigned char *table = data + table_at;
    const size_t terminated = terminated_part(table, static_cast<size_t>(table_size));
    if (table_strings < 0) return false;
    const unsigned char *value_offsets = data + value_offsets_at;
    if (!offsets_in_table(value_offsets, static_cast<size_t>(strings), terminated)) return false;
    // The names start just past the last value. Of two strings in a table
    // the one at the greater offset never ends sooner, so that is the end
    // of the string at the greatest offset.
    const int last_value = largest_field<int16_t>(value_offsets, static_cast<size_t>(strings));
    const char *text = reinterpret_cast<const char *>(table);
    size_t names_base = 0;
    if (last_value >= 0)
        names_base = static_cast<size_t>(last_value) + strlen(text + last_value) + 1;
    // The library finds the names by walking the table's strings from its
    // start, one per present value, and it takes them to start where the
    // present values would end if each were a string of its own, one after
    // the other: at the sum of their lengths with their NULs. Values that
    // share bytes, or leave a string between them, put its names elsewhere,
    // past the table's end. So the values must lie there one after the
    // other, and the count field must be those values and the names. In the
    // usual order each value starts where the walk stands and is measured
    // once.
    size_t present = 0;
    size_t packed = 0;
    size_t walked = 0;
    bool in_order = true;
    for (size_t k = 0; k < static_cast<size_t>(strings); ++k) {
        const int offset = field16(value_offsets + 2 * k);
        if (offset < 0) continue;
        ++present;
        const size_t length = strlen(text + offset) + 1;  // terminated: checked above
        packed += length;
        if (in_order && static_cast<size_t>(offset) == walked) {
            walked += length;
        } else {
            in_order = false;
        }
    }
    if (static_cast<size_t>(table_strings) != present + capabilities || packed != names_base)
        return false;
    if (!in_order) {
        walked = 0;
        for (size_t k = 0; k < present; ++k) {
            if (walked >= terminated) return false;
            walked += strlen(text + walked) + 1;
        }
    }
    if (walked != names_base) return false;
    // Names are at non-negative offsets: as unsigned values the negative
    // ones are past any table.
    const char *names = text + names_base;
    const unsigned char *name_offsets = data + name_offsets_at;
    if (capabilities > 0) {
        if (names_base + largest_field<uint16_t>(name_offsets, capabilities) >= terminated)
            return false;
        const size_t ends[3] = {static_cast<size_t>(booleans),
                                static_cast<size_t>(booleans) + static_cast<size_t>(numbers),
                                capabilities};
        if (!names_sound(names, text + terminated, name_offsets, ends)) return false;
    }
    e.ext_booleans = data + EXT_HEADER_SIZE;
    e.ext_boolean_count = static_cast<size_t>(booleans);
    e.ext_numbers = data + numbers_at;
    e.ext_number_count = static_cast<size_t>(numbers);
    e.ext_value_offsets = value_offsets;
    e.ext_string_count = static_cast<size_t>(strings);
    e.ext_name_offsets = name_offsets;
    e.ext_table = reinterpret_cast<const char *>(table);
    e.ext_names = names;
    return true;
}

// The one check of an entry, shared by the full reader and the names
// reader: true when every part is in range and well formed.
bool check_entry(const unsigned char *data, size_t size, entry_layout &e) {
    if (data == nullptr || size > MAX_ENTRY_SIZE) return false;
    size_t end = 0;
    if (!check_standard(data, size, e, end)) return false;
    if (end % 2 != 0 && end < size) ++end;  // the pad byte before an extended section
    if (end == size) return true;
    return check_extended(data + end, size - end, e);
}

signed char boolean_from_byte(unsigned char byte) {
    if (byte == 1) return 1;
    if (byte == CANCELLED_BOOLEAN_BYTE) return BOOLEAN_CANCELLED;
    return BOOLEAN_ABSENT;  // 0, and values no writer produces
}

int number_from_value(int value) {
    if (value >= 0 || value == NUMBER_CANCELLED) return value;
    return NUMBER_ABSENT;  // -1, and illegal negatives
}

// A string by its offset; check_entry has found it terminated in the table.
void decode_string(const char *table, int offset, string_value &value) {
    if (offset == CANCELLED_OFFSET) {
        value.state = value_state::cancelled;
    } else if (offset >= 0) {  // -1, and illegal negatives: absent
        value.state = value_state::present;
        value.text.assign(table + offset);
    }
}

// The standard numbers of the entry into `out` (STANDARD_NUMBERS of them,
// already NUMBER_ABSENT): those the entry has, decoded; the rest stay.
void decode_standard_numbers(const entry_layout &e, int *out) {
    const size_t width = e.wide ? 4 : 2;
    const size_t numbers = std::min(e.number_count, static_cast<size_t>(STANDARD_NUMBERS));
    for (size_t i = 0; i < numbers; ++i)
        out[i] = number_from_value(number_field(e.numbers + i * width, e.wide));
}

void decode_entry(const entry_layout &e, termtype &t) {
    // The same as empty_termtype(), but default-constructing the strings
    // instead of copying one.
    t.names.assign(e.names, e.names_length);
    t.booleans.assign(STANDARD_BOOLEANS, BOOLEAN_ABSENT);
    t.numbers.assign(STANDARD_NUMBERS, NUMBER_ABSENT);
    t.strings.resize(STANDARD_STRINGS);
    const size_t width = e.wide ? 4 : 2;
    const size_t booleans = std::min(e.boolean_count, static_cast<size_t>(STANDARD_BOOLEANS));
    for (size_t i = 0; i < booleans; ++i) t.booleans[i] = boolean_from_byte(e.booleans[i]);
    decode_standard_numbers(e, t.numbers.data());
    const size_t strings = std::min(e.string_count, static_cast<size_t>(STANDARD_STRINGS));
    for (size_t i = 0; i < strings; ++i)
        decode_string(e.table, field16(e.offsets + 2 * i), t.strings[i]);

    const size_t capabilities = e.ext_boolean_count + e.ext_number_count + e.ext_string_count;
    t.extended.resize(capabilities);
    for (size_t i = 0; i < capabilities; ++i) {
        ext_capability &cap = t.extended[i];
        cap.name.assign(e.ext_names + load16<uint16_t>(e.ext_name_offsets + 2 * i));
        if (i < e.ext_boolean_count) {
            cap.type = cap_type::boolean;
            cap.number = boolean_from_byte(e.ext_booleans[i]);
        } else if (i < e.ext_boolean_count + e.ext_number_count) {
            cap.type = cap_type::number;
            cap.number = number_from_value(
                number_field(e.ext_numbers + (i - e.ext_boolean_count) * width, e.wide));
        } else {
            cap.type = cap_type::string;
            const size_t k = i - e.ext_boolean_count - e.ext_number_count;
            decode_string(e.ext_table, field16(e.ext_value_offsets + 2 * k), cap.str);
        }
    }
}

}  // namespace

int read_opened_file(int fd, size_t expected, unsigned char *buffer, size_t &size) {
    if (expected > MAX_ENTRY_SIZE) {
        close(fd);
        return ENTRY_MALFORMED;
    }
    // One read takes the whole file. Each asks for one byte over the cap, so
    // a file that grew since its stat shows as more bytes than it had.
    size = 0;
    for (;;) {
        ssize_t n = read(fd, buffer + size, MAX_ENTRY_SIZE + 1 - size);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            close(fd);
            return ENTRY_UNREADABLE;
        }
        if (n == 0) break;
        size += static_cast<size_t>(n);
        if (size >= expected) break;
    }
    close(fd);
    return size > expected ? ENTRY_MALFORMED : 1;  // it grew while we read: don't trust it
}

bool entry_bytes_sound(const unsigned char *data, size_t size) {
    entry_layout layout;
    return check_entry(data, size, layout);
}

int read_entry_numbers(const unsigned char *data, size_t size, int (&numbers)[STANDARD_NUMBERS]) {
    for (int &number : numbers) number = NUMBER_ABSENT;
    entry_layout layout;
    if (!check_entry(data, size, layout)) return ENTRY_MALFORMED;
    decode_standard_numbers(layout, numbers);
    return 1;
}

namespace {

// Non-blocking, so a FIFO under that name cannot stall the reader.
int open_entry_file(const char *file_name) {
    return open(file_name, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
}

// Reads the regular file `file_name` into `buffer` of MAX_ENTRY_SIZE + 1
// bytes. Returns 1 with its size, or ENTRY_UNREADABLE or ENTRY_MALFORMED.
int read_whole_file(const char *file_name, unsigned char *buffer, size_t &size) {
    if (file_name == nullptr) return ENTRY_UNREADABLE;
    int fd = open_entry_file(file_name);
    if (fd < 0) return ENTRY_UNREADABLE;
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        return ENTRY_UNREADABLE;
    }
    if (info.st_size > static_cast<off_t>(MAX_ENTRY_SIZE)) {
        close(fd);
        return ENTRY_MALFORMED;
    }
    return read_opened_file(fd, static_cast<size_t>(info.st_size), buffer, size);
}

// Frees the capability storage of a record; the names are left alone.
void release_capabilities(termtype &t) {
    if (t.booleans.capacity() != 0) std::vector<signed char>().swap(t.booleans);
    if (t.numbers.capacity() != 0) std::vector<int>().swap(t.numbers);
    if (t.strings.capacity() != 0) std::vector<string_value>().swap(t.strings);
    if (t.extended.capacity() != 0) std::vector<ext_capability>().swap(t.extended);
}

}  // namespace

int read_entry_bytes(const unsigned char *data, size_t size, termtype *record) {
    if (record == nullptr) return ENTRY_MALFORMED;
    *record = termtype{};
    entry_layout layout;
    if (!check_entry(data, size, layout)) return ENTRY_MALFORMED;
    decode_entry(layout, *record);
    return 1;
}

int read_entry_bytes_names(const unsigned char *data, size_t size, termtype *record) {
    if (record == nullptr) return ENTRY_MALFORMED;
    release_capabilities(*record);
    entry_layout layout;
    if (!check_entry(data, size, layout)) {
        record->names.clear();
        return ENTRY_MALFORMED;
    }
    record->names.assign(layout.names, layout.names_length);
    return 1;
}

int read_entry_file(const char *file_name, termtype *record) {
    if (record == nullptr) return ENTRY_MALFORMED;
    unsigned char buffer[MAX_ENTRY_SIZE + 1];
    size_t size = 0;
    int result = read_whole_file(file_name, buffer, size);
    if (result > 0) return read_entry_bytes(buffer, size, record);
    *record = termtype{};
    return result;
}

int read_entry_file_names(const char *file_name, termtype *record) {
    if (record == nullptr) return ENTRY_MALFORMED;
    unsigned char buffer[MAX_ENTRY_SIZE + 1];
    size_t size = 0;
    int result = read_whole_file(file_name, buffer, size);
    if (result > 0) return read_entry_bytes_names(buffer, size, record);
    _qe_free_termtype(record);
    return result;
}

int read_entry_file_names_sized(const char *file_name, size_t size_from_stat, entry_buffer *buffer,
                                entry_names *names) {
    if (file_name == nullptr || buffer == nullptr || names == nullptr) return ENTRY_UNREADABLE;
    *names = entry_names{};
    if (size_from_stat > MAX_ENTRY_SIZE) return ENTRY_MALFORMED;
    int fd = open_entry_file(file_name);
    if (fd < 0) return ENTRY_UNREADABLE;
    size_t size = 0;
    int result = read_opened_file(fd, size_from_stat, buffer->bytes, size);
    if (result <= 0) return result;
    // Short of its stat's size (it shrank, or is no longer a regular file):
    // checked as it is, like any other bytes.
    entry_layout layout;
    if (!check_entry(buffer->bytes, size, layout)) return ENTRY_MALFORMED;
    names->names = layout.names;
    names->length = layout.names_length;
    return 1;
}

void _qe_free_termtype(termtype *record) {
    if (record == nullptr) return;
    // The names buffer stays for the next read: a walk reads thousands of
    // entries into one record.
    record->names.clear();
    release_capabilities(*record);
}

}  // namespace qe

// Compiled terminfo entries.
//
// A compiled entry is a little-endian binary file. Integers are signed and
// 16 bits wide, except the numbers of the 32-bit format. Alignment is only
// ever to 2 bytes, so everything is assembled byte by byte.
//
//   header      six 16-bit fields: magic (LEGACY_MAGIC, 0432, with 16-bit
//               numbers; NUMBER32_MAGIC, 01036, with 32-bit numbers), the
//               size of the names field, the count of booleans, of numbers
//               and of string offsets, and the size of the string table
//   names       "primary|alias|...|description" and a NUL, at most
//               MAX_NAMES_SIZE bytes with the NUL
//   booleans    one byte each: 1 set, 0 absent, 0xFE cancelled
//   pad         one byte when the numbers would start at an odd offset
//   numbers     2 or 4 bytes each: the value, -1 absent, -2 cancelled
//   offsets     one per string, into the string table: -1 absent,
//               -2 cancelled
//   strings     the string table: NUL-terminated strings, escapes already
//               converted, padding and parameters kept as written
//
// Capabilities are stored by index in the library's order. Newer databases
// may hold more than we know (the extra values are skipped), older ones fewer
// (the rest are absent).
//
// When bytes follow the standard part (after a pad byte to an even offset),
// they are the extended section of user-defined capabilities:
//
//   header      five 16-bit fields: the count of booleans, numbers and
//               strings, the count of strings in the table (not used here)
//               and the size of the extended string table
//   booleans    one byte each, then a pad byte if their count is odd
//   numbers     as wide as the standard numbers
//   offsets     one value offset per string, into the table; then one name
//               offset per capability (booleans, numbers, strings), relative
//               to where the names start: just past the last value
//   table       the values, then the names
//
// A legacy entry is at most MAX_LEGACY_ENTRY_SIZE bytes, a 32-bit one at
// most MAX_ENTRY_SIZE; the reader takes either up to MAX_ENTRY_SIZE and
// reads files through that cap only. Every count and offset is checked
// against the bytes actually there before it is used.

#include "entry_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace qe {

namespace {

constexpr unsigned char CANCELLED_BOOLEAN_BYTE = 0xFE;
constexpr int ABSENT_OFFSET = -1;
constexpr int CANCELLED_OFFSET = -2;

// The bytes of one entry and a position in them; every read is checked.
struct byte_reader {
    const unsigned char *data;
    size_t size;
    size_t position = 0;

    bool has(size_t count) const { return count <= size - position; }
    bool skip(size_t count) {
        if (!has(count)) return false;
        position += count;
        return true;
    }
    bool read16(int &value) {
        if (!has(2)) return false;
        int raw = data[position] | (data[position + 1] << 8);
        value = raw >= 0x8000 ? raw - 0x10000 : raw;
        position += 2;
        return true;
    }
    bool read32(int &value) {
        if (!has(4)) return false;
        uint32_t raw = 0;
        for (int i = 3; i >= 0; --i) raw = (raw << 8) | data[position + static_cast<size_t>(i)];
        value = static_cast<int32_t>(raw);
        position += 4;
        return true;
    }
    bool read_number(bool wide, int &value) { return wide ? read32(value) : read16(value); }
    bool align_even() { return position % 2 == 0 || skip(1); }
};

signed char boolean_from_byte(unsigned char byte) {
    if (byte == 1) return 1;
    if (byte == CANCELLED_BOOLEAN_BYTE) return BOOLEAN_CANCELLED;
    return BOOLEAN_ABSENT;  // 0, and values no writer produces
}

int number_from_value(int value) {
    if (value >= 0 || value == NUMBER_CANCELLED) return value;
    return NUMBER_ABSENT;  // -1, and illegal negatives
}

// The NUL-terminated string at `offset` of a table, or false when it starts
// outside the table or runs past its end.
bool string_in_table(const unsigned char *table, size_t table_size, size_t offset, std::string &text) {
    if (offset >= table_size) return false;
    const void *nul = memchr(table + offset, '\0', table_size - offset);
    if (nul == nullptr) return false;
    text.assign(reinterpret_cast<const char *>(table + offset),
                static_cast<const unsigned char *>(nul) - (table + offset));
    return true;
}

bool string_from_offset(const unsigned char *table, size_t table_size, int offset, string_value &value) {
    if (offset == CANCELLED_OFFSET) {
        value.state = value_state::cancelled;
        return true;
    }
    if (offset < 0) return true;  // -1, and illegal negatives: absent
    value.state = value_state::present;
    return string_in_table(table, table_size, static_cast<size_t>(offset), value.text);
}

struct header {
    int magic, names_size, booleans, numbers, strings, table_size;
};

bool read_names(byte_reader &in, size_t names_size, termtype &t) {
    if (names_size == 0 || names_size > MAX_NAMES_SIZE || !in.has(names_size)) return false;
    const char *names = reinterpret_cast<const char *>(in.data + in.position);
    if (memchr(names, '\0', names_size) != names + names_size - 1) return false;
    if (names[0] == '\0' || names[0] == '|') return false;  // no primary name
    t.names.assign(names, names_size - 1);
    return in.skip(names_size);
}

bool read_standard(byte_reader &in, termtype &t, bool &wide) {
    header h{};
    if (!in.read16(h.magic) || !in.read16(h.names_size) || !in.read16(h.booleans) || !in.read16(h.numbers) ||
        !in.read16(h.strings) || !in.read16(h.table_size)) {
        return false;
    }
    if (h.magic != LEGACY_MAGIC && h.magic != NUMBER32_MAGIC) return false;
    if (h.names_size < 0 || h.booleans < 0 || h.numbers < 0 || h.strings < 0 || h.table_size < 0) return false;
    wide = h.magic == NUMBER32_MAGIC;

    // The whole standard part must be there before anything is decoded.
    const size_t width = wide ? 4 : 2;
    size_t names_and_booleans = static_cast<size_t>(h.names_size) + static_cast<size_t>(h.booleans);
    size_t needed = names_and_booleans + names_and_booleans % 2 + static_cast<size_t>(h.numbers) * width +
                    static_cast<size_t>(h.strings) * 2 + static_cast<size_t>(h.table_size);
    if (!in.has(needed)) return false;

    if (!read_names(in, static_cast<size_t>(h.names_size), t)) return false;
    for (int i = 0; i < h.booleans; ++i) {
        signed char value = boolean_from_byte(in.data[in.position + static_cast<size_t>(i)]);
        if (i < STANDARD_BOOLEANS) t.booleans[static_cast<size_t>(i)] = value;
    }
    in.skip(static_cast<size_t>(h.booleans));
    in.align_even();
    for (int i = 0; i < h.numbers; ++i) {
        int value = 0;
        in.read_number(wide, value);
        if (i < STANDARD_NUMBERS) t.numbers[static_cast<size_t>(i)] = number_from_value(value);
    }
    const unsigned char *table = in.data + in.position + static_cast<size_t>(h.strings) * 2;
    const size_t table_size = static_cast<size_t>(h.table_size);
    string_value beyond;  // strings past the ones we know: checked, then dropped
    for (int i = 0; i < h.strings; ++i) {
        int offset = 0;
        in.read16(offset);
        string_value &value = i < STANDARD_STRINGS ? t.strings[static_cast<size_t>(i)] : beyond;
        if (!string_from_offset(table, table_size, offset, value)) return false;
    }
    return in.skip(table_size);
}

bool read_extended(byte_reader &in, bool wide, termtype &t) {
    int counts[3] = {0, 0, 0};
    int stored = 0, table_size_field = 0;
    if (!in.read16(counts[0]) || !in.read16(counts[1]) || !in.read16(counts[2]) || !in.read16(stored) ||
        !in.read16(table_size_field)) {
        return false;
    }
    if (counts[0] < 0 || counts[1] < 0 || counts[2] < 0 || table_size_field < 0) return false;
    const size_t booleans = static_cast<size_t>(counts[0]);
    const size_t numbers = static_cast<size_t>(counts[1]);
    const size_t strings = static_cast<size_t>(counts[2]);
    const size_t table_size = static_cast<size_t>(table_size_field);
    const size_t capabilities = booleans + numbers + strings;
    const size_t needed =
        booleans + booleans % 2 + numbers * (wide ? 4 : 2) + (strings + capabilities) * 2 + table_size;
    if (!in.has(needed)) return false;

    const size_t boolean_start = in.position;
    in.skip(booleans);
    in.align_even();
    const size_t number_start = in.position;
    in.skip(numbers * (wide ? 4 : 2));
    const size_t value_offset_start = in.position;
    const size_t name_offset_start = value_offset_start + strings * 2;
    const unsigned char *table = in.data + name_offset_start + capabilities * 2;

    // Decode values first: the names start just past the last value.
    std::vector<ext_capability> caps(capabilities);
    size_t names_base = 0;
    for (size_t i = 0; i < capabilities; ++i) {
        ext_capability &cap = caps[i];
        if (i < booleans) {
            cap.type = ext_type::boolean;
            cap.number = boolean_from_byte(in.data[boolean_start + i]);
        } else if (i < booleans + numbers) {
            cap.type = ext_type::number;
            in.position = number_start + (i - booleans) * (wide ? 4 : 2);
            int value = 0;
            in.read_number(wide, value);
            cap.number = number_from_value(value);
        } else {
            cap.type = ext_type::string;
            in.position = value_offset_start + (i - booleans - numbers) * 2;
            int offset = 0;
            in.read16(offset);
            if (!string_from_offset(table, table_size, offset, cap.str)) return false;
            if (cap.str.state == value_state::present) {
                names_base = std::max(names_base, static_cast<size_t>(offset) + cap.str.text.size() + 1);
            }
        }
    }
    std::vector<const std::string *> names;
    for (size_t i = 0; i < capabilities; ++i) {
        in.position = name_offset_start + i * 2;
        int offset = 0;
        in.read16(offset);
        if (offset < 0) return false;
        if (!string_in_table(table, table_size, names_base + static_cast<size_t>(offset), caps[i].name)) return false;
        if (caps[i].name.empty()) return false;
        names.push_back(&caps[i].name);
    }
    // A name given twice would make the capability ambiguous.
    std::sort(names.begin(), names.end(), [](const std::string *a, const std::string *b) { return *a < *b; });
    for (size_t i = 1; i < names.size(); ++i) {
        if (*names[i] == *names[i - 1]) return false;
    }
    t.extended = std::move(caps);
    in.position = name_offset_start + capabilities * 2 + table_size;
    return true;  // bytes after the extended table are left for later formats
}

bool parse_entry(const unsigned char *data, size_t size, termtype &t) {
    if (size > MAX_ENTRY_SIZE) return false;
    byte_reader in{data, size};
    bool wide = false;
    if (!read_standard(in, t, wide)) return false;
    if (in.position % 2 != 0 && in.has(1)) in.skip(1);
    if (in.position == size) return true;
    // A few stray bytes are a truncated extended header, not a missing one.
    return read_extended(in, wide, t);
}

}  // namespace

int read_entry_bytes(const unsigned char *data, size_t size, termtype *record) {
    if (record == nullptr) return ENTRY_MALFORMED;
    _qe_free_termtype(record);
    if (data == nullptr) return ENTRY_MALFORMED;
    // The same as empty_termtype(), but default-constructing the strings
    // instead of copying one: this runs once per entry of a database walk.
    termtype t;
    t.booleans.assign(STANDARD_BOOLEANS, BOOLEAN_ABSENT);
    t.numbers.assign(STANDARD_NUMBERS, NUMBER_ABSENT);
    t.strings.resize(STANDARD_STRINGS);
    if (!parse_entry(data, size, t)) return ENTRY_MALFORMED;
    *record = std::move(t);
    return 1;
}

int _qe_read_file_entry(const char *file_name, termtype *record) {
    if (record == nullptr) return ENTRY_MALFORMED;
    _qe_free_termtype(record);
    if (file_name == nullptr) return ENTRY_UNREADABLE;
    // Non-blocking, so a FIFO under that name cannot stall the reader.
    int fd = open(file_name, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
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
    // One byte over the cap shows a file that grew since fstat.
    const size_t capacity = static_cast<size_t>(info.st_size) + 1;
    std::unique_ptr<unsigned char[]> buffer(new unsigned char[capacity]);
    size_t size = 0;
    for (;;) {
        ssize_t n = read(fd, buffer.get() + size, capacity - size);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            close(fd);
            return ENTRY_UNREADABLE;
        }
        if (n == 0) break;
        size += static_cast<size_t>(n);
        if (size == capacity) break;
    }
    close(fd);
    if (size == capacity) return ENTRY_MALFORMED;  // it grew while we read: don't trust it
    return read_entry_bytes(buffer.get(), size, record);
}

void _qe_free_termtype(termtype *record) {
    if (record != nullptr) *record = termtype{};
}

}  // namespace qe

/*
 * Makes damaged variants of one compiled terminfo entry and passes each to a callback with its
 * kind and a short description. for_each_mutation works on the raw bytes: parse_layout locates the
 * sections, then a table of generators runs in order, each changing a fresh copy and handing it to
 * an emitter that drops unchanged ones. for_each_hostile_variant decodes the entry instead, puts
 * awkward values into the record and encodes it again. The same input gives the same variants in
 * the same order, because the random changes use a seed taken from the entry's size. A mutation is
 * a temporary, so a callback has to copy what it keeps.
 */
#include "mutations.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "entry/entry_format.h"
#include "entry/entry_reader.h"
#include "entry_writer.h"
#include "library/terminfo.h"
#include "entry/termtype.h"

namespace battery {

namespace {

// The format's own constants.
using qe::EXT_HEADER_SIZE;
using qe::HEADER_SIZE;
using qe::LEGACY_MAGIC;
constexpr int WIDE_MAGIC = qe::NUMBER32_MAGIC;
constexpr int RANDOM_VARIANTS = 2500;
constexpr int MARKED_ITEMS = 24;  // booleans, numbers and offsets given each marker

// Reads a signed little-endian field: the bytes fe ff give -2, so the format's markers come out
// negative. A field that does not fit in the file reads as 0, which a caller cannot tell from a
// stored 0.
int get16(const std::string &bytes, size_t at) {
    if (at + 2 > bytes.size()) return 0;
    auto b = reinterpret_cast<const unsigned char *>(bytes.data());
    return static_cast<int16_t>(b[at] | (b[at + 1] << 8));
}

// Stores the low 16 bits. A larger value wraps: 40000 is written as 40 9c and get16 reads it back
// as -25536. A field that does not fit is left alone, and the emitter then drops the variant if
// nothing else changed.
void set16(std::string &bytes, size_t at, int value) {
    if (at + 2 > bytes.size()) return;
    bytes[at] = static_cast<char>(value & 0xff);
    bytes[at + 1] = static_cast<char>((value >> 8) & 0xff);
}

// Takes 64 bits so that both ends of the signed 32-bit range can be passed and shifted without
// overflow.
void set32(std::string &bytes, size_t at, int64_t value) {
    if (at + 4 > bytes.size()) return;
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xff);
}

void put16(std::string &bytes, int value) {
    bytes += static_cast<char>(value & 0xff);
    bytes += static_cast<char>((value >> 8) & 0xff);
}

// A small fixed-seed generator, so every run makes the same variants.
struct lcg {
    // The whole state of the generator; equal seeds give equal sequences.
    uint64_t state;
    uint32_t next() {
        // Unsigned arithmetic wraps modulo 2^64. The low bits of such a generator repeat after
        // short periods, so the shift keeps the upper 31 bits, and a result is below 2^31.
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<uint32_t>(state >> 33);
    }
    // Gives 0 to n - 1, and 0 for n == 0 in place of a division by zero.
    uint32_t below(uint32_t n) { return n == 0 ? 0 : next() % n; }
};

// Spreads `wanted` picks evenly over `count` items.
std::vector<int> spread(int count, int wanted) {
    std::vector<int> picks;
    if (count <= 0) return picks;
    if (count <= wanted) {
        for (int i = 0; i < count; ++i) picks.push_back(i);
        return picks;
    }
    // With 100 items and 24 wanted this picks 0, 4, 8, 12, 16, 20, 25 and so on up to 95. The
    // picks differ from one another because count is larger than wanted here, and the 64-bit
    // product cannot overflow.
    for (int i = 0; i < wanted; ++i)
        picks.push_back(static_cast<int>(static_cast<int64_t>(i) * count / wanted));
    return picks;
}

// The type is also an index into the three lists of build_extended, so it has to be 0, 1 or 2.
struct extended_cap {
    std::string name;
    int type;          // 0 boolean, 1 number, 2 string
    int value;         // booleans and numbers
    std::string text;  // strings; "\001absent" or "\001cancelled" for the markers
};

// A well-formed extended section for the given capabilities, to be put at an
// even offset after the standard part.
std::string build_extended(const std::vector<extended_cap> &caps, bool wide_numbers) {
    // The section stores booleans, numbers and strings in that order, whatever the order in caps.
    // The lists hold pointers into caps, and the order within a type is kept.
    std::vector<const extended_cap *> by_type[3];
    for (const extended_cap &cap : caps) by_type[cap.type].push_back(&cap);
    std::string values, names;
    std::vector<int> value_offsets, name_offsets;
    int present = 0;
    // A marker takes an offset slot but adds no bytes to the values and is not counted as present.
    for (const extended_cap *cap : by_type[2]) {
        if (cap->text == "\001absent") {
            value_offsets.push_back(qe::ABSENT_OFFSET);
        } else if (cap->text == "\001cancelled") {
            value_offsets.push_back(qe::CANCELLED_OFFSET);
        } else {
            value_offsets.push_back(static_cast<int>(values.size()));
            values += cap->text + '\0';
            ++present;
        }
    }
    // The names follow the same grouping as the values. Their offsets count from the first name,
    // not from the start of the table, so the first one is 0 however long the string values before
    // it are.
    for (int type = 0; type < 3; ++type) {
        for (const extended_cap *cap : by_type[type]) {
            name_offsets.push_back(static_cast<int>(names.size()));
            names += cap->name + '\0';
        }
    }
    std::string out;
    int counts[3] = {static_cast<int>(by_type[0].size()), static_cast<int>(by_type[1].size()),
                     static_cast<int>(by_type[2].size())};
    put16(out, counts[0]);
    put16(out, counts[1]);
    put16(out, counts[2]);
    // Counts the strings in the table: the values present and one name for each capability. One
    // boolean, one number and the string "\x1b[3J" give 1 + 3 = 4 items, and a table of 5 value
    // bytes and 9 name bytes, 14 in all.
    put16(out, present + counts[0] + counts[1] + counts[2]);
    put16(out, static_cast<int>(values.size() + names.size()));
    for (const extended_cap *cap : by_type[0]) out += static_cast<char>(cap->value);
    // Brings the numbers to an even offset, provided the section itself starts at one.
    if (counts[0] % 2 != 0) out += '\0';
    for (const extended_cap *cap : by_type[1]) {
        // The width has to agree with the magic of the entry the section is joined to, which is
        // why callers pass the layout's own wide_numbers.
        if (wide_numbers) {
            std::string four(4, '\0');
            set32(four, 0, cap->value);
            out += four;
        } else {
            put16(out, cap->value);
        }
    }
    for (int offset : value_offsets) put16(out, offset);
    for (int offset : name_offsets) put16(out, offset);
    return out + values + names;
}

// The standard part of the entry, padded to an even length, without any
// extended section it had.
std::string standard_part(const std::string &original, const entry_layout &layout) {
    // Needs a valid layout. standard_end does not include a pad byte, so one is added again when
    // the length is odd: 75 bytes become 76.
    std::string base = original.substr(0, layout.standard_end);
    if (base.size() % 2 != 0) base += '\0';
    return base;
}

// The entry with a new names section (`names` without its NUL).
std::string with_names(const std::string &original, const entry_layout &layout,
                       const std::string &names) {
    std::string out = original.substr(0, HEADER_SIZE);
    // The stored size includes the NUL.
    set16(out, 2, static_cast<int>(names.size() + 1));
    out += names + '\0';
    out += original.substr(layout.booleans_at, layout.boolean_count);
    // The old pad byte cannot be reused, because the new names may change whether one is needed.
    // After a 12-byte header, 11 bytes of names and 2 booleans end at 25 and need a pad; 12 bytes
    // of names end at 26 and do not.
    if (out.size() % 2 != 0) out += '\0';
    // numbers_at is already past the old pad. The rest can be copied as it is: string offsets
    // count from the start of the table, and the numbers start at an even offset both before and
    // after, so an extended section keeps its alignment.
    out += original.substr(layout.numbers_at);
    return out;
}

// What every generator hands its variants to: `visit`, less any variant that
// came out the same as the original.
struct emitter {
    // Both members are references, so an emitter must not outlive the arguments of
    // for_each_mutation.
    const std::string &original;
    const std::function<void(const mutation &)> &visit;
    void operator()(mutation_kind kind, const std::string &detail, const std::string &bytes) const {
        // Generators may therefore write a value that was already there, or try a field that does
        // not fit, without reporting an undamaged entry.
        if (bytes != original) visit(mutation{kind, detail, bytes});
    }
};

size_t number_width(const entry_layout &layout) { return layout.wide_numbers ? 4 : 2; }

// Every length shorter than the file.
void truncations(const std::string &original, const entry_layout &, const emitter &emit) {
    // Starts with the empty file and stops one byte short of the whole.
    for (size_t length = 0; length < original.size(); ++length) {
        emit(mutation_kind::truncated, "cut at " + std::to_string(length),
             original.substr(0, length));
    }
}

// Three masks over every byte, then random changes of bytes and 16-bit
// fields to edge values, from a fixed seed.
void flips(const std::string &original, const entry_layout &, const emitter &emit) {
    for (size_t at = 0; at < original.size(); ++at) {
        // None of the masks is zero, so each changes the byte: 0x41 becomes 0x40, 0xc1 and 0xbe.
        for (int mask : {0x01, 0x80, 0xff}) {
            std::string bytes = original;
            bytes[at] = static_cast<char>(bytes[at] ^ mask);
            emit(mutation_kind::flipped,
                 "byte " + std::to_string(at) + " ^ " + std::to_string(mask), bytes);
        }
    }
    // The seed depends on the length alone, so two entries of equal length get the same places and
    // the same changes.
    lcg random{original.size() * 2654435761ULL + 1};
    const int edges16[] = {0, 1, -1, -2, -3, 0x7fff, -0x8000, 128, 129, 4096, 0x7ffe};
    for (int i = 0; i < RANDOM_VARIANTS; ++i) {
        std::string bytes = original;
        // An empty entry would make size() - 1 wrap below, and a 16-bit field needs two bytes.
        if (bytes.size() < 2) break;
        int changes = 1 + static_cast<int>(random.below(8));
        for (int c = 0; c < changes; ++c) {
            // Stays at or below size() - 2, so two bytes from here on are always inside the entry.
            size_t at = random.below(static_cast<uint32_t>(bytes.size() - 1));
            if (random.below(2) == 0) {
                bytes[at] = static_cast<char>(random.next());
            } else {
                // Rounds down to an even offset, 7 to 6, since that is where the header fields,
                // the numbers and the string offsets lie.
                set16(bytes, at & ~static_cast<size_t>(1),
                      edges16[random.below(sizeof edges16 / sizeof edges16[0])]);
            }
        }
        emit(mutation_kind::flipped, "random variant " + std::to_string(i), bytes);
    }
}

// Each header field set to an edge value, and the magic to others.
void header_fields(const std::string &original, const entry_layout &, const emitter &emit) {
    // Both accepted magics are in the list, so one variant declares the other number width over
    // unchanged data: a legacy entry then claims numbers twice as long as those it holds.
    const int magics[] = {0, 0433, 0435, 0x1a01, LEGACY_MAGIC, WIDE_MAGIC};
    for (int magic : magics) {
        if (magic == get16(original, 0)) continue;
        std::string bytes = original;
        set16(bytes, 0, magic);
        emit(mutation_kind::header_field, "magic " + std::to_string(magic), bytes);
    }
    const char *field_names[] = {
        "", "names size", "boolean count", "number count", "string count", "table size"};
    // Field n lies at byte 2 * n. Field 0 is the magic, dealt with above, hence the empty first
    // name.
    for (int field = 1; field <= 5; ++field) {
        int value = get16(original, 2 * field);
        // Fixed edges, then near misses of the true value: a names size of 10 also becomes 9, 11
        // and 20. Two edges may coincide, as value - 1 and -1 do for a count of 0, and both are
        // then emitted.
        const int edge_values[] = {0,         1,         -1,  -2,   -0x8000, 0x7fff, value - 1,
                                   value + 1, value * 2, 129, 4096, 414,     500};
        for (int edge : edge_values) {
            if (edge == value) continue;
            std::string bytes = original;
            set16(bytes, 2 * field, edge);
            emit(mutation_kind::header_field,
                 std::string(field_names[field]) + " " + std::to_string(edge), bytes);
        }
    }
}

// Absent, cancelled and illegal markers where values belong.
void markers(const std::string &original, const entry_layout &layout, const emitter &emit) {
    const size_t width = number_width(layout);
    for (int i : spread(layout.boolean_count, MARKED_ITEMS)) {
        for (int marker : {0xfe, 0x02, 0x80, 0xff}) {
            std::string bytes = original;
            bytes[layout.booleans_at + i] = static_cast<char>(marker);
            emit(mutation_kind::marker,
                 "boolean " + std::to_string(i) + " = " + std::to_string(marker), bytes);
        }
    }
    for (int i : spread(layout.number_count, MARKED_ITEMS)) {
        const int64_t markers[] = {-1, -2, -3, 0x7fff, -0x8000, 0x7fffffff, INT32_MIN, 0x10000};
        for (int64_t marker : markers) {
            // A value that does not fit 16 bits would be cut by set16, 0x10000 to 0, and the
            // description would no longer match the bytes.
            if (!layout.wide_numbers && (marker > 0x7fff || marker < -0x8000)) continue;
            std::string bytes = original;
            size_t at = layout.numbers_at + i * width;
            if (layout.wide_numbers)
                set32(bytes, at, marker);
            else
                set16(bytes, at, static_cast<int>(marker));
            emit(mutation_kind::marker,
                 "number " + std::to_string(i) + " = " + std::to_string(marker), bytes);
        }
    }
    for (int i : spread(layout.string_count, MARKED_ITEMS)) {
        for (int marker : {-1, -2, -3, -0x8000}) {
            std::string bytes = original;
            set16(bytes, layout.offsets_at + 2 * i, marker);
            emit(mutation_kind::marker,
                 "string " + std::to_string(i) + " = " + std::to_string(marker), bytes);
        }
    }
    {
        // Two variants that change the whole entry at once. The counts, the names and the string
        // table stay as they were, so the table is still there with no standard offset pointing
        // into it.
        std::string cancelled = original, absent = original;
        for (int i = 0; i < layout.boolean_count; ++i) {
            cancelled[layout.booleans_at + i] = static_cast<char>(qe::CANCELLED_BOOLEAN_BYTE);
            absent[layout.booleans_at + i] = qe::BOOLEAN_ABSENT;
        }
        for (int i = 0; i < layout.number_count; ++i) {
            size_t at = layout.numbers_at + i * width;
            if (layout.wide_numbers) {
                set32(cancelled, at, qe::NUMBER_CANCELLED);
                set32(absent, at, qe::NUMBER_ABSENT);
            } else {
                set16(cancelled, at, qe::NUMBER_CANCELLED);
                set16(absent, at, qe::NUMBER_ABSENT);
            }
        }
        for (int i = 0; i < layout.string_count; ++i) {
            set16(cancelled, layout.offsets_at + 2 * i, qe::CANCELLED_OFFSET);
            set16(absent, layout.offsets_at + 2 * i, qe::ABSENT_OFFSET);
        }
        emit(mutation_kind::marker, "every value cancelled", cancelled);
        emit(mutation_kind::marker, "every value absent", absent);
    }
}

// String offsets at and past the end of the table, and into strings.
void string_offsets(const std::string &original, const entry_layout &layout, const emitter &emit) {
    std::vector<int> present;
    for (int i = 0; i < layout.string_count; ++i) {
        // Negative offsets are markers for strings that have no text, so offset + 1 would not
        // point into a string for them.
        if (get16(original, layout.offsets_at + 2 * i) >= 0) present.push_back(i);
    }
    for (int pick : spread(static_cast<int>(present.size()), MARKED_ITEMS)) {
        int i = present[pick];
        int offset = get16(original, layout.offsets_at + 2 * i);
        // For a table of 200 bytes these are 200, the first offset outside, 199, its last byte,
        // and 201. A string stored at 40 also moves to 41, which drops its first character when it
        // has one.
        const int targets[] = {layout.table_size, layout.table_size - 1, layout.table_size + 1,
                               0x7fff, offset + 1};
        for (int target : targets) {
            std::string bytes = original;
            set16(bytes, layout.offsets_at + 2 * i, target);
            emit(mutation_kind::string_offset,
                 "string " + std::to_string(i) + " at " + std::to_string(target), bytes);
        }
    }
    if (layout.table_size > 0) {
        std::string bytes = original;
        // Overwrites the last byte of the table, where the NUL of its last string belongs, so that
        // a reader has to stop at the table's size.
        bytes[layout.table_at + layout.table_size - 1] = 'x';
        emit(mutation_kind::string_offset, "last string unterminated", bytes);
    }
}

// The extended section's own counts, sizes and offsets.
void extended_header(const std::string &original, const entry_layout &layout, const emitter &emit) {
    if (!layout.extended) return;
    const size_t width = number_width(layout);
    const char *ext_names[] = {"extended booleans", "extended numbers", "extended strings",
                               "extended items", "extended table size"};
    for (int field = 0; field < 5; ++field) {
        int value = layout.extended_header[field];
        const int edge_values[] = {0, 1, -1, -2, -0x8000, 0x7fff, value - 1, value + 1, value * 2};
        for (int edge : edge_values) {
            if (edge == value) continue;
            std::string bytes = original;
            set16(bytes, layout.extended_at + 2 * field, edge);
            emit(mutation_kind::extended_header,
                 std::string(ext_names[field]) + " " + std::to_string(edge), bytes);
        }
    }
    const int *x = layout.extended_header;
    // parse_layout copies these fields without checking them, and negative counts would give a
    // meaningless position below.
    if (x[0] >= 0 && x[1] >= 0 && x[2] >= 0) {
        // The offsets follow the header, the booleans, their pad and the numbers. One boolean and
        // two wide numbers put them 10 + 1 + 1 + 8 = 20 bytes into the section.
        size_t offsets_at = layout.extended_at + EXT_HEADER_SIZE + x[0] + (x[0] % 2) + x[1] * width;
        // Each capability has a name offset and each string a value offset too: counts of 1, 2 and
        // 3 give 1 + 2 + 6 = 9. When the section claims more than the file holds, set16 skips the
        // offsets outside it and no variant results.
        int offsets = x[0] + x[1] + 2 * x[2];
        for (int i : spread(offsets, MARKED_ITEMS)) {
            for (int target : {-3, -2, x[4], x[4] + 1, 0x7fff}) {
                std::string bytes = original;
                set16(bytes, offsets_at + 2 * i, target);
                emit(mutation_kind::extended_header,
                     "extended offset " + std::to_string(i) + " = " + std::to_string(target),
                     bytes);
            }
        }
    }
}

// Stray bytes after the standard part, and extended sections that do not
// fit the file, break its limits or contradict the standard names.
void extended_trailers(const std::string &original, const entry_layout &layout,
                       const emitter &emit) {
    std::string base = standard_part(original, layout);
    // Nine bytes is one short of the five 16-bit fields of an extended header, so none of these
    // tails can hold one.
    for (int stray = 1; stray <= 9; ++stray) {
        emit(mutation_kind::extended_trailer, std::to_string(stray) + " stray bytes",
             base + std::string(stray, static_cast<char>(0x41 + stray)));
    }
    {
        std::vector<extended_cap> caps = {
            {"XT", 0, 1, ""}, {"U8", 1, 1, ""}, {"E3", 2, 0, "\x1b[3J"}};
        // Sound in itself; the three variants after it each break one thing in a copy of it.
        std::string section = build_extended(caps, layout.wide_numbers);
        emit(mutation_kind::extended_trailer, "small extended section", base + section);
        std::string claims = section;
        // Byte 8 of the section is the table size field, and byte 4, used below, is the string
        // count. The data after the header stays as short as before.
        set16(claims, 8, 30000);
        emit(mutation_kind::extended_trailer, "table size past the end", base + claims);
        std::string counts = section;
        set16(counts, 4, 2000);
        emit(mutation_kind::extended_trailer, "string count past the end", base + counts);
        // The last three bytes are the name "E3" and its NUL, so the header promises one name more
        // than the file holds.
        emit(mutation_kind::extended_trailer, "extended section cut short",
             base + section.substr(0, section.size() - 3));
    }
    {
        // The values take 3000 * 9 = 27000 bytes and the names 16890, together 43890. That is more
        // than a signed 16-bit size can hold, so the table size field reads back as -21646.
        std::vector<extended_cap> many;
        for (int i = 0; i < 3000; ++i)
            many.push_back({"x" + std::to_string(i), 2, 0, std::string(8, 'v')});
        emit(mutation_kind::extended_trailer, "extended section over the size limit",
             base + build_extended(many, layout.wide_numbers));
        std::vector<extended_cap> numbers;
        // 0x7fff is the largest value that fits both number widths, so the same list serves either
        // kind of entry.
        for (int i = 0; i < 300; ++i) numbers.push_back({"n" + std::to_string(i), 1, 0x7fff, ""});
        emit(mutation_kind::extended_trailer, "300 extended numbers",
             base + build_extended(numbers, layout.wide_numbers));
    }
    {
        // The sets are still encoded consistently by build_extended, so what is odd is their
        // content. In the one with the markers no string has text, so its item count is just its 6
        // names.
        const std::vector<std::vector<extended_cap>> odd_sets = {
            // Duplicate names.
            {{"AX", 0, 1, ""}, {"AX", 0, 1, ""}, {"AX", 2, 0, "dup"}},
            // Standard names, other types.
            {{"am", 2, 0, "x"}, {"cols", 0, 1, ""}, {"cup", 1, 7, ""}},
            // Empty names.
            {{"", 0, 1, ""}, {"", 2, 0, "empty name"}},
            // Markers and illegal values.
            {{"Q1", 0, 0xfe, ""},
             {"Q2", 1, -2, ""},
             {"Q3", 2, 0, "\001cancelled"},
             {"Q4", 2, 0, "\001absent"},
             {"Q5", 1, -3, ""},
             {"Q6", 0, 7, ""}},
            // A long name and value.
            {{std::string(300, 'N'), 2, 0, std::string(3000, 'S')}},
        };
        for (size_t i = 0; i < odd_sets.size(); ++i) {
            // The description carries only the position in the list, so a set put in the middle
            // renumbers those after it.
            emit(mutation_kind::extended_trailer, "odd extended set " + std::to_string(i),
                 base + build_extended(odd_sets[i], layout.wide_numbers));
        }
    }
}

// The names section without its NUL, with a NUL inside, and replaced by
// names of odd shapes and sizes.
void names_section(const std::string &original, const entry_layout &layout, const emitter &emit) {
    // The subtraction relies on parse_layout, which rejects a names size of 0 or less.
    std::string names = original.substr(HEADER_SIZE, layout.names_size - 1);
    {
        std::string bytes = original;
        // Without the NUL the names run on into the booleans, while the header still gives the old
        // size.
        bytes[HEADER_SIZE + layout.names_size - 1] = 'x';
        emit(mutation_kind::names, "names without their NUL", bytes);
        // With a size of 2 the byte changed here would be the closing NUL itself, and nothing
        // would differ.
        if (layout.names_size > 2) {
            bytes = original;
            bytes[HEADER_SIZE + 1] = '\0';
            emit(mutation_kind::names, "NUL inside the names", bytes);
        }
    }
    // Without a bar find returns npos, and substr then takes the whole section.
    const std::string first = names.substr(0, names.find('|'));
    // Names whose field, NUL included, is `total` bytes long.
    auto names_of_size = [&](size_t total) {
        std::string padded = first + "|";
        // For "qe-basic" and 128, padded has 9 bytes and gets 118 more, which makes 127 and the
        // NUL 128. A first name that is already too long is not shortened.
        if (padded.size() + 1 < total) padded += std::string(total - 1 - padded.size(), 'd');
        return padded;
    };
    const std::vector<std::pair<std::string, std::string>> name_variants = {
        {"no description", first},
        {"empty description", first + "|"},
        {"empty first name", "|" + names},
        {"only bars", "|||"},
        {"empty names", ""},
        {"control characters", first + "|\x1b[31mred\x7f\x01|desc\tription\r\n"},
        {"high bytes", first + "|\xe9\xff\x80"},
        {"128 bytes", names_of_size(128)},
        {"129 bytes", names_of_size(129)},
        {"1000 bytes", first + "|" + std::string(1000, 'd')},
        {"path in the name", "../../" + first + "|/etc/x"},
    };
    for (const auto &[detail, new_names] : name_variants) {
        // with_names also rewrites the size field, so the header agrees with these names, unlike
        // in the two variants above.
        emit(mutation_kind::names, detail, with_names(original, layout, new_names));
    }
}

// The generators in the order their variants come; those after the first
// two need a layout that parses.
using generator = void (*)(const std::string &, const entry_layout &, const emitter &);
const generator GENERATORS[] = {truncations,    flips,           header_fields,     markers,
                                string_offsets, extended_header, extended_trailers, names_section};
// Has to match the number of generators at the head of the table that ignore their layout. One
// that uses it must come after them, or it would run on a layout that did not parse.
constexpr size_t LAYOUT_FREE_GENERATORS = 2;

}  // namespace

const char *kind_name(mutation_kind kind) {
    switch (kind) {
        case mutation_kind::truncated: return "truncated";
        case mutation_kind::flipped: return "flipped";
        case mutation_kind::header_field: return "header field";
        case mutation_kind::marker: return "marker";
        case mutation_kind::string_offset: return "string offset";
        case mutation_kind::extended_header: return "extended header";
        case mutation_kind::extended_trailer: return "extended trailer";
        case mutation_kind::names: return "names";
        case mutation_kind::hostile_string: return "hostile string";
    }
    // Reached only by a value outside the kinds listed.
    return "?";
}

// Finds the sections by the header's own counts. On an early return the fields read so far stay
// filled in, so a caller has to look at valid before it uses any offset.
entry_layout parse_layout(const std::string &bytes) {
    entry_layout layout;
    if (bytes.size() < HEADER_SIZE) return layout;
    int magic = get16(bytes, 0);
    if (magic != LEGACY_MAGIC && magic != WIDE_MAGIC) return layout;
    layout.wide_numbers = magic == WIDE_MAGIC;
    layout.names_size = get16(bytes, 2);
    layout.boolean_count = get16(bytes, 4);
    layout.number_count = get16(bytes, 6);
    layout.string_count = get16(bytes, 8);
    layout.table_size = get16(bytes, 10);
    // The names need at least their NUL, so 0 is refused for them but allowed for the other four.
    // A field of 0x8000 or more reads as negative and ends here.
    if (layout.names_size <= 0 || layout.boolean_count < 0 || layout.number_count < 0 ||
        layout.string_count < 0 || layout.table_size < 0) {
        return layout;
    }
    // With a 12-byte header, 11 bytes of names, 2 booleans, 3 narrow numbers, 4 strings and a
    // 20-byte table, the booleans are at 23, the numbers at 26 after a pad, the offsets at 32, the
    // table at 40 and the end at 60.
    layout.booleans_at = HEADER_SIZE + layout.names_size;
    layout.numbers_at = layout.booleans_at + layout.boolean_count;
    if (layout.numbers_at % 2 != 0) ++layout.numbers_at;
    layout.offsets_at = layout.numbers_at +
                        static_cast<size_t>(layout.number_count) * (layout.wide_numbers ? 4 : 2);
    layout.table_at = layout.offsets_at + static_cast<size_t>(layout.string_count) * 2;
    layout.standard_end = layout.table_at + layout.table_size;
    // Keeps the generators that index by these offsets within the file.
    if (layout.standard_end > bytes.size()) return layout;
    layout.valid = true;
    size_t extended_at = layout.standard_end + (layout.standard_end % 2);
    // Says only that a header fits after the pad. Its fields are not checked, so ten stray bytes
    // also count as an extended section.
    if (bytes.size() >= extended_at + EXT_HEADER_SIZE) {
        layout.extended = true;
        layout.extended_at = extended_at;
        for (int i = 0; i < 5; ++i) layout.extended_header[i] = get16(bytes, extended_at + 2 * i);
    }
    return layout;
}

void for_each_mutation(const std::string &original,
                       const std::function<void(const mutation &)> &visit) {
    const emitter emit{original, visit};
    const entry_layout layout = parse_layout(original);
    for (size_t g = 0; g < sizeof GENERATORS / sizeof GENERATORS[0]; ++g) {
        // Without a valid layout only truncations and flips have run by now.
        if (g >= LAYOUT_FREE_GENERATORS && !layout.valid) return;
        GENERATORS[g](original, layout, emit);
    }
}

void for_each_hostile_variant(const std::string &original,
                              const std::function<void(const mutation &)> &visit) {
    qe::termtype record;
    // An entry that does not decode gives no variants at all.
    if (qe::read_entry_bytes(reinterpret_cast<const unsigned char *>(original.data()),
                             original.size(), &record) <= 0) {
        return;
    }
    // The strings the programs send or expand themselves.
    const char *const capnames[] = {"hts",  "tbc", "cuf", "smglr", "smglp", "smgrp", "mgc", "smgl",
                                    "smgr", "cr",  "rs1", "rs2",   "is2",   "kbs",   "nel", "cup"};
    std::string long_string;
    // Expands the same parameter 1000 times from a string of 5000 bytes.
    for (int i = 0; i < 1000; ++i) long_string += "%p1%d";
    const std::string nine_parameters =
        "\x1b[%p1%d;%p2%d;%p3%d;%p4%d;%p5%d;%p6%d;%p7%d;%p8%d;%p9%dH";
    const std::string values[] = {
        "%p1%s",     "%p2%s%p1%d", "%p1%l%d",  "%0p1%s", "%:p1%5.5.5s",
        "%p1%p%%s",  "%'a%%p1%s",  "%{%%p1%s", "%p9%s",  nine_parameters,
        long_string, "",           "%",        "$<",     "$<5*/>x",
    };
    // Looks a capability up by its short name and gives -1 when the library's table has none by
    // that name.
    auto index_of = [](qe::cap_type type, const char *capname) {
        for (int i = 0; i < ti::standard_count(type); ++i) {
            const char *name = ti::cap_name(type, i);
            if (name != nullptr && strcmp(name, capname) == 0) return i;
        }
        return -1;
    };
    auto emit_with = [&](int index, const std::string &value, const std::string &detail) {
        // Starts from a fresh copy so that changes do not add up. The state has to be set along
        // with the text, as the capability may be absent or cancelled in this entry.
        qe::termtype changed = record;
        changed.strings[index].state = qe::value_state::present;
        changed.strings[index].text = value;
        std::string bytes, error;
        // A value the encoder refuses is left out without a message. These variants go straight to
        // visit, not through an emitter, so one may equal the original.
        if (qe::encode_entry(changed, bytes, &error))
            visit(mutation{mutation_kind::hostile_string, detail, bytes});
    };
    for (const char *capname : capnames) {
        int index = index_of(qe::cap_type::string, capname);
        if (index < 0) continue;
        // Sixteen names and fifteen values give at most 240 variants. The description holds the
        // value's position in the list, not its text.
        for (size_t v = 0; v < sizeof values / sizeof values[0]; ++v) {
            emit_with(index, values[v], std::string(capname) + " hostile " + std::to_string(v));
        }
    }
    // Files the reset sequence copies: missing, empty, a directory.
    for (const char *capname : {"rf", "if"}) {
        int index = index_of(qe::cap_type::string, capname);
        if (index < 0) continue;
        for (const char *path : {"/nonexistent/qe-battery", "/dev/null", "/", ""}) {
            emit_with(index, path, std::string(capname) + " = '" + path + "'");
        }
    }
    // A width that the loops over columns must survive.
    int cols = index_of(qe::cap_type::number, "cols");
    // The last two widths do not fit a signed 16-bit number; if the encoder refuses one, that
    // variant is skipped.
    for (int width : {0, 1, 2, 9, 32767, 65536, 2147483647}) {
        qe::termtype changed = record;
        changed.numbers[cols] = width;
        std::string bytes, error;
        if (qe::encode_entry(changed, bytes, &error)) {
            visit(mutation{mutation_kind::hostile_string, "cols#" + std::to_string(width), bytes});
        }
    }
}

}  // namespace battery

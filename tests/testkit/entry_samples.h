// Test samples of compiled entries written out byte by byte, independently
// of our writer, and the records they hold; raw_entry lays one out from its
// parts so a test can spoil any one of them.
#pragma once

#include <string>
#include <vector>

#include "entry/entry_reader.h"
#include "entry/termtype.h"

namespace testkit {

// Little-endian 16-bit value, as the format stores it.
inline std::string le16(int value) {
    return {static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF)};
}

inline std::string le32(long value) {
    std::string out;
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<char>((value >> shift) & 0xFF));
    return out;
}

// A plain dumb terminal: 2 booleans, 1 number, 130 string offsets and an
// 8-byte string table, 308 bytes in all.
inline std::string dumb_entry_bytes() {
    std::string out = le16(0432) + le16(24) + le16(2) + le16(1) + le16(130) + le16(8);
    out += std::string("dumb|80-column dumb tty", 23) + '\0';
    out += std::string("\0\1", 2);  // bw absent, am set; 12 + 24 + 2 is even: no pad
    out += le16(80);                // cols
    for (int i = 0; i < 130; ++i) {
        int offset = i == 1 ? 0 : i == 2 ? 2 : i == 11 ? 4 : i == 129 ? 6 : -1;
        out += le16(offset);
    }
    out += std::string("\a\0\r\0\n\0\n\0", 8);  // bel, cr, cud1, ind
    return out;
}

inline qe::termtype dumb_record() {
    qe::termtype t = qe::empty_termtype();
    t.names = "dumb|80-column dumb tty";
    t.booleans[1] = 1;
    t.numbers[0] = 80;
    t.strings[1] = {qe::value_state::present, "\a"};
    t.strings[2] = {qe::value_state::present, "\r"};
    t.strings[11] = {qe::value_state::present, "\n"};
    t.strings[129] = {qe::value_state::present, "\n"};
    return t;
}

constexpr int AUTO = -1000;  // a field computed from the parts

// An extended section laid out by hand: AX (boolean), U8 (number), E3 and
// kcbt2 (strings), the values first, then the names.
struct raw_extended {
    std::vector<int> header;  // X1..X5; empty: computed
    std::string booleans = "\1";
    std::vector<int> numbers = {1};
    std::vector<int> value_offsets = {0, 5};
    std::vector<int> name_offsets = {0, 3, 6, 9};
    std::string table = std::string("\033[3J\0\033[Z\0AX\0U8\0E3\0kcbt2\0", 24);
};

// A compiled entry laid out by hand; AUTO fields are computed from the parts.
struct raw_entry {
    int magic = qe::LEGACY_MAGIC;
    std::string names = std::string("t|test\0", 7);
    int names_size = AUTO;
    std::string booleans = std::string("\0\1", 2);  // 12 + 7 + 2 is odd: a pad follows
    int boolean_count = AUTO;
    std::vector<int> numbers = {80, -1, 24};
    int number_count = AUTO;
    std::vector<int> offsets = {-1, 0, 2};
    int string_count = AUTO;
    std::string table = std::string("\a\0\r\0", 4);
    int table_size = AUTO;
    bool with_extended = true;
    raw_extended extended;
    std::string trailer;  // bytes after everything
};

inline int or_auto(int value, size_t computed) {
    return value == AUTO ? static_cast<int>(computed) : value;
}

inline std::string number_bytes(int magic, int value) {
    return magic == qe::NUMBER32_MAGIC ? le32(value) : le16(value);
}

inline std::string bytes_of(const raw_entry &e) {
    std::string out = le16(e.magic) + le16(or_auto(e.names_size, e.names.size())) +
                      le16(or_auto(e.boolean_count, e.booleans.size())) +
                      le16(or_auto(e.number_count, e.numbers.size())) +
                      le16(or_auto(e.string_count, e.offsets.size())) +
                      le16(or_auto(e.table_size, e.table.size()));
    out += e.names + e.booleans;
    if (out.size() % 2 != 0) out.push_back('\0');
    for (int n : e.numbers) out += number_bytes(e.magic, n);
    for (int offset : e.offsets) out += le16(offset);
    out += e.table;
    if (e.with_extended) {
        const raw_extended &x = e.extended;
        if (out.size() % 2 != 0) out.push_back('\0');
        std::vector<int> header = x.header;
        if (header.empty()) {
            header = {static_cast<int>(x.booleans.size()), static_cast<int>(x.numbers.size()),
                      static_cast<int>(x.value_offsets.size()),
                      static_cast<int>(x.value_offsets.size() + x.name_offsets.size()),
                      static_cast<int>(x.table.size())};
        }
        for (int field : header) out += le16(field);
        out += x.booleans;
        if (x.booleans.size() % 2 != 0) out.push_back('\0');
        for (int n : x.numbers) out += number_bytes(e.magic, n);
        for (int offset : x.value_offsets) out += le16(offset);
        for (int offset : x.name_offsets) out += le16(offset);
        out += x.table;
    }
    return out + e.trailer;
}

// What the default raw_entry holds.
inline qe::termtype expected_base_record() {
    qe::termtype t = qe::empty_termtype();
    t.names = "t|test";
    t.booleans[1] = 1;
    t.numbers[0] = 80;
    t.numbers[2] = 24;
    t.strings[1] = {qe::value_state::present, "\a"};
    t.strings[2] = {qe::value_state::present, "\r"};
    t.extended = {
        {"AX", qe::cap_type::boolean, 1, {}},
        {"U8", qe::cap_type::number, 1, {}},
        {"E3", qe::cap_type::string, 0, {qe::value_state::present, "\033[3J"}},
        {"kcbt2", qe::cap_type::string, 0, {qe::value_state::present, "\033[Z"}},
    };
    return t;
}

// The first difference between two records, or empty when they are equal.
inline std::string first_difference(const qe::termtype &a, const qe::termtype &b) {
    if (a.names != b.names) return "names \"" + a.names + "\" vs \"" + b.names + "\"";
    if (a.booleans != b.booleans) return "booleans";
    if (a.numbers != b.numbers) {
        if (a.numbers.size() != b.numbers.size()) return "number count";
        for (size_t i = 0; i < a.numbers.size(); ++i) {
            if (a.numbers[i] != b.numbers[i]) {
                return "number " + std::to_string(i) + ": " + std::to_string(a.numbers[i]) +
                       " vs " + std::to_string(b.numbers[i]);
            }
        }
    }
    if (a.strings.size() != b.strings.size()) return "string count";
    for (size_t i = 0; i < a.strings.size(); ++i) {
        if (a.strings[i].state != b.strings[i].state || a.strings[i].text != b.strings[i].text) {
            return "string " + std::to_string(i);
        }
    }
    if (a.extended.size() != b.extended.size()) {
        return "extended count " + std::to_string(a.extended.size()) + " vs " +
               std::to_string(b.extended.size());
    }
    for (size_t i = 0; i < a.extended.size(); ++i) {
        const qe::ext_capability &x = a.extended[i], &y = b.extended[i];
        bool same =
            x.name == y.name && x.type == y.type &&
            (x.type == qe::cap_type::string ? x.str.state == y.str.state && x.str.text == y.str.text
                                            : x.number == y.number);
        if (!same) return "extended " + std::to_string(i) + " (" + x.name + " vs " + y.name + ")";
    }
    return "";
}

inline bool is_empty_record(const qe::termtype &t) {
    return t.names.empty() && t.booleans.empty() && t.numbers.empty() && t.strings.empty() &&
           t.extended.empty();
}

}  // namespace testkit

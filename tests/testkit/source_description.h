// Helpers of the source reader's tests (the use= resolver's too): reading a
// text into a fresh list and describing what came out, whole, as text.
#pragma once

#include <cstdio>
#include <string>

#include "source/source_reader.h"
#include "library/terminfo.h"

namespace testkit {

// Bytes in a form that compares and prints well: printable ASCII as it is,
// everything else (and the backslash) in three-digit octal.
inline std::string shown(const std::string &bytes) {
    std::string out;
    for (char ch : bytes) {
        auto c = static_cast<unsigned char>(ch);
        if (c >= 0x20 && c < 0x7F && c != '\\') {
            out += static_cast<char>(c);
        } else {
            char octal[8];
            std::snprintf(octal, sizeof octal, "\\%03o", c);
            out += octal;
        }
    }
    return out;
}

// One entry as text: its line and names, then every capability in the order
// written and the use= references where they stand among them. A value in
// the record that `written` does not account for shows as "stray".
inline std::string describe(const qe::source_entry &e) {
    std::string out = std::to_string(e.line) + " " + shown(e.type.names) + "\n";
    size_t next_use = 0;
    auto put_uses_before = [&](size_t position) {
        while (next_use < e.uses.size() && e.uses[next_use].position <= position) {
            out += "  use=" + e.uses[next_use].name + " @" + std::to_string(e.uses[next_use].line) +
                   "\n";
            ++next_use;
        }
    };
    size_t standard_written = 0;
    for (size_t w = 0; w < e.written.size(); ++w) {
        put_uses_before(w);
        const qe::written_capability &cap = e.written[w];
        auto i = static_cast<size_t>(cap.index);
        if (cap.extended) {
            const qe::ext_capability &x = e.type.extended.at(i);
            out += "  ext " + x.name;
            if (x.type == qe::cap_type::boolean)
                out += x.number == qe::BOOLEAN_CANCELLED ? "@" : "";
            if (x.type == qe::cap_type::number) out += "#" + std::to_string(x.number);
            if (x.type == qe::cap_type::string) out += "=" + shown(x.str.text);
            out += "\n";
            continue;
        }
        switch (cap.type) {
            case qe::cap_type::boolean:
                ++standard_written;
                out += std::string("  ") + ti::cap_name(cap.type, cap.index) +
                       (e.type.booleans.at(i) == qe::BOOLEAN_CANCELLED ? "@" : "") + "\n";
                break;
            case qe::cap_type::number:
                ++standard_written;
                out += std::string("  ") + ti::cap_name(cap.type, cap.index) +
                       (e.type.numbers.at(i) == qe::NUMBER_CANCELLED
                            ? "@"
                            : "#" + std::to_string(e.type.numbers[i])) +
                       "\n";
                break;
            case qe::cap_type::string: {
                ++standard_written;
                const qe::string_value &v = e.type.strings.at(i);
                out += std::string("  ") + ti::cap_name(cap.type, cap.index) +
                       (v.state == qe::value_state::cancelled ? "@" : "=" + shown(v.text)) + "\n";
                break;
            }
        }
    }
    put_uses_before(e.written.size());
    size_t present = 0;
    for (signed char b : e.type.booleans) present += b != qe::BOOLEAN_ABSENT;
    for (int n : e.type.numbers) present += n != qe::NUMBER_ABSENT;
    for (const qe::string_value &s : e.type.strings) present += s.state != qe::value_state::absent;
    if (present != standard_written) out += "  stray values\n";
    return out;
}

inline void append_diagnostic(const char *line, size_t length, void *context) {
    static_cast<std::string *>(context)->append(line, length);
}

struct read_result {
    std::string entries;      // every entry described, in list order
    std::string diagnostics;  // everything the reader wrote
    int errors = 0;
    int warnings = 0;
};

// Reads `text` as the file "t.ti" into a fresh list.
inline read_result read(const std::string &text) {
    read_result r;
    qe::free_source_entries();
    const qe::source_counts counts = qe::read_source_text(
        "t.ti", text.data(), text.size(), qe::diagnostic_sink{append_diagnostic, &r.diagnostics});
    r.errors = counts.errors;
    r.warnings = counts.warnings;
    for (const qe::source_entry *e = qe::_qe_head; e != nullptr; e = e->next)
        r.entries += describe(*e);
    qe::free_source_entries();
    return r;
}

}  // namespace testkit

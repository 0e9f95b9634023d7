// Fuzz target: the compiled-entry reader, over bytes in memory.
//
// Besides memory safety it checks what the callers rely on: a rejected entry
// leaves the record empty; an accepted one has every standard capability
// slot and a names string; and an accepted record that the writer can store
// reads back the same (the writer orders extended capabilities by type and
// name, so those are compared in that order).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <tuple>

#include "entry_reader.h"
#include "entry_writer.h"
#include "termtype.h"

namespace {

bool empty(const qe::termtype &t) {
    return t.names.empty() && t.booleans.empty() && t.numbers.empty() && t.strings.empty() && t.extended.empty();
}

auto key(const qe::ext_capability &cap) { return std::tie(cap.type, cap.name); }

bool same_value(const qe::string_value &a, const qe::string_value &b) {
    return a.state == b.state && (a.state != qe::value_state::present || a.text == b.text);
}

bool same_extended(const qe::ext_capability &a, const qe::ext_capability &b) {
    if (a.name != b.name || a.type != b.type) return false;
    return a.type == qe::ext_type::string ? same_value(a.str, b.str) : a.number == b.number;
}

bool same_record(const qe::termtype &a, const qe::termtype &b) {
    if (a.names != b.names || a.booleans != b.booleans || a.numbers != b.numbers) return false;
    if (a.strings.size() != b.strings.size() || a.extended.size() != b.extended.size()) return false;
    for (size_t i = 0; i < a.strings.size(); ++i) {
        if (!same_value(a.strings[i], b.strings[i])) return false;
    }
    auto sorted = [](std::vector<qe::ext_capability> caps) {
        std::stable_sort(caps.begin(), caps.end(), [](const auto &x, const auto &y) { return key(x) < key(y); });
        return caps;
    };
    std::vector<qe::ext_capability> x = sorted(a.extended), y = sorted(b.extended);
    for (size_t i = 0; i < x.size(); ++i) {
        if (!same_extended(x[i], y[i])) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    qe::termtype record;
    record.names = "left over";  // a rejected entry must clear it
    int result = qe::read_entry_bytes(data, size, &record);
    if (result <= 0) {
        if (!empty(record)) abort();
        return 0;
    }
    if (record.names.empty()) abort();
    if (record.booleans.size() != qe::STANDARD_BOOLEANS || record.numbers.size() != qe::STANDARD_NUMBERS ||
        record.strings.size() != qe::STANDARD_STRINGS) {
        abort();
    }

    std::string bytes, error;
    if (!qe::encode_entry(record, bytes, &error)) return 0;
    qe::termtype again;
    if (qe::read_entry_bytes(reinterpret_cast<const unsigned char *>(bytes.data()), bytes.size(), &again) <= 0) {
        abort();  // the writer wrote what the reader refuses
    }
    if (!same_record(record, again)) abort();
    return 0;
}

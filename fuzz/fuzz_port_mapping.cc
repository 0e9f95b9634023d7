// Fuzz target: the port-mapping rule parser of varn (-a, -d, -p, -m) and the
// matching that uses its rules.
//
// Input: the first byte picks the option (a, d, p or m, by its value modulo
// 4); the rest, up to a NUL, is the rule. Besides memory safety the target
// checks what the matcher relies on: the strings of a parsed rule lie in
// the rule's text or are the option's fixed word, the comparison has only
// the three stored bits, a tested speed is one of the table's, and an
// unknown speed is reported inside the rule.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "port_mapping.h"

using namespace varn;

namespace {

bool inside(const char *p, const std::string &text) {
    return p >= text.data() && p <= text.data() + text.size();
}

bool known_speed(int32_t speed) {
    for (const speed_name &row : speed_names) {
        if (row.speed == speed) return true;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0) return 0;
    static const char *const fixed_words[] = {"arpanet", "dialup", "plugboard", nullptr};
    const char *fixed = fixed_words[data[0] % 4];
    std::string rule(reinterpret_cast<const char *>(data + 1), size - 1);
    rule = rule.c_str();  // an argument ends at its NUL
    const std::string written = rule;

    port_mapping mapping{};
    const char *bad_speed = nullptr;
    rule_error error = parse_port_rule(fixed, rule.data(), mapping, &bad_speed);
    switch (error) {
        case rule_error::none:
            if (mapping.mapped_type == nullptr || !inside(mapping.mapped_type, rule)) abort();
            if (mapping.port_type != nullptr && mapping.port_type != fixed &&
                !inside(mapping.port_type, rule))
                abort();
            if (fixed != nullptr && mapping.port_type != fixed) abort();
            if (mapping.comparison < 0 || mapping.comparison > 7) abort();
            if (mapping.comparison != 0 && !known_speed(mapping.speed)) abort();
            break;
        case rule_error::unknown_speed:
            if (bad_speed == nullptr || !inside(bad_speed, rule)) abort();
            break;
        case rule_error::bad_format: break;
    }
    if (error != rule_error::none) return 0;

    // Every test at every speed of the table, and the matcher on the rule.
    for (const speed_name &line : speed_names) {
        speed_test_holds(mapping.comparison, line.speed, mapping.speed);
    }
    mapping.next = nullptr;
    const char *types[] = {"dialup", "unknown", "", written.c_str()};
    for (const char *type : types) {
        const char *result =
            find_mapped_type(&mapping, type, speed_names[data[0] % SPEED_NAME_COUNT].speed);
        if (result != type && result != mapping.mapped_type) abort();
    }
    return 0;
}

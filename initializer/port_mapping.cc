/*
 * Parses terminal type rules and picks the type to assume for a port type and line speed.
 * append_port_mapping adds one rule at a time to the global list port_mappings, with
 * parse_port_rule filling in the new node. Later map_terminal_type walks the list from the head
 * and takes the first rule that fits, so the order of the calls decides between overlapping rules.
 * The nodes keep pointers into the rule text, which is cut up in place.
 */
#include "port_mapping.h"

#include <strings.h>
#include <termios.h>

#include <cstdlib>
#include <cstring>

#include "failure_exit.h"
#include "library/terminfo.h"
#include "text/visible_text.h"

namespace varn {

port_mapping_list port_mappings = {nullptr, nullptr};

// Searched from the top; the codes rise with the rate, so they compare as integers.
const speed_name speed_names[SPEED_NAME_COUNT] = {
    {"0", B0},           {"50", B50},       {"75", B75},         {"110", B110},
    {"134", B134},       {"134.5", B134},   {"150", B150},       {"200", B200},
    {"300", B300},       {"600", B600},     {"1200", B1200},     {"1800", B1800},
    {"2400", B2400},     {"4800", B4800},   {"9600", B9600},     {"19200", B19200},
    {"38400", B38400},   {"57600", B57600}, {"115200", B115200}, {"230400", B230400},
    {"460800", B460800},
};

namespace {

const char OPERATORS[] = "><@=!:";
// CMP_NOT is left out, so masking with this after a complement drops that bit.
constexpr int32_t ALL_TESTS = CMP_GREATER | CMP_EQUAL | CMP_LESS;

const speed_name *find_speed(const char *text) {
    for (const speed_name &entry : speed_names) {
        if (strcasecmp(entry.name, text) == 0) return &entry;
    }
    return nullptr;
}

}  // namespace

rule_error parse_port_rule(const char *fixed_port_type, char *rule, port_mapping &mapping,
                           const char **bad_speed) {
    // speed is not set for a rule without a speed test; comparison 0 tells speed_test_holds not to
    // look at it.
    mapping.port_type = nullptr;
    mapping.comparison = 0;
    char *first_operator = strpbrk(rule, OPERATORS);
    if (first_operator == nullptr) {
        mapping.mapped_type = rule;
    } else {
        int32_t bits = 0;
        // Takes "dialup>=B1200:vt100" so: > and = give bits 3, B ends the operators, the colon is
        // cut, "1200" is looked up, and the mapped type is "vt100". A rule that ends after its
        // operators, like "dialup>", reaches the last branch at the NUL, finds no colon and is a
        // bad format.
        for (char *at = first_operator;; ++at) {
            const char c = *at;
            if (c == '!') {
                bits |= CMP_NOT;
            } else if (c == '>') {
                if (bits & CMP_LESS) return rule_error::bad_format;
                bits |= CMP_GREATER;
            } else if (c == '<') {
                if (bits & CMP_GREATER) return rule_error::bad_format;
                bits |= CMP_LESS;
            } else if (c == '=' || c == '@') {
                bits |= CMP_EQUAL;
            } else if (c == ':') {
                if (bits != 0) return rule_error::bad_format;  // operators without a speed
                mapping.mapped_type = at + 1;
                break;
            } else {
                char *colon = strchr(at, ':');
                if (colon == nullptr) return rule_error::bad_format;
                *colon = '\0';
                // Just a capital B is skipped. "b1200" is looked up as it stands and is unknown,
                // and for "Bfast" the reported text is "fast".
                const char *speed_text = at[0] == 'B' ? at + 1 : at;
                const speed_name *entry = find_speed(speed_text);
                if (entry == nullptr) {
                    *bad_speed = speed_text;
                    return rule_error::unknown_speed;
                }
                mapping.speed = entry->speed;
                mapping.mapped_type = colon + 1;
                break;
            }
        }
        // Cut after the loop, which starts by reading this very character. A rule that begins with
        // its operator names no port type, so port_type stays null and matches every type.
        if (first_operator != rule) {
            *first_operator = '\0';
            mapping.port_type = rule;
        }
        // "!>" is 9 and becomes 6, equal or less. A lone "!" is 8 and becomes 7, while "!=" is 10
        // and becomes 5; both mean "not at that speed". As > and < cannot be combined, the result
        // is never 0, which would read as no speed test.
        if (bits & CMP_NOT) bits = ~bits & ALL_TESTS;
        mapping.comparison = bits;
    }
    if (fixed_port_type != nullptr) {
        if (mapping.port_type != nullptr) return rule_error::bad_format;
        mapping.port_type = fixed_port_type;
    }
    return rule_error::none;
}

bool speed_test_holds(int32_t comparison, int32_t line_speed, int32_t rule_speed) {
    if (comparison == 0) return true;
    // Needed as a case of its own: with all three bits set, the tests below would hold at any
    // speed.
    if (comparison == ALL_TESTS) return line_speed != rule_speed;
    return ((comparison & CMP_GREATER) && line_speed > rule_speed) ||
           ((comparison & CMP_EQUAL) && line_speed == rule_speed) ||
           ((comparison & CMP_LESS) && line_speed < rule_speed);
}

const char *find_mapped_type(const port_mapping *list, const char *type, int32_t line_speed) {
    for (const port_mapping *rule = list; rule != nullptr; rule = rule->next) {
        // A null port_type skips the comparison and leaves the decision to the speed.
        if (rule->port_type != nullptr && strcmp(rule->port_type, type) != 0) continue;
        if (speed_test_holds(rule->comparison, line_speed, rule->speed)) return rule->mapped_type;
    }
    return type;
}

void append_port_mapping(const char *port_type, char *rule) {
    // Parsing writes NULs into the rule, so the error message needs a copy: "dialup>1200:vt100"
    // given with a fixed port type would otherwise be shown as "dialup".
    char *as_written = strdup(rule);
    // calloc leaves next null, which ends the list, and speed 0 for rules that set none.
    auto *mapping = static_cast<port_mapping *>(calloc(1, sizeof(port_mapping)));
    if (as_written == nullptr || mapping == nullptr) fail_with_errno("malloc");
    if (port_mappings.tail != nullptr) {
        port_mappings.tail->next = mapping;
    } else {
        port_mappings.head = mapping;
    }
    port_mappings.tail = mapping;

    const char *bad_speed = nullptr;
    // The node is already linked while it is being filled. That relies on both error cases ending
    // the run, which is also why they have no break.
    switch (parse_port_rule(port_type, rule, *mapping, &bad_speed)) {
        case rule_error::none: break;
        // The rule comes from the command line: shown, never written raw.
        case rule_error::bad_format:
            fail_message("illegal -m option format: %s", qe::visible_string(as_written).c_str());
        case rule_error::unknown_speed:
            fail_message("unknown baud rate %s", qe::visible_string(bad_speed).c_str());
    }
    // The mapping points into rule, not into this copy.
    free(as_written);
}

const char *map_terminal_type(const char *type) {
    return find_mapped_type(port_mappings.head, type, ti::output_speed());
}

}  // namespace varn

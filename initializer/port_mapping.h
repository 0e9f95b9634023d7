// Port mappings: rules from -a, -d, -p and -m that say which terminal type
// to assume for a port type and line speed, for example "on a dial-up port
// at 1200 baud or less, assume this type".
//
// A rule is one of
//   mapped            no operator character: every type, any speed
//   [port]:mapped     that port type (or every type), any speed
//   [port]OPS[B]speed:mapped
// where OPS is one or more of > < = @ ! (never both > and <), "@" meaning
// "=", "!" negating the test, and speed a name of speed_names.
#pragma once

#include <cstddef>
#include <cstdint>

namespace varn {

// Speed tests, a bit set. CMP_NOT lives only while a rule is parsed.
constexpr int32_t CMP_GREATER = 1;
constexpr int32_t CMP_EQUAL = 2;
constexpr int32_t CMP_LESS = 4;
constexpr int32_t CMP_NOT = 8;

struct port_mapping {
    port_mapping *next;       // command-line order
    const char *port_type;    // null: any type
    const char *mapped_type;  // may be empty
    int32_t comparison;       // 0: no speed test
    int32_t speed;            // a termios speed code; meaningful when comparison is not 0
};

// Every rule given, in command-line order; never freed.
struct port_mapping_list {
    port_mapping *head;
    port_mapping *tail;
};
extern port_mapping_list port_mappings;

struct speed_name {
    const char *name;
    int32_t speed;  // B0 ... B460800
};
constexpr size_t SPEED_NAME_COUNT = 21;
extern const speed_name speed_names[SPEED_NAME_COUNT];

enum class rule_error {
    none,
    bad_format,     // "illegal -m option format: %s" with the rule as written
    unknown_speed,  // "unknown baud rate %s" with *bad_speed
};

// Parses `rule` into `mapping` (all fields but next), cutting it in place
// with NUL characters: port_type and mapped_type point into it, or
// port_type at `fixed_port_type` (the word of -a, -d or -p, null for -m),
// which a rule naming its own port type may not be combined with. On
// unknown_speed, *bad_speed points at the speed text inside `rule`.
rule_error parse_port_rule(const char *fixed_port_type, char *rule, port_mapping &mapping,
                           const char **bad_speed);

// Whether a line of speed `line_speed` passes the test `comparison` against
// `rule_speed`. A lone "!" (all three bits) means "not at that speed".
bool speed_test_holds(int32_t comparison, int32_t line_speed, int32_t rule_speed);

// The mapped_type of the first rule of `list` that applies to `type` at
// `line_speed`, or `type` itself.
const char *find_mapped_type(const port_mapping *list, const char *type, int32_t line_speed);

// Appends one rule to port_mappings; a bad rule ends the run through
// fail_message, an allocation failure through fail_with_errno("malloc").
// The rule's text must live as long as the program.
void append_port_mapping(const char *port_type, char *rule);

// find_mapped_type over port_mappings at the library's ospeed.
const char *map_terminal_type(const char *type);

}  // namespace varn

/*
 * Checks rule parsing, the speed name table, the speed comparison and the list lookup, mostly with
 * tables of cases. The parsing tests go through parse, which copies what parse_port_rule found
 * into strings that compare by value. The lookup tests build a rule_list, which parses rule texts
 * and links the results in order without touching the shared port_mappings. In the loops over
 * cases, failure messages carry the row's input, so a failing row can be told from the others.
 */
#include "port_mapping.h"

#include <termios.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace varn;

constexpr const char *ANY = nullptr;  // no port type

// Holds copies rather than pointers, so a result stays valid after the text it was parsed from is
// gone. On an error the fields not set by parse keep their empty or zero values.
struct parsed_rule {
    rule_error error;
    std::string port_type;  // "(none)" when the rule has none
    std::string mapped_type;
    int32_t comparison;
    int32_t speed;
    std::string bad_speed;
};

// The caller supplies the storage because parse_port_rule needs writable text, and the mapping it
// fills points into that text.
parsed_rule parse(const char *fixed, const std::string &rule_text, std::string &storage) {
    storage = rule_text;
    port_mapping mapping{};
    const char *bad_speed = nullptr;
    parsed_rule result{};
    result.error = parse_port_rule(fixed, storage.data(), mapping, &bad_speed);
    // The speed text is copied only for this error. In the other outcomes bad_speed is still null,
    // and a std::string must not be built from a null pointer.
    if (result.error == rule_error::unknown_speed) {
        result.bad_speed = bad_speed;
        return result;
    }
    if (result.error != rule_error::none) return result;
    result.port_type = mapping.port_type != nullptr ? mapping.port_type : "(none)";
    result.mapped_type = mapping.mapped_type;
    result.comparison = mapping.comparison;
    // The speed has no meaning without a test, so it is reported as 0 and the tables can expect a
    // fixed value.
    result.speed = mapping.comparison != 0 ? mapping.speed : 0;
    return result;
}

// One input and the fields it must parse into, with "(none)" standing for a null port type as in
// parsed_rule.
struct good_rule {
    const char *fixed;
    const char *rule;
    const char *port_type;
    const char *mapped_type;
    int32_t comparison;
    int32_t speed;
};

TEST(PortRule, AcceptedForms) {
    // The comparison column holds the bits after negation. "dialup!=9600:vt100" collects 8 + 2 =
    // 10, and ~10 & 7 leaves 5, greater or less. A repeated operator sets the same bit again, so
    // "!!>" means the same as "!>" and does not cancel out.
    const good_rule cases[] = {
        {ANY, "vt100", "(none)", "vt100", 0, 0},
        {ANY, ":vt100", "(none)", "vt100", 0, 0},
        {ANY, "dialup:vt100", "dialup", "vt100", 0, 0},
        {ANY, "dialup:", "dialup", "", 0, 0},
        {ANY, "", "(none)", "", 0, 0},
        {ANY, "dialup>9600:vt100", "dialup", "vt100", CMP_GREATER, B9600},
        {ANY, "dialup<9600:vt100", "dialup", "vt100", CMP_LESS, B9600},
        {ANY, "dialup=9600:vt100", "dialup", "vt100", CMP_EQUAL, B9600},
        {ANY, "dialup@9600:vt100", "dialup", "vt100", CMP_EQUAL, B9600},
        {ANY, "dialup=B9600:vt100", "dialup", "vt100", CMP_EQUAL, B9600},
        {ANY, "dialup@B9600:vt100", "dialup", "vt100", CMP_EQUAL, B9600},
        {ANY, "dialup>=9600:vt100", "dialup", "vt100", CMP_GREATER | CMP_EQUAL, B9600},
        {ANY, "dialup=>9600:vt100", "dialup", "vt100", CMP_GREATER | CMP_EQUAL, B9600},
        {ANY, "dialup!<9600:vt100", "dialup", "vt100", CMP_GREATER | CMP_EQUAL, B9600},
        {ANY, "dialup<=9600:vt100", "dialup", "vt100", CMP_LESS | CMP_EQUAL, B9600},
        {ANY, "dialup!>9600:vt100", "dialup", "vt100", CMP_LESS | CMP_EQUAL, B9600},
        {ANY, "dialup!<=9600:vt100", "dialup", "vt100", CMP_GREATER, B9600},
        {ANY, "dialup!>=9600:vt100", "dialup", "vt100", CMP_LESS, B9600},
        {ANY, "dialup!=9600:vt100", "dialup", "vt100", CMP_GREATER | CMP_LESS, B9600},
        {ANY, "dialup!9600:vt100", "dialup", "vt100", CMP_GREATER | CMP_EQUAL | CMP_LESS, B9600},
        {ANY, "dialup>>=@9600:vt100", "dialup", "vt100", CMP_GREATER | CMP_EQUAL, B9600},
        {ANY, "dialup!!>9600:vt100", "dialup", "vt100", CMP_LESS | CMP_EQUAL, B9600},
        {ANY, ">1200:fast", "(none)", "fast", CMP_GREATER, B1200},
        {ANY, "dialup>=9600:", "dialup", "", CMP_GREATER | CMP_EQUAL, B9600},
        // The mapped type is everything after the colon, operators included.
        {ANY, "dialup:a:b>c", "dialup", "a:b>c", 0, 0},
        {ANY, "dialup<300:x:y", "dialup", "x:y", CMP_LESS, B300},
        {ANY, "dialup=134.5:x", "dialup", "x", CMP_EQUAL, B134},
        {ANY, "dialup=134:x", "dialup", "x", CMP_EQUAL, B134},
        {ANY, "dialup=0:x", "dialup", "x", CMP_EQUAL, B0},
        {ANY, "dialup=460800:x", "dialup", "x", CMP_EQUAL, B460800},
        {ANY, "dialup=B0:x", "dialup", "x", CMP_EQUAL, B0},
        // The fixed words of -a, -d and -p.
        {"dialup", "vt100", "dialup", "vt100", 0, 0},
        {"dialup", ":vt100", "dialup", "vt100", 0, 0},
        {"dialup", ">1200:vt100", "dialup", "vt100", CMP_GREATER, B1200},
        {"arpanet", "<=2400:slow", "arpanet", "slow", CMP_LESS | CMP_EQUAL, B2400},
        {"plugboard", "!=38400:x", "plugboard", "x", CMP_GREATER | CMP_LESS, B38400},
    };
    for (const good_rule &c : cases) {
        std::string storage;
        parsed_rule r = parse(c.fixed, c.rule, storage);
        // A failed parse leaves the other fields empty, so the test stops here instead of
        // reporting each of them as a mismatch too.
        ASSERT_EQ(r.error, rule_error::none) << c.rule;
        EXPECT_EQ(r.port_type, c.port_type) << c.rule;
        EXPECT_EQ(r.mapped_type, c.mapped_type) << c.rule;
        EXPECT_EQ(r.comparison, c.comparison) << c.rule;
        EXPECT_EQ(r.speed, c.speed) << c.rule;
    }
}

// One input that must be refused, with the speed text to be reported. That text is empty for a bad
// format, where parse copies none.
struct bad_rule {
    const char *fixed;
    const char *rule;
    rule_error error;
    const char *bad_speed;
};

TEST(PortRule, RejectedForms) {
    // Operators are recognized only up to the first other character; from there the speed text
    // runs to the next colon. In "dialup>96=00:vt100" the second "=" therefore belongs to the
    // speed, and the whole of "96=00" is reported.
    const bad_rule cases[] = {
        {ANY, "dialup<>300:x", rule_error::bad_format, ""},
        {ANY, "dialup><300:x", rule_error::bad_format, ""},
        {ANY, "dialup>9600", rule_error::bad_format, ""},
        {ANY, "dialup>", rule_error::bad_format, ""},
        {ANY, "dialup>:vt100", rule_error::bad_format, ""},
        {ANY, "dialup!:vt100", rule_error::bad_format, ""},
        {ANY, "dialup=:vt100", rule_error::bad_format, ""},
        {ANY, ">", rule_error::bad_format, ""},
        {"dialup", "network:vt100", rule_error::bad_format, ""},
        {"arpanet", "net>300:vt100", rule_error::bad_format, ""},
        {ANY, "dialup=b9600:vt100", rule_error::unknown_speed, "b9600"},
        {ANY, "dialup=9601:vt100", rule_error::unknown_speed, "9601"},
        {ANY, "dialup=BB9600:vt100", rule_error::unknown_speed, "B9600"},
        {ANY, "dialup=B:vt100", rule_error::unknown_speed, ""},
        {ANY, "dialup>96=00:vt100", rule_error::unknown_speed, "96=00"},
        {ANY, "dialup> 9600:vt100", rule_error::unknown_speed, " 9600"},
        // The speed is read before the fixed port type is checked.
        {"dialup", "net>9601:vt100", rule_error::unknown_speed, "9601"},
    };
    for (const bad_rule &c : cases) {
        std::string storage;
        parsed_rule r = parse(c.fixed, c.rule, storage);
        EXPECT_EQ(r.error, c.error) << c.rule;
        // An empty text can also come from an unknown speed: "dialup=B:vt100" loses its B and has
        // nothing left. The error code above tells the two apart.
        EXPECT_EQ(r.bad_speed, c.bad_speed) << c.rule;
    }
}

// speed_test_holds compares termios codes and not rates, so "greater" is right only while the
// codes rise in table order. This test guards that order on the platform it is built for.
TEST(PortRule, SpeedNamesRiseWithTheRate) {
    ASSERT_EQ(SPEED_NAME_COUNT, 21u);
    EXPECT_STREQ(speed_names[0].name, "0");
    EXPECT_STREQ(speed_names[SPEED_NAME_COUNT - 1].name, "460800");
    // Starts at 1 because each entry is compared with the one before it.
    for (size_t i = 1; i < SPEED_NAME_COUNT; ++i) {
        // "134" and "134.5" are two names for B134, the one place where the code may stay equal.
        if (strcmp(speed_names[i].name, "134.5") == 0) {
            EXPECT_EQ(speed_names[i].speed, speed_names[i - 1].speed);
        } else {
            EXPECT_GT(speed_names[i].speed, speed_names[i - 1].speed) << speed_names[i].name;
        }
    }
}

// One call of speed_test_holds, with the rule's speed left out because the test fixes it for all
// rows.
struct speed_case {
    int32_t comparison;
    int32_t line;
    bool holds;
};

TEST(PortRule, SpeedTests) {
    // A speed in the middle of the table leaves room for lines that are slower, equal and faster.
    const int32_t rule = B9600;
    const speed_case cases[] = {
        {0, B50, true},
        {0, B460800, true},
        {CMP_GREATER, B19200, true},
        {CMP_GREATER, B9600, false},
        {CMP_GREATER, B4800, false},
        {CMP_EQUAL, B9600, true},
        {CMP_EQUAL, B19200, false},
        {CMP_LESS, B4800, true},
        {CMP_LESS, B9600, false},
        {CMP_GREATER | CMP_EQUAL, B9600, true},
        {CMP_GREATER | CMP_EQUAL, B4800, false},
        {CMP_LESS | CMP_EQUAL, B9600, true},
        {CMP_LESS | CMP_EQUAL, B19200, false},
        {CMP_GREATER | CMP_LESS, B9600, false},
        {CMP_GREATER | CMP_LESS, B4800, true},
        {CMP_GREATER | CMP_LESS, B38400, true},
        // A lone "!": not at that speed.
        {CMP_GREATER | CMP_EQUAL | CMP_LESS, B9600, false},
        {CMP_GREATER | CMP_EQUAL | CMP_LESS, B2400, true},
        {CMP_GREATER | CMP_EQUAL | CMP_LESS, B57600, true},
    };
    // The message prints the raw bits and the termios code, not the rate: a comparison of 3 is
    // greater or equal.
    for (const speed_case &c : cases) {
        EXPECT_EQ(speed_test_holds(c.comparison, c.line, rule), c.holds)
            << "comparison " << c.comparison << " line " << c.line;
    }
}

using given_rules = std::vector<std::pair<const char *, std::string>>;

// Rules parsed from text into a linked list, in order.
struct rule_list {
    // The parsed rules point into these strings, so they have to live as long as the rules do.
    std::vector<std::string> texts;
    std::vector<port_mapping> rules;

    explicit rule_list(const given_rules &given) {
        // Without the reserve a later push_back could move the strings, and a short string keeps
        // its characters inside the object, so pointers from earlier rules would dangle.
        texts.reserve(given.size());
        // The full size is set at once because next holds addresses of elements, which growth
        // would invalidate.
        rules.resize(given.size());
        for (size_t i = 0; i < given.size(); ++i) {
            texts.push_back(given[i].second);
            const char *bad = nullptr;
            // A non-fatal check is needed here: the fatal ASSERT forms return from the function,
            // which a constructor does not allow.
            EXPECT_EQ(parse_port_rule(given[i].first, texts[i].data(), rules[i], &bad),
                      rule_error::none);
            // parse_port_rule leaves next alone, so linking is done here; the last rule gets null
            // and ends the walk.
            rules[i].next = i + 1 < given.size() ? &rules[i + 1] : nullptr;
        }
    }
    // An empty list gives null, which find_mapped_type takes as having no rules.
    const port_mapping *head() const { return rules.empty() ? nullptr : &rules[0]; }
};

struct mapping_case {
    const char *type;
    int32_t speed;
    const char *expected;
};

// For "dialup" at B9600 the first rule asks for a faster line and fails, and the second, negated
// to less or equal, holds, giving "slow". Both "plug" rules fit, and the earlier one decides.
TEST(PortMapping, FirstMatchingRuleWins) {
    rule_list list(given_rules{{ANY, "dialup>9600:fast"},
                               {ANY, "dialup!>9600:slow"},
                               {"arpanet", "net"},
                               {ANY, "plug:a"},
                               {ANY, "plug:b"},
                               {ANY, "Mixed=B1200:exact"}});
    // clang-format off
    const mapping_case cases[] = {
        {"dialup", B19200, "fast"},
        {"dialup", B9600, "slow"},
        {"dialup", B300, "slow"},
        {"arpanet", B300, "net"},
        {"plug", B38400, "a"},
        {"Mixed", B1200, "exact"},
        {"Mixed", B2400, "Mixed"},
        {"mixed", B1200, "mixed"},  // port types compare with case
        {"vt100", B9600, "vt100"},
        {"", B9600, ""},
    };
    // clang-format on
    for (const mapping_case &c : cases) {
        // STREQ compares the characters, since the result may point into a rule's text or be the
        // type passed in.
        EXPECT_STREQ(find_mapped_type(list.head(), c.type, c.speed), c.expected) << c.type;
    }
}

TEST(PortMapping, RuleWithoutPortTypeMapsEveryType) {
    // The two spellings take different paths through the parser, one without any operator and one
    // with a leading colon, and both must leave the port type null.
    rule_list plain(given_rules{{ANY, "vt100"}});
    rule_list colon(given_rules{{ANY, ":vt100"}});
    for (const char *type : {"unknown", "dialup", ""}) {
        EXPECT_STREQ(find_mapped_type(plain.head(), type, B9600), "vt100");
        EXPECT_STREQ(find_mapped_type(colon.head(), type, B9600), "vt100");
    }
}

TEST(PortMapping, EmptyListKeepsTheType) {
    const char *type = "vt100";
    // EQ on the pointers checks that the very argument comes back, not just equal text.
    EXPECT_EQ(find_mapped_type(nullptr, type, B9600), type);
}

}  // namespace

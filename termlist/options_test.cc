/*
 * Runs the option parser over short argument lists and checks its outcome, the settings and the
 * operands left over. The tests go through parse, which builds an argv, resets getopt's
 * process-wide state and copies out what must outlive that argv. tracing_with_level touches no
 * such state and is called directly.
 */
#include "options.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

namespace termlist {
namespace {

struct parsed {
    parse_outcome outcome;
    settings result;
    // Filled only when the outcome is run; a stop at -V or a bad option comes before first_operand
    // is set.
    std::vector<std::string> operands;
    std::string source_file;  // a copy: result.source_file points into the gone argv
};

parsed parse(std::vector<std::string> args) {
    // The program name goes in before any pointer is taken, since inserting can move the strings.
    // getopt starts its scan after it.
    args.insert(args.begin(), "termlist");
    std::vector<char *> argv;
    // The loop variable must be a reference: the pointers have to lead into args, which lives
    // until parse returns.
    for (std::string &arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    optind = 0;  // a fresh scan, as at program start
    opterr = 0;  // getopt's complaints are the program's business, not the test log's
    parsed p;
    p.outcome = parse_command_line(static_cast<int>(args.size()), argv.data(), &p.result);
    opterr = 1;
    if (p.result.source_file != nullptr) p.source_file = p.result.source_file;
    if (p.outcome == parse_outcome::run) {
        // Operands are read from argv and not from args, because getopt may move operands behind
        // the options by reordering the pointers, while args keeps its order.
        for (int i = p.result.first_operand; i < static_cast<int>(args.size()); ++i)
            p.operands.push_back(argv[i]);
    }
    return p;
}

struct level_case {
    std::vector<std::string> args;
    int level;
};

// The first digit replaces the level, and later ones append to whatever it is by then. So "-v -3"
// gives 3, but "-3 -v -4" goes 3, then 1 from -v, then 1 * 10 + 4 = 14.
TEST(Options, DigitRuleBuildsTheLevel) {
    const level_case cases[] = {
        {{}, 0},
        {{"-v"}, 1},
        {{"-v3"}, 3},
        {{"-v", "-3"}, 3},
        {{"-12"}, 12},
        {{"-1", "-2"}, 12},
        {{"-v12"}, 12},
        {{"-v", "-1", "-2"}, 12},
        {{"-3", "-v", "-4"}, 14},
        {{"-3v4"}, 14},
        {{"-40"}, 40},
        {{"-0", "-7"}, 7},
        {{"-3", "-v"}, 1},
        {{"-a1h2"}, 12},
        // A digit as a word of its own is an operand, not a level.
        {{"-v", "3"}, 1},
    };
    for (const level_case &c : cases) {
        parsed p = parse(c.args);
        std::string shown;
        for (const std::string &a : c.args) shown += a + " ";
        ASSERT_EQ(p.outcome, parse_outcome::run) << shown;
        EXPECT_EQ(p.result.verbosity_level, c.level) << shown;
    }
}

// The limit itself must still be reachable. Before the last digit the level is 214748364: for a 7
// the bound is (2147483647 - 7) / 10 = 214748364, so the digit is appended; for an 8 it is
// 214748363, so the level is held at the limit.
TEST(Options, LevelStopsAtItsLimitInsteadOfOverflowing) {
    parsed p = parse({"-99999999999999999999"});
    ASSERT_EQ(p.outcome, parse_outcome::run);
    EXPECT_EQ(p.result.verbosity_level, MAX_VERBOSITY_LEVEL);
    parsed q = parse({"-2147483647"});
    EXPECT_EQ(q.result.verbosity_level, 2147483647);
    parsed r = parse({"-2147483648"});
    EXPECT_EQ(r.result.verbosity_level, MAX_VERBOSITY_LEVEL);
}

TEST(Options, FlagsSourceFileAndOperands) {
    parsed p = parse({"-a", "-h", "db1", "db2"});
    ASSERT_EQ(p.outcome, parse_outcome::run);
    EXPECT_TRUE(p.result.all_locations);
    EXPECT_TRUE(p.result.headers);
    EXPECT_FALSE(p.result.search_list);
    EXPECT_FALSE(p.result.where_from);
    EXPECT_FALSE(p.result.report_uses);
    EXPECT_FALSE(p.result.report_users);
    EXPECT_EQ(p.result.source_file, nullptr);
    EXPECT_EQ(p.source_file, "");
    EXPECT_EQ(p.operands, (std::vector<std::string>{"db1", "db2"}));

    // Both flags stay set, while the later option's file replaces the earlier one.
    parsed u = parse({"-u", "one", "-U", "two"});
    ASSERT_EQ(u.outcome, parse_outcome::run);
    EXPECT_TRUE(u.result.report_uses);
    EXPECT_TRUE(u.result.report_users);
    EXPECT_EQ(u.source_file, "two");

    // -l and -w are flags; the operands stay operands.
    parsed where = parse({"-lw", "xterm", "vt100"});
    ASSERT_EQ(where.outcome, parse_outcome::run);
    EXPECT_TRUE(where.result.search_list);
    EXPECT_TRUE(where.result.where_from);
    EXPECT_EQ(where.operands, (std::vector<std::string>{"xterm", "vt100"}));
    parsed listed = parse({"-l", "-3"});
    EXPECT_TRUE(listed.result.search_list);
    EXPECT_FALSE(listed.result.where_from);
    EXPECT_EQ(listed.result.verbosity_level, 3);

    // An argument joined to its option is the source file and leaves no operand behind.
    parsed joined = parse({"-Ufile"});
    EXPECT_TRUE(joined.result.report_users);
    EXPECT_EQ(joined.source_file, "file");
    EXPECT_TRUE(joined.operands.empty());
}

TEST(Options, VersionStopsAtOnceAndBadOptionsFail) {
    EXPECT_EQ(parse({"-V"}).outcome, parse_outcome::version);
    EXPECT_EQ(parse({"-V", "-x"}).outcome, parse_outcome::version);
    // The scan ends at V, so the -u that lacks its argument is never reached.
    EXPECT_EQ(parse({"-aV", "-u"}).outcome, parse_outcome::version);
    EXPECT_EQ(parse({"-x"}).outcome, parse_outcome::usage_error);
    EXPECT_EQ(parse({"-x", "-V"}).outcome, parse_outcome::usage_error);
    EXPECT_EQ(parse({"-u"}).outcome, parse_outcome::usage_error);
    EXPECT_EQ(parse({"-a", "-U"}).outcome, parse_outcome::usage_error);
}

// The conflict is looked for after the whole scan, so the order of the options does not matter.
// "-lUf" is -l followed by -U with the file "f".
TEST(Options, UseReportsExcludeTheSearchListAndLookup) {
    const std::vector<std::vector<std::string>> exclusive = {
        {"-w", "-u", "f", "xterm"},   {"-U", "f", "-w", "xterm"}, {"-l", "-u", "f"}, {"-lUf"},
        {"-u", "f", "-U", "g", "-l"},
    };
    for (const auto &args : exclusive)
        EXPECT_EQ(parse(args).outcome, parse_outcome::exclusive) << args[0];
    EXPECT_EQ(parse({"-u", "f", "-U", "g"}).outcome, parse_outcome::run);
    EXPECT_EQ(parse({"-lw", "xterm"}).outcome, parse_outcome::run);
    // -V returns during the scan, before the conflict between -w and -u is looked for.
    EXPECT_EQ(parse({"-w", "-V", "-u", "f"}).outcome, parse_outcome::version);
}

TEST(Options, TracingKeepsOnlyTheLevelBits) {
    EXPECT_EQ(tracing_with_level(0, 0), 0u);
    EXPECT_EQ(tracing_with_level(0, 3), 3u << 13);
    EXPECT_EQ(tracing_with_level(0xFFFFFFFFu, 0), 0xFu << 13);
    EXPECT_EQ(tracing_with_level(0x1FFFu, 1), 1u << 13);
    // The level is combined with the kept bits by OR and does not replace them: 2 and 12 share no
    // bit, so the field ends up holding 14.
    EXPECT_EQ(tracing_with_level(2u << 13, 12), (2u << 13) | (12u << 13));
    // A huge level is shifted as unsigned: its high bits go, nothing overflows.
    EXPECT_EQ(tracing_with_level(0, MAX_VERBOSITY_LEVEL), static_cast<unsigned>(MAX_VERBOSITY_LEVEL)
                                                              << 13);
}

}  // namespace
}  // namespace termlist

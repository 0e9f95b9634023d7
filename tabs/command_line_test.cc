/*
 * Runs the hand-written parser on argument lists and checks its status, the chosen list, both
 * flags and the terminal type. One table compares the contents of those results; the smaller tests
 * check where the list pointer leads: into argv for a digit option, into the joined operands for
 * list arguments, or to a predefined text. The argument vector has to outlive the result, because
 * the parsed pointers may refer to it.
 */
#include "command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace tabs;

// A writable argv like the one a process gets, "tabs" first.
struct argument_vector {
    // Owns the characters. The vector must not grow after the constructor, since the entries in
    // pointers lead into its strings.
    std::vector<std::string> storage;
    std::vector<char *> pointers;

    // The parser starts at index 1, so "tabs" fills index 0 and the first given argument is
    // argv()[1].
    explicit argument_vector(const std::vector<std::string> &args) : storage{"tabs"} {
        storage.insert(storage.end(), args.begin(), args.end());
        // Taken only once storage is complete: an insertion could reallocate it and move the
        // strings, leaving earlier pointers dangling.
        for (std::string &s : storage) pointers.push_back(s.data());
        pointers.push_back(nullptr);
    }
    // Counts storage, not pointers, so the closing null is left out, as in main's argc.
    int argc() const { return static_cast<int>(storage.size()); }
    char **argv() { return pointers.data(); }
};

// The expected outcome of one command line. After a usage status the fields still hold what was
// read before the bad argument: "-d", "-x", "-n" leaves debug true and noop false.
struct parse_case {
    std::vector<std::string> args;
    parse_status status;
    const char *list_text;  // null: no list
    bool debug;
    bool noop;
    const char *term_type;  // null: none
};

// Gives null a text, so a missing list or type compares and prints as "(none)".
const char *shown(const char *text) { return text != nullptr ? text : "(none)"; }

// Brackets keep the argument borders visible in a failure message: "1 5", "9" gives [1 5][9], but
// "1", "5", "9" gives [1][5][9].
std::string joined(const std::vector<std::string> &args) {
    std::string result;
    for (const std::string &a : args) result += "[" + a + "]";
    return result;
}

// The last list given wins, and the rows show how. In "1,5,", "-f", "9" the option moves the list
// away from the joined operands, so 9 starts a new list instead of extending the first. In "-c22"
// the c takes one 2, then the other starts a digit option, whose list is "2". In "-T", "-d" the
// type takes the next argument whole, so debug stays false.
TEST(ParseCommandLine, ArgumentsChooseListFlagsAndType) {
    // clang-format off
    const parse_case cases[] = {
        {{}, parse_status::ok, nullptr, false, false, "env"},
        {{"-T", "vt100", "1,10"}, parse_status::ok, "1,10", false, false, "vt100"},
        {{"-Tvt100", "-d", "1,10"}, parse_status::ok, "1,10", true, false, "vt100"},
        {{"-dTvt100", "1,10"}, parse_status::ok, "1,10", true, false, "vt100"},
        {{"-dT", "vt100", "1"}, parse_status::ok, "1", true, false, "vt100"},
        {{"-T", "-d"}, parse_status::ok, nullptr, false, false, "-d"},
        {{"-Tvt100d"}, parse_status::ok, nullptr, false, false, "vt100d"},
        {{"1,10", "-T"}, parse_status::ok, "1,10", false, false, nullptr},
        {{"-T", "vt100", "-T", "ansi"}, parse_status::ok, nullptr, false, false, "ansi"},
        {{"-8", "-n"}, parse_status::ok, "8", false, true, "env"},
        {{"1", "5", "9"}, parse_status::ok, "1,5,9", false, false, "env"},
        {{"1 5", "9"}, parse_status::ok, "1,5,9", false, false, "env"},
        {{" 1 , 5 , , 9 "}, parse_status::ok, "1,5,9", false, false, "env"},
        {{"1", ",5"}, parse_status::ok, "1,5", false, false, "env"},
        // A leading empty field stays the list's first, typed or from joining.
        {{",5", "10"}, parse_status::ok, ",5,10", false, false, "env"},
        {{" , 5 10"}, parse_status::ok, ",5,10", false, false, "env"},
        {{"1,5", "-f"}, parse_status::ok, "1,7,11,15,19,23", false, false, "env"},
        {{"1,5,", "-f", "9"}, parse_status::ok, "9", false, false, "env"},
        {{"-f", "1,5"}, parse_status::ok, "1,5", false, false, "env"},
        {{"-f", ""}, parse_status::ok, nullptr, false, false, "env"},
        {{"-f", "   "}, parse_status::ok, nullptr, false, false, "env"},
        {{"1,5", ""}, parse_status::ok, "1,5", false, false, "env"},
        {{"1", "-d", "5"}, parse_status::ok, "1,5", true, false, "env"},
        {{"5"}, parse_status::ok, "5", false, false, "env"},
        {{"-5"}, parse_status::ok, "5", false, false, "env"},
        {{"-0"}, parse_status::ok, "0", false, false, "env"},
        {{"-d10"}, parse_status::ok, "10", true, false, "env"},
        {{"-12,24"}, parse_status::ok, "12,24", false, false, "env"},
        {{"-8x"}, parse_status::ok, "8x", false, false, "env"},
        {{"-8,"}, parse_status::ok, "8,", false, false, "env"},
        {{"-5,,9"}, parse_status::ok, "5,,9", false, false, "env"},
        {{"-8dn"}, parse_status::ok, "8dn", false, false, "env"},
        {{"-8", "1,5"}, parse_status::ok, "1,5", false, false, "env"},
        {{"1,5", "-8"}, parse_status::ok, "8", false, false, "env"},
        {{"1,+10,+10"}, parse_status::ok, "1,+10,+10", false, false, "env"},
        {{"1 +10"}, parse_status::ok, "1,+10", false, false, "env"},
        {{",5"}, parse_status::ok, ",5", false, false, "env"},
        {{"1,a"}, parse_status::ok, "1,a", false, false, "env"},
        {{"+m", "1,9"}, parse_status::ok, "1,9", false, false, "env"},
        {{"+mm", "+", "1,9"}, parse_status::ok, "1,9", false, false, "env"},
        {{"-"}, parse_status::ok, nullptr, false, false, "env"},
        {{"-dn"}, parse_status::ok, nullptr, true, true, "env"},
        {{"-df"}, parse_status::ok, "1,7,11,15,19,23", true, false, "env"},
        {{"-p"}, parse_status::ok, "1,5,9,13,17,21,25,29,33,37,41,45,49,53,57,61", false, false,
         "env"},
        {{"-s"}, parse_status::ok, "1,10,55", false, false, "env"},
        {{"-u"}, parse_status::ok, "1,12,20,44", false, false, "env"},
        {{"-fs"}, parse_status::ok, "1,10,55", false, false, "env"},
        // The assembler and COBOL formats; the digit belongs to the letter.
        {{"-a"}, parse_status::ok, "1,10,16,36,72", false, false, "env"},
        {{"-a2"}, parse_status::ok, "1,10,16,40,72", false, false, "env"},
        {{"-c"}, parse_status::ok, "1,8,12,16,20,55", false, false, "env"},
        {{"-c2"}, parse_status::ok, "1,6,10,14,49", false, false, "env"},
        {{"-c3"}, parse_status::ok, "1,6,10,14,18,22,26,30,34,38,42,46,50,54,58,62,67", false, false, "env"},
        {{"-a2d"}, parse_status::ok, "1,10,16,40,72", true, false, "env"},
        {{"-da2n"}, parse_status::ok, "1,10,16,40,72", true, true, "env"},
        {{"-c3d"}, parse_status::ok, "1,6,10,14,18,22,26,30,34,38,42,46,50,54,58,62,67", true, false, "env"},
        {{"-ad"}, parse_status::ok, "1,10,16,36,72", true, false, "env"},
        {{"-a2c"}, parse_status::ok, "1,8,12,16,20,55", false, false, "env"},
        {{"-c2", "-a"}, parse_status::ok, "1,10,16,36,72", false, false, "env"},
        {{"1,5", "-c2"}, parse_status::ok, "1,6,10,14,49", false, false, "env"},
        {{"-c2", "1,5"}, parse_status::ok, "1,5", false, false, "env"},
        {{"-a", "-8"}, parse_status::ok, "8", false, false, "env"},
        {{"-8", "-a2"}, parse_status::ok, "1,10,16,40,72", false, false, "env"},
        {{"-a3"}, parse_status::usage, nullptr, false, false, "env"},
        {{"-a1"}, parse_status::usage, nullptr, false, false, "env"},
        {{"-c1"}, parse_status::usage, nullptr, false, false, "env"},
        {{"-c4"}, parse_status::usage, nullptr, false, false, "env"},
        // After the format, a digit starts a digit option as after -f.
        {{"-c22"}, parse_status::ok, "2", false, false, "env"},
        {{"-f8"}, parse_status::ok, "8", false, false, "env"},
        {{"1", "+10"}, parse_status::usage, "1", false, false, "env"},
        {{"+m5"}, parse_status::usage, nullptr, false, false, "env"},
        {{"+x"}, parse_status::usage, nullptr, false, false, "env"},
        {{"+1"}, parse_status::usage, nullptr, false, false, "env"},
        {{"-h"}, parse_status::usage, nullptr, false, false, "env"},
        {{"--"}, parse_status::usage, nullptr, false, false, "env"},
        {{"-D"}, parse_status::usage, nullptr, false, false, "env"},
        {{"-d", "-x", "-n"}, parse_status::usage, nullptr, true, false, "env"},
    };
    // clang-format on
    for (const parse_case &c : cases) {
        argument_vector args(c.args);
        command_line parsed;
        // Plays the caller's part of filling in the type from TERM. Rows without -T must get "env"
        // back, while a closing -T must replace it with null.
        parsed.term_type = "env";
        const parse_status status = parse_command_line(args.argc(), args.argv(), &parsed);
        const std::string where = joined(c.args);
        EXPECT_EQ(status, c.status) << where;
        // Compared by content: the text may sit in argv, in the joined operands or in a predefined
        // list.
        EXPECT_STREQ(shown(parsed.list_text), shown(c.list_text)) << where;
        EXPECT_EQ(parsed.opt_debug, c.debug) << where;
        EXPECT_EQ(parsed.opt_noop, c.noop) << where;
        EXPECT_STREQ(shown(parsed.term_type), shown(c.term_type)) << where;
        // Comes after the comparisons, since it frees the text that list_text may point to. Usage
        // rows need it too: "1", "+10" has already joined the 1 when +10 is refused.
        release_operands(&parsed);
        EXPECT_EQ(parsed.operands.text, nullptr);
    }
}

TEST(ParseCommandLine, DigitOptionAndTypeUseTheArgumentItself) {
    argument_vector args({"-d12,24", "-Txterm"});
    command_line parsed;
    ASSERT_EQ(parse_command_line(args.argc(), args.argv(), &parsed), parse_status::ok);
    // Pointers are compared, not texts: two characters past the start of "-d12,24" skips the dash
    // and the d, so the list is the argument's own tail.
    EXPECT_EQ(parsed.list_text, args.argv()[1] + 2);
    EXPECT_EQ(parsed.term_type, args.argv()[2] + 2);
    // No list operand was given, so nothing was joined and this test has nothing to release.
    EXPECT_EQ(parsed.operands.text, nullptr);
}

TEST(ParseCommandLine, OperandsAreCopiedNotRewrittenInPlace) {
    argument_vector args({" 1 , 5 "});
    command_line parsed;
    ASSERT_EQ(parse_command_line(args.argc(), args.argv(), &parsed), parse_status::ok);
    // Blanks are squeezed out of a copy, so the argument itself keeps them.
    EXPECT_STREQ(args.argv()[1], " 1 , 5 ");
    EXPECT_EQ(parsed.list_text, parsed.operands.text);
    EXPECT_STREQ(parsed.list_text, "1,5");
    release_operands(&parsed);
    // Cleared because it pointed to the text just freed.
    EXPECT_EQ(parsed.list_text, nullptr);
}

TEST(ParseCommandLine, OptionListLeavesOperandsForTheNextOperandToDrop) {
    // The -s only redirects list_text; the joined "1,5" stays allocated until a later operand or
    // release_operands frees it.
    argument_vector args({"1,5", "-s"});
    command_line parsed;
    ASSERT_EQ(parse_command_line(args.argc(), args.argv(), &parsed), parse_status::ok);
    EXPECT_STREQ(parsed.list_text, "1,10,55");
    release_operands(&parsed);
    // The predefined list is no operand and stays chosen.
    EXPECT_STREQ(parsed.list_text, "1,10,55");
}

}  // namespace

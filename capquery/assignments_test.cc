// Assignment mode: the operands, the quoting of each shell form, and runs
// whose output sh and fish evaluate, against a description full of bytes
// that a shell would take for its own.
#include "assignments.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "capquery_fixture.h"
#include "captured_output.h"
#include "run_program.h"

namespace {

using capquery::shell_form;

TEST(ShellForm, OnlyTheTwoNames) {
    // The start value is fish, so the sh check below passes only if the call wrote to form, and
    // the fish check then shows it being changed back.
    shell_form form = shell_form::fish;
    EXPECT_TRUE(capquery::shell_form_named("sh", &form));
    EXPECT_EQ(form, shell_form::sh);
    EXPECT_TRUE(capquery::shell_form_named("fish", &form));
    EXPECT_EQ(form, shell_form::fish);
    // A match has to be whole and exact in case: "fis" is a mere beginning of a form's name, "sh "
    // has a blank too many, and "SH" differs in case alone.
    for (const char *word : {"", "bash", "SH", "sh ", "fis"})
        EXPECT_FALSE(capquery::shell_form_named(word, &form)) << word;
}

TEST(VariableName, ALetterOrUnderscoreThenNameBytes) {
    // "_9" and "A9" pass because a digit is barred from the first place only.
    for (const char *name : {"a", "_", "bold", "setaf_1", "A9", "_9"})
        EXPECT_TRUE(capquery::is_variable_name(name, strlen(name))) << name;
    // "\x80" is a negative value where char is signed, and has to be refused there as well as
    // where it is unsigned.
    for (const char *name : {"", "9a", "a-b", "a b", "a=b", "a.b", "\x80", "$a"})
        EXPECT_FALSE(capquery::is_variable_name(name, strlen(name))) << name;
}

TEST(AssignmentOperand, NamesGivenOrMadeFromTheWords) {
    const struct {
        // A std::string, not a pointer, because the last two rows are built at run time and the
        // table has to own their bytes. Those rows mark the length limit: "cols" and 1019 blanks
        // make 1023 bytes and are taken, one blank more is refused, so trailing blanks count
        // towards the length though they belong to no word.
        std::string operand;
        // In "setaf -3" one '_' joins the words and a second replaces the '-', giving setaf__3. In
        // "x=a=b" the first '=' ends the name and the other stays in the request.
        const char *variable;  // null: refused
        int count;
        // The word keeps its own bytes even where the name made from it does not: "k.f$1" is still
        // the request while its variable is k_f_1.
        const char *first_word;
        // clang-format off
    } cases[] = {
        {"bold", "bold", 1, "bold"},
        {"setaf 1", "setaf_1", 2, "setaf"},
        {"  cup\t5  10 ", "cup_5_10", 3, "cup"},
        {"setaf -3", "setaf__3", 2, "setaf"},
        {"red=setaf 1", "red", 2, "setaf"},
        {"R_2=  cols", "R_2", 1, "cols"},
        {"x=a=b", "x", 1, "a=b"},
        {"1x", "_1x", 1, "1x"},
        {"k.f$1", "k_f_1", 1, "k.f$1"},
        {"", nullptr, 0, nullptr},
        {"   ", nullptr, 0, nullptr},
        {"red=", nullptr, 0, nullptr},
        {"red= \t", nullptr, 0, nullptr},
        {"=cols", nullptr, 0, nullptr},
        {"9=cols", nullptr, 0, nullptr},
        {"a-b=cols", nullptr, 0, nullptr},
        {"cols" + std::string(1019, ' '), "cols", 1, "cols"},
        {"cols" + std::string(1020, ' '), nullptr, 0, nullptr},
        // clang-format on
    };
    for (const auto &c : cases) {
        // The words point into this object's own line, so it is read in place; a copy's words
        // would still point into the original.
        capquery::assignment_request parsed;
        // Null at the start, so that the check after a refusal shows that the parser set it.
        const char *problem = nullptr;
        const bool ok = capquery::parse_assignment_operand(c.operand.c_str(), &parsed, &problem);
        // Fatal on a mismatch, because the checks below would otherwise read an object that was
        // not filled in, or compare with the null strings of a refused row.
        ASSERT_EQ(ok, c.variable != nullptr) << c.operand;
        if (!ok) {
            EXPECT_NE(problem, nullptr) << c.operand;
            continue;
        }
        EXPECT_STREQ(parsed.variable, c.variable) << c.operand;
        EXPECT_EQ(parsed.count, c.count) << c.operand;
        EXPECT_STREQ(parsed.words[0], c.first_word) << c.operand;
        // The list ends in a null pointer as argv does, which is what the extra place in the words
        // array is for.
        EXPECT_EQ(parsed.words[parsed.count], nullptr) << c.operand;
    }
}

// Gathers what write_assignment prints to a FILE into a string, so that the whole line, newline
// included, can be compared.
std::string written(shell_form form, const char *name, const char *value) {
    return testkit::captured_output(
        [&](FILE *out) { capquery::write_assignment(out, form, name, value); });
}

TEST(WriteAssignment, EveryByteQuotedForItsShell) {
    const struct {
        const char *value;
        const char *sh;
        const char *fish;
        // clang-format off
    } cases[] = {
        {"80", "v='80'\n", "set -g v '80'\n"},
        {"", "v=''\n", "set -g v ''\n"},
        {"\033[1m", "v='\033[1m'\n", "set -g v \\X1B'[1m'\n"},
        {"it's", "v='it'\\''s'\n", "set -g v 'it\\'s'\n"},
        {"''", "v=''\\'''\\'''\n", "set -g v '\\'\\''\n"},
        {"a\\b", "v='a\\b'\n", "set -g v 'a\\\\b'\n"},
        {"$(x) `y` \"z\"", "v='$(x) `y` \"z\"'\n", "set -g v '$(x) `y` \"z\"'\n"},
        {"a\nb", "v='a\nb'\n", "set -g v 'a'\\X0A'b'\n"},
        {"\xff\x7f", "v='\xff\x7f'\n", "set -g v \\XFF\\X7F\n"},
        {"\033[?5h$<100/>\033[?5l", "v='\033[?5h''\033[?5l'\n", "set -g v \\X1B'[?5h'\\X1B'[?5l'\n"},
        {"$<5>", "v=''\n", "set -g v ''\n"},
        {"$<5>x$<2*>", "v='x'\n", "set -g v 'x'\n"},
        {"$<5", "v='$<5'\n", "set -g v '$<5'\n"},
        // clang-format on
    };
    for (const auto &c : cases) {
        EXPECT_EQ(written(shell_form::sh, "v", c.value), c.sh) << c.value;
        EXPECT_EQ(written(shell_form::fish, "v", c.value), c.fish) << c.value;
    }
}

TEST(AssignedValue, EachKindOfAnswer) {
    using capquery::answer_kind;
    // A number of -1 is a value with status 0, while an absent string is a failure with status 1;
    // the two kinds of absence must not be treated alike.
    const struct {
        capquery::request_answer answer;
        const char *value;  // null: a failure
        int status;
        // clang-format off
    } cases[] = {
        {{answer_kind::boolean, 1, nullptr}, "1", 0},
        {{answer_kind::boolean, 0, nullptr}, "0", 0},
        {{answer_kind::number, 80, nullptr}, "80", 0},
        {{answer_kind::number, -1, nullptr}, "-1", 0},
        {{answer_kind::number, 2147483647, nullptr}, "2147483647", 0},
        {{answer_kind::string, 0, "\033[m"}, "\033[m", 0},
        {{answer_kind::long_name, 0, "a terminal"}, "a terminal", 0},
        {{answer_kind::absent, 0, nullptr}, nullptr, 1},
        {{answer_kind::refused, 0, nullptr}, nullptr, 1},
        {{answer_kind::sequence, 0, nullptr}, nullptr, 1},
        {{answer_kind::unknown, 0, nullptr}, nullptr, 4},
        // clang-format on
    };
    for (const auto &c : cases) {
        // The longest number in the table, 2147483647, needs eleven bytes with its null.
        char buffer[16];
        // No row expects -1, so a success has to store its 0 and cannot pass by leaving status
        // alone.
        int status = -1;
        const char *reason = nullptr;
        const char *value =
            capquery::assigned_value(c.answer, buffer, sizeof buffer, &status, &reason);
        // A scoped enum has no stream output of its own, so failures show the kind as an integer.
        const int kind = static_cast<int>(c.answer.kind);
        EXPECT_EQ(status, c.status) << kind;
        if (c.value == nullptr) {
            EXPECT_EQ(value, nullptr) << kind;
            EXPECT_NE(reason, nullptr) << kind;
        } else {
            EXPECT_STREQ(value, c.value) << kind;
            EXPECT_EQ(reason, nullptr) << kind;
        }
    }
}

// A description whose strings hold what a shell would take for its own:
// quotes of both kinds, a newline, a backslash, ESC, a byte past ASCII,
// "$(" and a delay.
const char *const SOURCE =
    "qe-shell|qe test terminal for shells,\n"
    "\tam,\n"
    "\tcols#80, colors#8, lines#24,\n"
    "\tbold=\\E[1m, sgr0=\\E(B\\E[m, setaf=\\E[3%p1%dm,\n"
    "\tflash=\\E[?5h$<100/>\\E[?5l,\n"
    "\tu1=it's \"q\"\\n\\E\\\\\\377$(touch x)`y`,\n"
    "\tu2=%p1%d'%p2%d,\n";

// Fixture for the runs of the program: every test here queries the qe-shell description in SOURCE.
class CapqueryAssignments : public testkit::capquery_run {
protected:
    // GoogleTest makes a new fixture object for each test, so the description is compiled anew
    // each time.
    void SetUp() override { compile(SOURCE); }
    void expect_rows(const std::vector<testkit::run_case> &rows) {
        testkit::expect_cases(db(), "capquery", rows);
    }
};

// Rows with a message of their own expect it before this text, hence the message + USAGE sums
// below.
const std::string USAGE =
    "usage: capquery [-V] [-S] [-C] [-n] [-t] [-v] [-A form] [-T term] capname\n";

// A failed request does not stop the run: with "nosuch 1" in the middle, cols and colors are still
// assigned around its unset line. One failure exits with 5 and two with 6, whatever status each
// message names. The last row's operand holds ESC and BEL, which the message must show as ^[ and
// ^G.
TEST_F(CapqueryAssignments, OneAssignmentPerRequest) {
    const std::vector<std::string> env = {"TERM=qe-shell"};
    // clang-format off
    expect_rows({
        {"the prompt's requests", {"-A", "sh", "bold", "sgr0", "setaf 1", "cols", "colors"}, env, "", 0,
         "bold='\033[1m'\nsgr0='\033(B\033[m'\nsetaf_1='\033[31m'\ncols='80'\ncolors='8'\n", ""},
        {"names given", {"-A", "sh", "red=setaf 1", "width=cols"}, env, "", 0,
         "red='\033[31m'\nwidth='80'\n", ""},
        {"booleans as 1 and 0", {"-A", "sh", "am", "xenl"}, env, "", 0, "am='1'\nxenl='0'\n", ""},
        {"an absent number is -1", {"-A", "sh", "it"}, env, "", 0, "it='-1'\n", ""},
        {"the long name", {"-A", "sh", "longname"}, env, "", 0,
         "longname='qe test terminal for shells'\n", ""},
        {"the delay left out", {"-A", "sh", "flash"}, env, "", 0, "flash='\033[?5h''\033[?5l'\n", ""},
        {"the fish form", {"-A", "fish", "bold", "cols"}, env, "", 0,
         "set -g bold \\X1B'[1m'\nset -g cols '80'\n", ""},
        {"-T before -A", {"-T", "qe-shell", "-A", "sh", "cols"}, {}, "", 0, "cols='80'\n", ""},
        {"an unknown capability", {"-A", "sh", "cols", "nosuch 1", "colors"}, env, "", 5,
         "cols='80'\nunset nosuch_1\ncolors='8'\n",
         "capquery: 'nosuch 1': unknown terminfo capability (status 4); nosuch_1 is unset\n"},
        {"an absent string", {"-A", "fish", "blink"}, env, "", 5, "set -e blink\n",
         "capquery: 'blink': the description has no such string (status 1); blink is unset\n"},
        {"the sequences", {"-A", "sh", "init", "x=reset"}, env, "", 6, "unset init\nunset x\n",
         "capquery: 'init': init and reset are sent, not assigned (status 1); init is unset\n"
         "capquery: 'x=reset': init and reset are sent, not assigned (status 1); x is unset\n"},
        {"an operand shown in visible form", {"-A", "sh", "v=\033]0;x\007"}, env, "", 5, "unset v\n",
         "capquery: 'v=^[]0;x^G': unknown terminfo capability (status 4); v is unset\n"},
    });
    // clang-format on
}

// Standard output has to stay empty in each row, since a caller would evaluate whatever is there.
// In "a bad name, after good operands" not even cols is printed, so all operands are parsed before
// the first is run. The last row sets no TERM and still gets the operand's message, so parsing
// also comes before the terminal lookup.
TEST_F(CapqueryAssignments, UsageErrorsPrintNothing) {
    const std::vector<std::string> env = {"TERM=qe-shell"};
    // clang-format off
    expect_rows({
        {"no operand", {"-A", "sh"}, env, "", 1, "", USAGE},
        {"an unknown form", {"-A", "csh", "cols"}, env, "", 1, "",
         "capquery: -A takes sh or fish, not \"csh\"\n" + USAGE},
        {"with -S", {"-S", "-A", "sh", "cols"}, env, "", 1, "", USAGE},
        {"a bad name, after good operands", {"-A", "sh", "cols", "9x=cols"}, env, "", 1, "",
         "capquery: '9x=cols': the name before '=' is no variable name\n" + USAGE},
        {"an empty request", {"-A", "sh", "cols", "red="}, env, "", 1, "",
         "capquery: 'red=': no request\n" + USAGE},
        {"before the terminal is looked at", {"-A", "sh", " "}, {}, "", 1, "",
         "capquery: ' ': no request\n" + USAGE},
    });
    // clang-format on
}

// Runs `script` with `shell` (and its `options`) -c in the test's
// directory, the built capquery as the script's first argument.
testkit::run_result in_shell(const testkit::fixture_db &db, std::vector<std::string> words,
                             const std::string &script) {
    // The options are made as for capquery itself and then turned to the shell, so that the shell,
    // and capquery started from it, get the same environment.
    testkit::run_options options = db.options("capquery", {}, {"TERM=qe-shell"});
    options.program = words[0];
    // words is a by-value copy, so dropping the program's name here leaves the caller's list
    // alone; what remains are the shell's options, which must precede -c.
    words.erase(words.begin());
    options.args = words;
    // The argument after the script is $0 in sh but $argv[1] in fish, which is why the two scripts
    // below call capquery by different names.
    options.args.insert(options.args.end(), {"-c", script, testkit::program_path("capquery")});
    // The touch x inside u1 would create its file here, where the test looks for it.
    options.cwd = db.dir();
    return testkit::run_program(options);
}

TEST_F(CapqueryAssignments, ShellsTakeEveryByteBack) {
    // What each variable must hold: what the single request sends, less
    // its delay.
    const std::string u1 = "it's \"q\"\n\033\\\377$(touch x)`y`";
    // [3'4] is u2 with 3 and 4 put in, and [set] is the mark that nosuch is unset.
    const std::string expected =
        "[\033[1m][\033(B\033[m][\033[31m][80][1][" + u1 + "][\033[?5h\033[?5l][3'4][set]";
    // The plain request gives the bytes to compare with, so a fault in the compiled description
    // shows up here and not as a quoting failure.
    const testkit::run_result single = run({"u1"}, {"TERM=qe-shell"});
    ASSERT_TRUE(testkit::exited_with(single, 0));
    ASSERT_EQ(single.out, u1);
    // Both shells read this same text; the single quotes keep a request and its parameters
    // together as one operand.
    const char *const requests = "bold sgr0 'setaf 1' cols am u1 flash 'u2 3 4' nosuch";
    // sh: eval, then each variable between brackets; nosuch stays unset even
    // when it was set before.
    const testkit::run_result sh = in_shell(
        db(), {"/bin/sh"},
        std::string("nosuch=old; eval \"$(\"$0\" -A sh ") + requests +
            ")\"; printf '[%s]' \"$bold\" \"$sgr0\" \"$setaf_1\" \"$cols\" \"$am\" \"$u1\" "
            "\"$flash\" \"$u2_3_4\" \"${nosuch-set}\"");
    // This is the status of printf, the script's last command; capquery's own 5 for nosuch is lost
    // in the command substitution.
    EXPECT_TRUE(testkit::exited_with(sh, 0)) << sh.err;
    // ${nosuch-set} without a colon gives "set" for an unset variable only, so a nosuch that was
    // merely emptied would show as [] and fail.
    EXPECT_EQ(sh.out, expected);
    EXPECT_EQ(sh.err,
              "capquery: 'nosuch': unknown terminfo capability (status 4); nosuch is unset\n");
    EXPECT_NE(access((dir() + "/x").c_str(), F_OK), 0) << "a command substitution ran";

    // The sh half has been checked by now, so a machine without fish skips just the rest.
    if (access("/usr/bin/fish", X_OK) != 0) GTEST_SKIP() << "fish is not installed";
    // --no-config keeps the user's own fish settings out of the result. The line with set -q does
    // the work of ${nosuch-set}: nosuch gets the word "set" only if source has removed the old
    // value.
    const testkit::run_result fish = in_shell(
        db(), {"/usr/bin/fish", "--no-config"},
        std::string("set -g nosuch old; $argv[1] -A fish ") + requests +
            " | source; set -q nosuch; or set nosuch set; printf '[%s]' \"$bold\" \"$sgr0\" "
            "\"$setaf_1\" \"$cols\" \"$am\" \"$u1\" \"$flash\" \"$u2_3_4\" \"$nosuch\"");
    EXPECT_TRUE(testkit::exited_with(fish, 0)) << fish.err;
    EXPECT_EQ(fish.out, expected);
    EXPECT_EQ(fish.err,
              "capquery: 'nosuch': unknown terminfo capability (status 4); nosuch is unset\n");
    // The sh run was checked for this file before fish started, so one found here comes from the
    // fish run.
    EXPECT_NE(access((dir() + "/x").c_str(), F_OK), 0) << "a command substitution ran";
}

}  // namespace

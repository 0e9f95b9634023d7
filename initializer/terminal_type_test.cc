/*
 * Checks how a terminal type is looked up, asked for and reported, by running the functions on
 * small inputs and comparing the results as text. The helpers type_in and prompt write their input
 * to a temporary directory and turn the outcome into one string, so "(none)" or "(end)" can stand
 * in a table beside real type names. Edits of TERMCAP are tried on a private array through
 * after_drop and on the process's own environment. The later prompt tests hand one open stream to
 * successive prompt calls, where order matters because the stream keeps its position and state
 * between them.
 */
#include "terminal_type.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "captured_output.h"
#include "temp_dir.h"

extern char **environ;

namespace {

using namespace varn;

// The type find_device_type gives for `device` in a file holding `text`,
// or "(none)".
std::string type_in(const std::string &text, const char *device) {
    testkit::temp_dir dir;
    const std::string path = dir.write_file("ttytype", text);
    FILE *file = fopen(path.c_str(), "r");
    EXPECT_NE(file, nullptr);
    // ASSERT_NE cannot be used in a function that returns a value, so the check above records the
    // failure and this return keeps the null stream from being read.
    if (file == nullptr) return "(no file)";
    char type[TTYTYPE_LINE_SIZE];
    const bool found = find_device_type(file, device, type);
    fclose(file);
    // The buffer starts uninitialized, so it is read only when a type was found.
    return found ? std::string(type) : "(none)";
}

struct ttytype_case {
    std::string text;
    const char *device;
    std::string expected;
};

// The long rows pin down where a read is cut. With 1021 x's and a space the first read is full at
// 1022, so "vt52 tty1" starts the next piece and matches. With 1020 x's, the space and one "t"
// fill the read, the device is split into "t" and "ty1", and nothing matches. With 1016 x's, "
// tty1" and the newline make exactly 1022, so the line is whole.
TEST(TerminalTypeFile, LinesAndWords) {
    // clang-format off
    const ttytype_case cases[] = {
        {"vt100 tty1\n", "tty1", "vt100"},
        {"vt220\ttty1\n", "tty1", "vt220"},
        {"  \t vt52 \t tty1  extra words here\n", "tty1", "vt52"},
        {"vt100 tty1", "tty1", "vt100"},               // no final newline
        {"vt100 tty1\r\n", "tty1", "vt100"},           // a carriage return is white space
        {"vt100\vtty1\f\n", "tty1", "vt100"},
        {"vt100 tty2\nvt220 tty1\n", "tty1", "vt220"},
        {"a tty1\nb tty1\n", "tty1", "a"},             // the first line wins
        {"tty1\n\n   \nvt100 tty1\n", "tty1", "vt100"},  // short lines are skipped
        {"#comment tty1\n", "tty1", "#comment"},       // no comment syntax
        {"vt100 tty1\n", "tty2", "(none)"},
        {"vt100 tty10\n", "tty1", "(none)"},
        {"vt100 TTY1\n", "tty1", "(none)"},
        {"tty1 vt100\n", "tty1", "(none)"},            // the device is the second word
        {"", "tty1", "(none)"},
        // One read takes at most 1022 characters; the rest is a line of its own.
        {std::string(1022, 'x') + "vt52 tty1\n", "tty1", "vt52"},
        {std::string(1021, 'x') + " vt52 tty1\n", "tty1", "vt52"},
        {std::string(1020, 'x') + " tty1 more\n", "tty1", "(none)"},
        {std::string(1016, 'x') + " tty1\n", "tty1", std::string(1016, 'x')},
    };
    // clang-format on
    for (const ttytype_case &c : cases) {
        // The text is cut to 40 characters so that a failing long row does not flood the report.
        EXPECT_EQ(type_in(c.text, c.device), c.expected) << c.text.substr(0, 40);
    }
}

TEST(TerminalTypeFile, SecondFileOnlyWhenTheFirstCannotBeOpened) {
    testkit::temp_dir dir;
    // Only the path is built here; no such file exists until the write_file call further down, so
    // the first lookups have to use the second file.
    const std::string first = dir.path() + "/ttytype";
    const std::string second = dir.write_file("ttys", "vt52 tty1\nxterm 3\n");
    char type[TTYTYPE_LINE_SIZE];

    ASSERT_TRUE(read_terminal_type_file(first.c_str(), second.c_str(), "/dev/tty1", type));
    EXPECT_STREQ(type, "vt52");
    // The row "xterm 3" answers for /dev/pts/3, so the word compared is what follows the last
    // slash, not "pts/3".
    ASSERT_TRUE(read_terminal_type_file(first.c_str(), second.c_str(), "/dev/pts/3", type));
    EXPECT_STREQ(type, "xterm");

    dir.write_file("ttytype", "vt220 tty2\n");
    // The second file does list tty1, but the first one now opens, and its lack of a match is
    // final.
    EXPECT_FALSE(read_terminal_type_file(first.c_str(), second.c_str(), "/dev/tty1", type));
    ASSERT_TRUE(read_terminal_type_file(first.c_str(), second.c_str(), "/dev/tty2", type));
    EXPECT_STREQ(type, "vt220");

    const std::string missing = dir.path() + "/none";
    EXPECT_FALSE(read_terminal_type_file(missing.c_str(), missing.c_str(), "/dev/tty1", type));
}

// Takes the entries by value because the array needs writable strings that outlive the call to
// drop_termcap_entry. The pointers lead into those strings, so the vector must not change once
// they are collected.
std::vector<std::string> after_drop(std::vector<std::string> entries) {
    std::vector<char *> env;
    for (std::string &entry : entries) env.push_back(entry.data());
    // The null pointer ends the array, as in environ; the loop below stops at it, also when there
    // are no entries.
    env.push_back(nullptr);
    drop_termcap_entry(env.data());
    std::vector<std::string> left;
    for (char **entry = env.data(); *entry != nullptr; ++entry) left.emplace_back(*entry);
    return left;
}

TEST(TermcapVariable, FirstEntryIsRemoved) {
    using list = std::vector<std::string>;
    EXPECT_EQ(after_drop({"A=1", "TERMCAP=xx:co#80:", "B=2"}), (list{"A=1", "B=2"}));
    EXPECT_EQ(after_drop({"TERMCAP=", "B=2"}), (list{"B=2"}));
    EXPECT_EQ(after_drop({"A=1", "TERMCAP=x"}), (list{"A=1"}));
    // One call removes one entry, so a duplicate stays behind.
    EXPECT_EQ(after_drop({"TERMCAP=1", "TERMCAP=2"}), (list{"TERMCAP=2"}));
    // A longer name, a name without "=" and a match inside another value all stay: the entry has
    // to begin with "TERMCAP=".
    EXPECT_EQ(after_drop({"TERMCAPS=1", "TERMCAP", "A=TERMCAP=1"}),
              (list{"TERMCAPS=1", "TERMCAP", "A=TERMCAP=1"}));
    EXPECT_EQ(after_drop({}), (list{}));
}

// Among these values, the one that begins with a slash survives; the relative path goes just like
// a description or an empty value.
TEST(TermcapVariable, KeptOnlyWhenItNamesAFile) {
    struct termcap_case {
        const char *value;
        bool kept;
    };
    const termcap_case cases[] = {
        {"/etc/termcap", true},
        {"vt100|dec vt100:co#80:", false},
        {"", false},
        {"etc/termcap", false},
    };
    for (const termcap_case &c : cases) {
        // The last argument makes setenv overwrite, so a value kept from the row before cannot
        // leak into this one.
        ASSERT_EQ(setenv("TERMCAP", c.value, 1), 0);
        drop_termcap_env();
        const char *left = getenv("TERMCAP");
        EXPECT_EQ(left != nullptr, c.kept) << c.value;
        if (left != nullptr) {
            EXPECT_STREQ(left, c.value);
        }
    }
    // Clears the variable even if a row failed, so the next call starts with none and later tests
    // do not inherit it.
    unsetenv("TERMCAP");
    drop_termcap_env();  // nothing to do
    EXPECT_EQ(getenv("TERMCAP"), nullptr);
}

// One prompt over a file holding `input`; the answer ("(end)" at the end of
// input, "(default)" for the default, "(too long)" and "(NUL)" for the
// answers that are no type) and what the prompt wrote.
struct prompt_result {
    std::string answer;
    std::string written;
};

// With no stream given, `input` goes to a file of its own that is opened and closed here. A stream
// passed as `in` stays the caller's to close, `input` is then ignored, and reading goes on from
// where the stream stands.
prompt_result prompt(const std::string &input, const char *default_type, FILE *in = nullptr) {
    testkit::temp_dir dir;
    FILE *own_in = nullptr;
    if (in == nullptr) {
        own_in = fopen(dir.write_file("in", input).c_str(), "r");
        in = own_in;
    }
    prompt_answer answer;
    // The lambda fills `answer` by reference while the written text is collected, so `answer` may
    // be looked at only after this call.
    const std::string written = testkit::captured_output(
        [&](FILE *out) { answer = prompt_terminal_type(in, out, default_type); });
    prompt_result result{"", written};
    switch (answer.kind) {
        case answer_kind::name:
            // This compares addresses, not text: the default comes back as the caller's own
            // pointer, so typing the same word as the default would still show as typed.
            result.answer = answer.name == default_type ? "(default)" : answer.name;
            break;
        case answer_kind::end_of_input: result.answer = "(end)"; break;
        case answer_kind::too_long: result.answer = "(too long)"; break;
        case answer_kind::nul_byte: result.answer = "(NUL)"; break;
    }
    // An answer that is no type must carry a null name, so that nobody can load it by mistake.
    if (answer.kind != answer_kind::name) {
        EXPECT_EQ(answer.name, nullptr) << input.substr(0, 20);
    }
    if (own_in != nullptr) fclose(own_in);
    return result;
}

struct prompt_case {
    // A std::string, since some inputs hold NUL bytes.
    std::string input;
    const char *default_type;
    std::string answer;
    std::string written;
};

TEST(Prompt, AnswersDefaultsAndRepeats) {
    // An empty line asks again when there is no default, so "\n\nxterm\n" shows three prompts;
    // with a default it takes the default, as the end of input does. The NUL rows give their
    // length (5 + 1 + 4 + 1 = 11), as the string would otherwise end at the NUL.
    const prompt_case cases[] = {
        {"vt100\n", nullptr, "vt100", "Terminal type? "},
        {"vt100", nullptr, "vt100", "Terminal type? "},
        {"vt100\nrest\n", "dflt", "vt100", "Terminal type? [dflt] "},
        {"", nullptr, "(end)", "Terminal type? "},
        {"", "vt100", "(default)", "Terminal type? [vt100] "},
        {"\n", "vt100", "(default)", "Terminal type? [vt100] "},
        {"\n\nxterm\n", nullptr, "xterm", "Terminal type? Terminal type? Terminal type? "},
        {"\n", nullptr, "(end)", "Terminal type? Terminal type? "},
        {"?vt100\n", nullptr, "?vt100", "Terminal type? "},  // used as typed
        {" vt 100 \n", nullptr, " vt 100 ", "Terminal type? "},
        // One line is one answer: 255 bytes are kept, a longer line is no type.
        {std::string(255, 'a') + "\n", nullptr, std::string(255, 'a'), "Terminal type? "},
        {std::string(255, 'a'), nullptr, std::string(255, 'a'), "Terminal type? "},
        {std::string(256, 'a') + "\n", nullptr, "(too long)", "Terminal type? "},
        {std::string(300, 'a') + "\n", nullptr, "(too long)", "Terminal type? "},
        {std::string(255, 'Z') + "xterm\n", nullptr, "(too long)", "Terminal type? "},
        {std::string(300, 'a'), "dflt", "(too long)", "Terminal type? [dflt] "},
        // A NUL byte would cut the name short: "xterm" must not be taken.
        {std::string("xterm\0junk\n", 11), nullptr, "(NUL)", "Terminal type? "},
        {std::string("\0\n", 2), "dflt", "(NUL)", "Terminal type? [dflt] "},
    };
    for (const prompt_case &c : cases) {
        prompt_result r = prompt(c.input, c.default_type);
        EXPECT_EQ(r.answer, c.answer) << c.input.substr(0, 20);
        EXPECT_EQ(r.written, c.written) << c.input.substr(0, 20);
    }
}

TEST(Prompt, LongAnswerIsReadToItsEnd) {
    // The rest of a long line is never the next answer, however long it is.
    testkit::temp_dir dir;
    // Three lines: 301 bytes, 10 MiB (10 << 20 bytes) and a plain "vt100".
    FILE *in = fopen(dir.write_file("in", std::string(300, 'a') + "b\n" +
                                              std::string(10 << 20, 'c') + "\nvt100\n")
                         .c_str(),
                     "r");
    ASSERT_NE(in, nullptr);
    EXPECT_EQ(prompt("", nullptr, in).answer, "(too long)");
    prompt_result second = prompt("", nullptr, in);
    // Had the first call left the tail of its line unread, that short tail ending in "b" would be
    // the answer here.
    EXPECT_EQ(second.answer, "(too long)");
    // A single prompt shows that skipping the 10 MiB line does not ask again.
    EXPECT_EQ(second.written, "Terminal type? ");
    EXPECT_EQ(prompt("", nullptr, in).answer, "vt100");
    EXPECT_EQ(prompt("", nullptr, in).answer, "(end)");
    fclose(in);
}

TEST(Prompt, ReadsAgainAfterAnEarlierEndOfInput) {
    testkit::temp_dir dir;
    const std::string path = dir.write_file("in", "first\n");
    FILE *in = fopen(path.c_str(), "r");
    ASSERT_NE(in, nullptr);
    EXPECT_EQ(prompt("", nullptr, in).answer, "first");
    // This call leaves the stream at its end, with the end-of-file flag set; the last prompt must
    // read new text in spite of it.
    EXPECT_EQ(prompt("", nullptr, in).answer, "(end)");
    FILE *more = fopen(path.c_str(), "a");
    ASSERT_NE(more, nullptr);
    fputs("second\n", more);
    // Closing flushes the appended line to the file, which has to happen before `in` reads again.
    fclose(more);
    EXPECT_EQ(prompt("", nullptr, in).answer, "second");
    fclose(in);
}

TEST(Prompt, ReadErrorIsTheEndOfInput) {
    // A directory opens for reading but every read fails.
    FILE *in = fopen("/", "r");
    ASSERT_NE(in, nullptr);
    EXPECT_EQ(prompt("", nullptr, in).answer, "(end)");
    // The same failing stream again: with a default, a read error yields the default, as a plain
    // end of input does.
    EXPECT_EQ(prompt("", "dflt", in).answer, "(default)");
    fclose(in);
}

// Error 0 reads as "unknown", and the nonzero errors here as "can't initialize" with the number.
// Control bytes are shown in caret form: 0x1b + 0x40 is "[", giving "^[". The pair c2 9b is one C1
// control in UTF-8 and shows as "M-^[", 0x9b being 0x80 + 0x1b. That literal is split because the
// following "b" would otherwise be read as a hex digit.
TEST(LoadFailure, MessagesNameTheTypeVisibly) {
    const struct {
        prompt_answer answer;
        int error;
        std::string text;
        // clang-format off
    } cases[] = {
        {{answer_kind::name, "qe-nosuch"}, 0, "unknown terminal type qe-nosuch"},
        {{answer_kind::name, "qe-hc"}, 1, "can't initialize terminal type qe-hc (error 1)"},
        {{answer_kind::name, "\x1b]2;X\x07"}, 0, "unknown terminal type ^[]2;X^G"},
        {{answer_kind::name, "a\xc2\x9b" "b"}, -1, "can't initialize terminal type aM-^[b (error -1)"},
        {{answer_kind::too_long, nullptr}, 0, "unknown terminal type (an answer longer than 255 bytes)"},
        {{answer_kind::nul_byte, nullptr}, 0, "unknown terminal type (an answer holding a NUL byte)"},
    };
    // clang-format on
    for (const auto &c : cases) EXPECT_EQ(load_failure_text(c.answer, c.error), c.text) << c.text;
    // Every file of the name refused: the message names the first, visibly.
    EXPECT_EQ(load_failure_text({answer_kind::name, "qe-bad"}, 0, "/d/q/qe-\x1b", "corrupt"),
              "unknown terminal type qe-bad (description \"/d/q/qe-^[\" is corrupt)");
}

TEST(FallbackList, NamesInOrderEmptyOnesSkipped) {
    using list = std::vector<std::string>;
    const struct {
        const char *text;
        list names;
    } cases[] = {
        {"xterm-256color,xterm,vt100", {"xterm-256color", "xterm", "vt100"}},
        {"vt100", {"vt100"}},
        {"", {}},
        {",,,", {}},
        {",a,,b,", {"a", "b"}},
        {"?vt100, x", {"?vt100", " x"}},  // names as written
    };
    for (const auto &c : cases) {
        list names;
        std::string name;
        // The loop has no step of its own: next_list_name moves `cursor` past what it has read and
        // returns false when no name is left. Only commas separate, so the space in " x" stays.
        for (const char *cursor = c.text; next_list_name(cursor, name);) names.push_back(name);
        EXPECT_EQ(names, c.names) << c.text;
    }
}

}  // namespace

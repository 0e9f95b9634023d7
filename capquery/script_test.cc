/*
 * Checks the three parts of script mode separately: splitting a line into words, reading one line
 * from a stream, and counting failures into an exit status. The splitting tests mostly go through
 * a helper that copies the text into a writable array, since the splitter works in place. The
 * reading tests turn each outcome into a string, so that a whole input compares as one list.
 */
#include "script.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

using capquery::SCRIPT_LINE_SIZE;
using capquery::SCRIPT_MAX_WORDS;

// Returns copies of the words, because the pointers lead into the local array. The array of
// pointers has one entry more than the most words, for the null that closes the list.
std::vector<std::string> split(const std::string &text) {
    char line[SCRIPT_LINE_SIZE];
    EXPECT_LT(text.size(), sizeof line);
    memcpy(line, text.c_str(), text.size() + 1);
    char *words[SCRIPT_MAX_WORDS + 1];
    for (char *&word : words) word = line;  // anything but null, to see the closing entry
    const int count = capquery::split_script_line(line, words);
    EXPECT_EQ(words[count], nullptr);
    return std::vector<std::string>(words, words + count);
}

using word_list = std::vector<std::string>;

TEST(SplitScriptLine, SplitsAtEveryKindOfWhiteSpace) {
    const struct {
        const char *line;
        word_list expected;
        // clang-format off
    } cases[] = {
        {"cols\n", {"cols"}},
        {"cup 5 10\n", {"cup", "5", "10"}},
        {"  \t cup\t5 \v\f10\r\n", {"cup", "5", "10"}},
        {"cup 5", {"cup", "5"}},  // a last piece without a line end
        {"\n", {}},
        {"   \n", {}},
        {"", {}},
        {"\x01x \x7f", {"\x01x", "\x7f"}},  // control bytes are not white space
        {"caf\xc3\xa9 \xa0x", {"caf\xc3\xa9", "\xa0x"}},  // nor are bytes above 127 in the C locale
    };
    // clang-format on
    for (const auto &c : cases) EXPECT_EQ(split(c.line), c.expected) << c.line;
}

TEST(SplitScriptLine, WhiteSpaceIsExactlyThatOfTheCLocale) {
    // Starts at 1 because a NUL would end the text. A white space byte between "a" and "b" gives
    // two words; any other byte joins them into one.
    for (int byte = 1; byte < 256; ++byte) {
        const std::string line = std::string("a") + static_cast<char>(byte) + "b";
        const size_t expected = isspace(byte) ? 2 : 1;
        EXPECT_EQ(split(line).size(), expected) << "byte " << byte;
    }
}

TEST(SplitScriptLine, StopsAtTheFirstNul) {
    // The NUL stands at index 5, so the bytes that must stay as they were begin at index 6. The
    // array is passed directly because the helper would copy only up to the NUL.
    char line[] = "cup 1\0 2 3\n";
    char *words[SCRIPT_MAX_WORDS + 1];
    ASSERT_EQ(capquery::split_script_line(line, words), 2);
    EXPECT_STREQ(words[0], "cup");
    EXPECT_STREQ(words[1], "1");
    EXPECT_EQ(memcmp(line + 6, " 2 3\n", 5), 0);  // past the NUL nothing changes
}

// Twenty words go in and fifteen come out: w1 to w14 are split off, and the last entry is the
// unsplit rest, with its double spaces and the newline.
TEST(SplitScriptLine, TheFifteenthWordKeepsTheRestOfTheLine) {
    std::string line;
    for (int i = 1; i <= 20; ++i) line += "w" + std::to_string(i) + "  ";
    line += "\n";
    const word_list got = split(line);
    ASSERT_EQ(got.size(), static_cast<size_t>(SCRIPT_MAX_WORDS));
    EXPECT_EQ(got[0], "w1");
    EXPECT_EQ(got[13], "w14");
    EXPECT_EQ(got[14], "w15  w16  w17  w18  w19  w20  \n");
}

TEST(SplitScriptLine, ExactlyFifteenWordsKeepTheLineEndInTheLast) {
    std::string line;
    for (int i = 1; i <= 15; ++i) line += (i > 1 ? " " : "") + std::to_string(i);
    EXPECT_EQ(split(line + "\n").back(), "15\n");
    EXPECT_EQ(split(line + "\n").size(), 15u);
    // Dropping the last three bytes, " 15", leaves fourteen words. The newline is then ordinary
    // white space after a word that is split off, so it does not stay in "14".
    EXPECT_EQ(split(line.substr(0, line.size() - 3) + "\n").back(), "14");  // fourteen words
}

// The longest text the buffer can hold: SCRIPT_LINE_SIZE - 1 bytes and the NUL, with no white
// space to end the word.
TEST(SplitScriptLine, AFullBufferOfOneWord) {
    const std::string line(SCRIPT_LINE_SIZE - 1, 'x');
    const word_list got = split(line);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0], line);
}

// What read_script_line gives, a call at a time, for `input`: the line as
// read (up to its NUL) or the other outcome's name.
std::vector<std::string> read_all(const std::string &input) {
    // The "r" mode only reads, so the cast does not lead to a write into the const string. The
    // size is passed explicitly, which lets NUL bytes inside the input through as data.
    FILE *in = fmemopen(const_cast<char *>(input.data()), input.size(), "r");
    EXPECT_NE(in, nullptr);
    std::vector<std::string> got;
    if (in == nullptr) return got;
    char line[SCRIPT_LINE_SIZE];
    for (;;) {
        // Starts at a value that is not 0, so the check below shows that the call itself stores 0
        // when the stream has not failed.
        int error = -1;
        const capquery::script_read result = capquery::read_script_line(in, line, &error);
        if (result == capquery::script_read::end) break;
        if (result == capquery::script_read::error) {
            got.push_back("<error>");
            break;
        }
        EXPECT_EQ(error, 0);
        got.push_back(result == capquery::script_read::too_long  ? "<too long>"
                      : result == capquery::script_read::has_nul ? "<NUL>"
                                                                 : line);
    }
    fclose(in);
    return got;
}

TEST(ReadScriptLine, OneLineIsOneRequestWhateverItsLength) {
    const std::string fits(SCRIPT_LINE_SIZE - 2,
                           'x');  // 1022 bytes and the newline fill the buffer
    // The newline left over must be consumed with its line: the expected list has "cols\n" next,
    // not an empty line.
    const std::string full(SCRIPT_LINE_SIZE - 1, 'y');  // 1023 bytes, the newline left over
    const std::string over(SCRIPT_LINE_SIZE, 'z');
    // 4 + 1100 + 3 = 1107 bytes, more than the buffer takes. Were the line read in pieces, its
    // tail would come back as a request of its own, "bel".
    const std::string long_bell = "cols" + std::string(1100, ' ') + "bel";
    // 1014 NULs and 20 letters make 1034 bytes, so the line is both too long and holds NULs. The
    // length decides: the outcome is too_long, not has_nul.
    const std::string nul_line = std::string(SCRIPT_LINE_SIZE - 10, '\0') + std::string(20, 'n');
    using list = std::vector<std::string>;
    // Inputs with a NUL give their length explicitly, as a string built from a plain literal would
    // end there. "cup 1\0 2 3\nbel\n" has 15 bytes: 5, the NUL, 5 up to the newline, and 4.
    const struct {
        const char *what;
        std::string input;
        list expected;
    } cases[] = {
        {"short lines", "cols\nlines\n", {"cols\n", "lines\n"}},
        {"a last line without a newline", "cols\nlines", {"cols\n", "lines"}},
        {"a line that just fits", fits + "\ncols\n", {fits + "\n", "cols\n"}},
        {"1023 bytes before the newline", full + "\ncols\n", {full, "cols\n"}},
        {"1023 bytes at the end of input", full, {full}},
        {"1024 bytes: the tail does not run", over + "\ncols\n", {"<too long>", "cols\n"}},
        {"the issue's line", long_bell + "\nlines\n", {"<too long>", "lines\n"}},
        {"an over-long last line", long_bell, {"<too long>"}},
        {"two in a row", long_bell + "\n" + long_bell + "\n", {"<too long>", "<too long>"}},
        {"NUL bytes count as bytes", nul_line + "\ncols\n", {"<too long>", "cols\n"}},
        {"a NUL in a line", std::string("cup 1\0 2 3\nbel\n", 15), {"<NUL>", "bel\n"}},
        {"a line that starts with a NUL", std::string("\0cols\nbel\n", 10), {"<NUL>", "bel\n"}},
        {"a NUL in the last line", std::string("bel\ncols\0", 9), {"bel\n", "<NUL>"}},
        {"a NUL alone", std::string("\0", 1), {"<NUL>"}},
        {"a NUL in a full buffer",
         std::string(1000, 'x') + std::string(1, '\0') + std::string(22, 'y') + "\nbel\n",
         {"<NUL>", "bel\n"}},
        {"empty input", "", {}},
    };
    for (const auto &c : cases) EXPECT_EQ(read_all(c.input), c.expected) << c.what;
}

TEST(ReadScriptLine, AStreamThatFailsIsAnErrorWithItsNumber) {
    char line[SCRIPT_LINE_SIZE];
    int error = 0;

    // A directory opens for reading, and the read fails.
    FILE *directory = fopen(".", "r");
    ASSERT_NE(directory, nullptr);
    EXPECT_EQ(capquery::read_script_line(directory, line, &error), capquery::script_read::error);
    EXPECT_EQ(error, EISDIR);
    fclose(directory);

    // A descriptor that is not open.
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    FILE *closed = fdopen(ends[0], "r");
    ASSERT_NE(closed, nullptr);
    // Closed only after fdopen, which needs an open descriptor. The stream then holds a number
    // that no longer refers to anything, and its first read fails.
    close(ends[0]);
    close(ends[1]);
    EXPECT_EQ(capquery::read_script_line(closed, line, &error), capquery::script_read::error);
    EXPECT_EQ(error, EBADF);
    fclose(closed);

    // A write-only stream: the read fails with no number of its own.
    FILE *write_only = fopen("/dev/null", "w");
    ASSERT_NE(write_only, nullptr);
    EXPECT_EQ(capquery::read_script_line(write_only, line, &error), capquery::script_read::error);
    EXPECT_NE(error, 0);
    fclose(write_only);
}

TEST(ScriptStatus, FirstFailureIsFiveThenOneMoreEach) {
    EXPECT_EQ(capquery::add_script_failure(0), 5);
    EXPECT_EQ(capquery::add_script_failure(5), 6);
    EXPECT_EQ(capquery::add_script_failure(254), 255);
}

// An exit status keeps only its low 8 bits, so a count that reached 256 would look like success.
// The mask check fails for any status that would change on the way out.
TEST(ScriptStatus, NeverWrapsPast255) {
    int status = 0;
    for (int failures = 1; failures <= 1000; ++failures) {
        status = capquery::add_script_failure(status);
        ASSERT_GE(status, 5) << failures;
        ASSERT_LE(status, 255) << failures;
        ASSERT_EQ(status & 0xff, status) << failures;
    }
    EXPECT_EQ(status, 255);
    int counted = 0;
    // The first failure gives 5 and each later one adds 1, so n failures give 4 + n until 255,
    // where the status stays.
    for (int failures = 1; failures <= 251; ++failures)
        counted = capquery::add_script_failure(counted);
    EXPECT_EQ(counted, 255);  // 4 + 251 is the last count that fits
    EXPECT_EQ(capquery::add_script_failure(counted), 255);
}

}  // namespace

/*
 * Runs next_option over small argument vectors and compares both the characters it returns and the
 * exact text it writes to standard error. The scan position is getopt's global optind, so each
 * scan resets it before the first call.
 */
#include "text/option_scan.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "captured_output.h"

namespace {

// One command line and its outcome; a '?' in options is the last character, since the loop stops
// there.
struct scan_case {
    const char *what;
    std::vector<std::string> args;  // after the program path
    std::string options;            // what next_option returned, in turn, up to -1
    std::string err;
};

TEST(NextOption, ReportsAsGetoptWouldInVisibleForm) {
    // clang-format off
    const scan_case cases[] = {
        {"known options and an argument", {"-ab", "-c", "x", "rest"}, "abc", ""},
        {"an unknown letter", {"-q"}, "?", "prog: invalid option -- 'q'\n"},
        {"a missing argument", {"-a", "-c"}, "a?", "prog: option requires an argument -- 'c'\n"},
        {"ESC as an option", {"-\x1b"}, "?", "prog: invalid option -- '^['\n"},
        {"CSI as an option", {"-\x9b"}, "?", "prog: invalid option -- 'M-^['\n"},
        {"DEL as an option", {"-\x7f"}, "?", "prog: invalid option -- '^?'\n"},
        {"a colon is no option", {"-:"}, "?", "prog: invalid option -- ':'\n"},
        {"a long option", {"--help"}, "?", "prog: invalid option -- '-'\n"},
    };
    // clang-format on
    for (const scan_case &c : cases) {
        std::vector<std::string> words = {"prog"};
        words.insert(words.end(), c.args.begin(), c.args.end());
        // getopt takes pointers to writable text, so argv points into the strings of words, which
        // must not change or grow from here on.
        std::vector<char *> argv;
        for (std::string &word : words) argv.push_back(word.data());
        argv.push_back(nullptr);
        std::string returned;
        optind = 0;  // a whole new scan
        const std::string err = testkit::capture_stderr([&] {
            int option;
            // Only c takes an argument: "-ab" gives a and b, "-c" takes "x", and "rest" ends the
            // scan with -1, so returned is "abc".
            while ((option = qe::next_option(static_cast<int>(words.size()), argv.data(),
                                             "abc:")) != -1) {
                returned += static_cast<char>(option);
                // Going on after "--help" would report its later letters too, and the expected
                // text has one message.
                if (option == '?') break;  // the programs stop at the first
            }
        });
        EXPECT_EQ(returned, c.options) << c.what;
        EXPECT_EQ(err, c.err) << c.what;
    }
}

TEST(NextOption, TheProgramPathIsShownInVisibleForm) {
    // ESC ] up to BEL is a terminal's title sequence; the whole argv[0] is printed, so its
    // directory part must be made visible as well.
    std::string path = "/tmp/\x1b]2;X\x07/prog", option = "-q";
    char *argv[] = {path.data(), option.data(), nullptr};
    optind = 0;
    const std::string err =
        testkit::capture_stderr([&] { EXPECT_EQ(qe::next_option(2, argv, "a"), '?'); });
    EXPECT_EQ(err, "/tmp/^[]2;X^G/prog: invalid option -- 'q'\n");
}

}  // namespace

/*
 * Checks which argument lists count as a help or version request, and that the printed version
 * texts agree with the library's banner. The expected text uses QE_VERSION, so the tests need the
 * same definition as help_request.cc.
 */
#include "library/help_request.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "captured_output.h"
#include "library/terminfo.h"

namespace qe {
namespace {

TEST(HelpRequest, OnlyASoleLongOptionCounts) {
    struct row {
        std::vector<const char *> args;
        help_request expected;
    };
    const row rows[] = {
        {{"prog", "--help"}, help_request::HELP},
        {{"prog", "--version"}, help_request::VERSION},
        {{"prog"}, help_request::NONE},
        {{"prog", "--help", "x"}, help_request::NONE},
        {{"prog", "-T", "--help"}, help_request::NONE},
        {{"prog", "--helpx"}, help_request::NONE},
        {{"prog", "-help"}, help_request::NONE},
        {{"prog", "--vers"}, help_request::NONE},
    };
    for (const row &r : rows) {
        std::vector<char *> argv;
        for (const char *arg : r.args) argv.push_back(const_cast<char *>(arg));
        // The array ends with a null pointer, as main's argv does, but the count passed below
        // leaves it out: {"prog"} gives an argc of 1.
        argv.push_back(nullptr);
        EXPECT_EQ(find_help_request(static_cast<int>(r.args.size()), argv.data()), r.expected)
            << r.args.back();
    }
}

TEST(HelpRequest, VersionNamesTheSuiteAndTheLibraryNumberOnly) {
    std::string number = library_version_number();
    ASSERT_FALSE(number.empty());
    EXPECT_TRUE(isdigit(static_cast<unsigned char>(number[0])));
    // library_version_number cuts only the front of the banner, so this also requires that nothing
    // but digits and dots follows the first digit.
    for (char c : number) EXPECT_TRUE(isdigit(static_cast<unsigned char>(c)) || c == '.') << number;
    std::string text = testkit::captured_output([](FILE *out) { write_version(out); });
    EXPECT_EQ(text, std::string("qeterm ") + QE_VERSION + "\nterminfo library " + number + "\n");
}

// The number is the banner from its first digit on; -V shows the banner whole.
TEST(HelpRequest, LibraryVersionIsTheWholeBannerAndTheNumberItsTail) {
    const std::string banner = ti::library_version();
    // Finds the first digit independently of the scan under test, so the two must agree on where
    // the number starts.
    const size_t first_digit = banner.find_first_of("0123456789");
    ASSERT_NE(first_digit, std::string::npos) << banner;
    EXPECT_EQ(library_version_number(), banner.substr(first_digit));
    std::string text = testkit::captured_output([](FILE *out) { write_library_version(out); });
    EXPECT_EQ(text, banner + "\n");
}

}  // namespace
}  // namespace qe

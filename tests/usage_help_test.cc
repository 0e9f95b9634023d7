// The usage text of an error and --help, in all four programs, under one
// rule: the usage text is the summary the program began with, with each
// option added since in the same form; --help is complete. So every
// option the usage text names is in --help, and where the usage text
// describes an option, the help's line for it begins with the same words;
// --help names no option that the usage text leaves out, but for the few
// each program never summed up; and --help gives the exit statuses.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "run_program.h"

namespace {

struct program_texts {
    const char *program;
    std::vector<std::string> bad_option;  // arguments that end in the usage text
    std::set<std::string> never_summed_up;  // options --help has and the usage text not
};

// "  -e ch       erase character": the option with its argument, and the text.
struct option_line {
    std::string option;
    std::string text;
};

std::vector<option_line> option_lines(const std::string &text) {
    std::vector<option_line> lines;
    const std::regex form("^  ([-+][^ ]*(?: [a-z]+)?) {2,}(.*)$");
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        std::smatch m;
        if (std::regex_match(line, m, form)) lines.push_back({m[1], m[2]});
    }
    return lines;
}

// The option letters of a synopsis in brackets: "[-ahv] [-T term] -u file".
std::set<std::string> synopsis_options(const std::string &text) {
    std::set<std::string> options;
    const std::regex word("(^|[ \\[|])-([A-Za-z]+)");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), word); it != std::sregex_iterator();
         ++it) {
        for (char letter : (*it)[2].str()) options.insert(std::string("-") + letter);
    }
    return options;
}

// The bare option of an option line: "-e ch" is -e.
std::string bare(const std::string &option) { return option.substr(0, option.find(' ')); }

TEST(UsageAndHelp, AgreeUnderOneRuleInEveryProgram) {
    const program_texts programs[] = {
        {"varn", {"-Y"}, {"-a", "-d", "-n", "-p", "-q", "-S", "-", "--help", "--version"}},
        {"capquery", {"-Y"}, {"--help", "--version"}},
        {"tabs", {"-Y"}, {"-N", "-N,M,...", "+m", "--help", "--version"}},
        {"termlist", {"-Y"}, {"-0", "--help", "--version"}},
    };
    for (const program_texts &p : programs) {
        testkit::run_options error_run;
        error_run.program = testkit::program_path(p.program);
        error_run.argv0 = p.program;
        error_run.args = p.bad_option;
        const testkit::run_result usage = testkit::run_program(error_run);
        EXPECT_EQ(usage.exit_status, 1) << p.program;
        testkit::run_options help_run = error_run;
        help_run.args = {"--help"};
        const testkit::run_result help = testkit::run_program(help_run);
        EXPECT_EQ(help.exit_status, 0) << p.program;
        EXPECT_NE(help.out.find("\nExit status: 0 "), std::string::npos) << p.program << ":\n" << help.out;

        const std::vector<option_line> help_lines = option_lines(help.out);
        std::set<std::string> in_usage;
        for (const option_line &line : option_lines(usage.err)) {
            in_usage.insert(bare(line.option));
            bool found = false;
            for (const option_line &h : help_lines) {
                if (h.option != line.option) continue;
                found = true;
                EXPECT_EQ(h.text.rfind(line.text, 0), 0u)
                    << p.program << " " << line.option << ": the usage says '" << line.text
                    << "', --help '" << h.text << "'";
            }
            EXPECT_TRUE(found) << p.program << ": --help lacks " << line.option;
        }
        if (in_usage.empty()) {
            // A synopsis: its option letters all have a line in --help.
            in_usage = synopsis_options(usage.err);
            EXPECT_FALSE(in_usage.empty()) << p.program << ":\n" << usage.err;
            std::set<std::string> in_help;
            for (const option_line &h : help_lines) in_help.insert(bare(h.option));
            for (const std::string &option : in_usage)
                EXPECT_EQ(in_help.count(option), 1u) << p.program << ": --help lacks " << option;
        }
        for (const option_line &h : help_lines) {
            const std::string option = bare(h.option);
            EXPECT_TRUE(in_usage.count(option) == 1 || p.never_summed_up.count(option) == 1)
                << p.program << ": --help has " << option << ", the usage text not:\n"
                << usage.err;
        }
    }
}

}  // namespace

// The usage text of an error and --help, in all four programs, under one
// rule: the usage text is the summary the program began with, with each
// option added since in the same form; --help is complete. So every
// option the usage text names is in --help, and where the usage text
// describes an option, the help's line for it begins with the same words;
// --help names no option that the usage text leaves out, but for the few
// each program never summed up; and --help gives the exit statuses.
#include <gtest/gtest.h>

#include <cctype>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "run_program.h"

namespace {

struct program_texts {
    const char *program;
    std::vector<std::string> bad_option;    // arguments that end in the usage text
    std::set<std::string> never_summed_up;  // options --help has and the usage text not
};

// "  -e ch       erase character": the option with its argument, and the text.
struct option_line {
    std::string option;
    std::string text;
};

std::vector<option_line> option_lines(const std::string &text) {
    std::vector<option_line> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (line.size() < 4 || line.compare(0, 2, "  ") != 0 || (line[2] != '-' && line[2] != '+'))
            continue;
        const size_t gap = line.find("  ", 2);
        if (gap == std::string::npos) continue;
        const size_t text_start = line.find_first_not_of(' ', gap);
        if (text_start == std::string::npos) continue;
        lines.push_back({line.substr(2, gap - 2), line.substr(text_start)});
    }
    return lines;
}

// The option letters of a synopsis in brackets: "[-ahv] [-T term] -u file".
std::set<std::string> synopsis_options(const std::string &text) {
    std::set<std::string> options;
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        const bool starts =
            i == 0 || text[i - 1] == ' ' || text[i - 1] == '[' || text[i - 1] == '|';
        if (text[i] != '-' || !starts) continue;
        for (size_t j = i + 1; j < text.size() && isalpha(static_cast<unsigned char>(text[j])); ++j)
            options.insert(std::string("-") + text[j]);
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
        EXPECT_NE(help.out.find("\nExit status: 0 "), std::string::npos) << p.program << ":\n"
                                                                         << help.out;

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

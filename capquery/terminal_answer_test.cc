// capquery -t, -n and -C -t end to end, against a scripted terminal on a
// pseudo-terminal: real answers, "unknown capability", no answer, a late
// one, garbage and over-long ones; and a script's terminal requests in one
// batch with one end marker.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "capquery_fixture.h"
#include "hex_text.h"

namespace {

using testkit::run_options;
using testkit::run_result;
using testkit::terminal_reply;

const std::string DA1 = "\033[c";
const std::string DA1_ANSWER = "\033[?62;22c";
const std::string XTVERSION = "\033[>q";
const std::string DA2 = "\033[>c";

std::string hex(const std::string &text) { return testkit::hex_text(text, true); }

// The XTGETTCAP question for a name, and the answers a terminal gives.
std::string question(const std::string &name) { return "\033P+q" + hex(name) + "\033\\"; }
std::string known(const std::string &name, const std::string &value) {
    return "\033P1+r" + hex(name) + "=" + hex(value) + "\033\\";
}
std::string set(const std::string &name) { return "\033P1+r" + hex(name) + "\033\\"; }
std::string not_known(const std::string &name) { return "\033P0+r" + hex(name) + "\033\\"; }

// A terminal that answers each name as given and then the end marker.
std::vector<terminal_reply> answering(
    const std::vector<std::pair<std::string, std::string>> &answers, int delay_ms = 0) {
    std::vector<terminal_reply> replies;
    for (const auto &[name, answer] : answers)
        replies.push_back({question(name), answer, delay_ms});
    replies.push_back({DA1, DA1_ANSWER, delay_ms});
    return replies;
}

struct terminal_case {
    std::string what;
    std::vector<std::string> args;
    std::vector<terminal_reply> replies;
    int status;
    std::string out;
    std::string err;
    std::string input = "";
};

class CapqueryTerminal : public testkit::capquery_run {
protected:
    void SetUp() override { compile("qe-256|256 colours,\n\tcols#80, colors#256,\n"); }

    run_result ask(const terminal_case &c, const std::vector<std::string> &env = {}) {
        run_options options = db().options("capquery", c.args, env, c.input);
        options.tty_controlling = true;
        options.tty_replies = c.replies;
        return testkit::run_program(options);
    }

    void expect_rows(const std::vector<terminal_case> &rows,
                     const std::vector<std::string> &env = {}) {
        for (const terminal_case &c : rows) {
            const run_result r = ask(c, env);
            testkit::expect_result(r, c.what, c.status, c.out, c.err);
            // Nothing the terminal sent is left for the shell to read.
            EXPECT_EQ(r.tty_unread, "") << c.what;
        }
    }
};

TEST_F(CapqueryTerminal, OneNameAnsweredAsTheDatabaseWould) {
    const std::string junk(6000, 'x');
    // clang-format off
    expect_rows({
        {"a string, in its bytes", {"-t", "TN"}, answering({{"TN", known("TN", "xterm-kitty")}}), 0, "xterm-kitty", ""},
        {"a number", {"-t", "colors"}, answering({{"colors", known("colors", "256")}}), 0, "256\n", ""},
        {"a boolean", {"-t", "am"}, answering({{"am", set("am")}}), 0, "", ""},
        {"RGB set", {"-t", "RGB"}, answering({{"RGB", set("RGB")}}), 0, "", ""},
        {"RGB with a value", {"-t", "RGB"}, answering({{"RGB", known("RGB", "8/8/8")}}), 0, "8/8/8", ""},
        {"a string with its controls", {"-t", "setaf"},
         answering({{"setaf", known("setaf", "\033[3%p1%dm")}}), 0, "\033[3%p1%dm", ""},
        {"unknown to the terminal", {"-t", "Ms"}, answering({{"Ms", not_known("Ms")}}), 5, "",
         "capquery: the terminal does not know 'Ms'\n"},
        {"unknown, without its name", {"-t", "Ms"}, answering({{"Ms", "\033P0+r\033\\"}}), 5, "",
         "capquery: the terminal does not know 'Ms'\n"},
        // tmux answers only the end marker: no answer, found at once.
        {"only the end marker", {"-t", "TN"}, {{DA1, DA1_ANSWER, 0}}, 6, "",
         "capquery: no answer for 'TN': the terminal does not answer XTGETTCAP\n"},
        {"never", {"-t", "TN"}, {}, 6, "", "capquery: no answer for 'TN': the terminal did not answer in time\n"},
        // After the 150 ms wait, within the 100 ms that drain what comes late.
        {"late, after the wait", {"-t", "TN"}, answering({{"TN", known("TN", "foot")}}, 175), 6, "",
         "capquery: no answer for 'TN': the terminal did not answer in time\n"},
        {"garbage", {"-t", "TN"}, answering({{"TN", "\033P1+rZZ=" + hex("x") + "\033\\\033[?1;2$y\033]junk"}}), 6, "",
         "capquery: no answer for 'TN': the terminal does not answer XTGETTCAP\n"},
        {"a control byte inside", {"-t", "TN"}, answering({{"TN", "\033P1+r544E=\r78\033\\"}}), 6, "",
         "capquery: no answer for 'TN': the terminal does not answer XTGETTCAP\n"},
        {"a number that is no number", {"-t", "colors"}, answering({{"colors", known("colors", "many")}}), 6, "",
         "capquery: the terminal's answer for 'colors' is no number\n"},
        {"over-long", {"-t", "TN"}, answering({{"TN", junk + junk + junk + junk + junk + junk + junk}}), 6, "",
         "capquery: no answer for 'TN': the terminal's answers were too long\n"},
        {"a name not to ask", {"-t", "a b"}, {{DA1, DA1_ANSWER, 0}}, 6, "",
         "capquery: 'a b' is no name to ask the terminal for\n"},
        {"a name from outside shown visibly", {"-t", "x\033"}, {{DA1, DA1_ANSWER, 0}}, 6, "",
         "capquery: 'x^[' is no name to ask the terminal for\n"},
    });
    // clang-format on
}

// The terminal's answers need no description: TERM may be unset.
TEST_F(CapqueryTerminal, NoTermNeeded) {
    const run_result r =
        ask({"", {"-t", "TN"}, answering({{"TN", known("TN", "foot")}}), 0, "", ""});
    testkit::expect_result(r, "no TERM", 0, "foot", "");
    // Without a controlling terminal there is no one to ask.
    const run_result none = db().run("capquery", {"-t", "TN"});
    testkit::expect_result(none, "no terminal", 6, "",
                           "capquery: no answer for 'TN': there is no terminal to ask\n");
}

TEST_F(CapqueryTerminal, NameAndVersion) {
    const std::string tmux = "\033P>|tmux 3.3a\033\\";
    // clang-format off
    expect_rows({
        {"XTVERSION", {"-n"}, {{XTVERSION, tmux, 0}, {DA2, "\033[>84;0;0c", 0}, {DA1, DA1_ANSWER, 0}}, 0,
         "tmux 3.3a\n", ""},
        {"the attributes when it does not say", {"-n"}, {{DA2, "\033[>1;95;0c", 0}, {DA1, DA1_ANSWER, 0}}, 0,
         "secondary device attributes 1;95;0\n", ""},
        {"neither", {"-n"}, {{DA1, DA1_ANSWER, 0}}, 6, "",
         "capquery: the terminal answers neither XTVERSION nor the secondary device attributes\n"},
        {"never", {"-n"}, {}, 6, "", "capquery: no answer: the terminal did not answer in time\n"},
        {"a version with controls is garbage", {"-n"}, {{XTVERSION, "\033P>|x\033[2Jy\033\\", 0}, {DA1, DA1_ANSWER, 0}}, 6, "",
         "capquery: the terminal answers neither XTVERSION nor the secondary device attributes\n"},
        {"a C1 control shown visibly", {"-n"}, {{XTVERSION, "\033P>|x\xc2\x9b" "2J\033\\", 0}, {DA1, DA1_ANSWER, 0}}, 0,
         "xM-^[2J\n", ""},
        {"no operand", {"-n", "TN"}, {}, 1, "", "usage: capquery [-V] [-S] [-C] [-n] [-t] [-v] [-A form] [-T term] capname\n"},
    });
    // clang-format on
}

// Every terminal request of a script goes out in one write with one end
// marker; the answers come back in the script's order, database requests
// among them.
TEST_F(CapqueryTerminal, ScriptAsksTheTerminalOnce) {
    std::string input = "cols\n";
    std::vector<std::pair<std::string, std::string>> answers;
    std::string expected = "80\n";
    for (int i = 0; i < 20; ++i) {
        const std::string name = "qe" + std::to_string(i);
        input += "-t " + name + "\n";
        if (i == 3) input += "colors\n";
        answers.push_back({name, known(name, "v" + std::to_string(i) + ";")});
        expected += "v" + std::to_string(i) + ";";
        if (i == 3) expected += "256\n";
    }
    input += "-t Ms\n-t\n";
    answers.push_back({"Ms", not_known("Ms")});
    terminal_case c{
        "twenty",
        {"-S"},
        answering(answers),
        6,
        expected,
        "capquery: the terminal does not know 'Ms'\ncapquery: -t needs a capability name\n",
        input};
    const run_result r = ask(c, {"TERM=qe-256"});
    testkit::expect_result(r, c.what, c.status, c.out, c.err);
    size_t markers = 0;
    for (size_t at = r.tty.find(DA1); at != std::string::npos; at = r.tty.find(DA1, at + 1))
        ++markers;
    EXPECT_EQ(markers, 1u) << "one end marker for the whole script";
    EXPECT_EQ(r.tty.find(DA1), r.tty.size() - DA1.size()) << "the marker last";
    EXPECT_EQ(r.tty_unread, "");

    // With -t, every line asks the terminal, and no TERM is needed.
    const run_result all =
        ask({"all",
             {"-S", "-t"},
             answering({{"TN", known("TN", "foot")}, {"colors", known("colors", "88")}}),
             0,
             "",
             "",
             "TN\ncolors\n"});
    testkit::expect_result(all, "-S -t", 0, "foot88\n", "");
}

TEST_F(CapqueryTerminal, ColourVerdictWithTheTerminalsAnswers) {
    // clang-format off
    expect_rows({
        {"it knows RGB", {"-C", "-t", "-v"}, answering({{"RGB", set("RGB")}, {"colors", known("colors", "256")}}), 0,
         "24-bit\nthe terminal's answer for RGB\n", ""},
        {"its colors", {"-C", "-t", "-v"}, answering({{"RGB", not_known("RGB")}, {"colors", known("colors", "88")}}), 0,
         "88\nthe terminal's answer for colors\n", ""},
        {"silent: the description", {"-C", "-t", "-v"}, {{DA1, DA1_ANSWER, 0}}, 0,
         "256\ncolors#256 in the description\n", ""},
    }, {"TERM=qe-256"});
    // clang-format on
}

}  // namespace

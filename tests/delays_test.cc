// Delays (padding) from a description, end to end: a hostile one asks for
// hours of them, and capquery, tabs and varn must still finish at once with
// the text of every string sent; a real one, a short delay, is still
// carried out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixture_db.h"
#include "run_case.h"
#include "run_program.h"

namespace {

using testkit::run_options;
using testkit::run_result;

// 120 delays of 99.999 seconds between the letters: over three hours.
constexpr int REPEATS = 120;

std::string hostile_delays(const std::string &letters) {
    std::string text;
    for (int k = 0; k < REPEATS; ++k)
        text += letters[static_cast<size_t>(k) % letters.size()] + std::string("$<99999/>");
    return text;
}

std::string without_delays(const std::string &letters) {
    std::string text;
    for (int k = 0; k < REPEATS; ++k) text += letters[static_cast<size_t>(k) % letters.size()];
    return text;
}

std::string source() {
    // npc: no pad character, so the library waits by sleeping.
    return "qe-stall|delays for hours,\n"
           "\tnpc, cols#40, cr=\\r, tbc=<tbc>,\n"
           "\tflash=" +
           hostile_delays("ab") +
           ",\n"
           "\thts=<hts>$<99999/>, rs1=" +
           hostile_delays("r") +
           ",\n"
           "qe-pause|one real delay,\n"
           "\tnpc, cols#40, flash=<on>$<300/><off>,\n";
}

constexpr int SOON_MS = 8000;  // the whole run; a delay carried out would take a day

TEST(HostileDelays, EveryProgramFinishesWithTheTextSent) {
    testkit::fixture_db db(source());
    const std::vector<std::string> stall = {"TERM=qe-stall"};

    run_options options = db.options("capquery", {"flash"}, stall);
    options.timeout_ms = SOON_MS;
    run_result r = testkit::run_program(options);
    testkit::expect_result(r, "capquery flash", 0, without_delays("ab"), "");

    // A script: each request has its own bounds, which these delays never fit.
    options = db.options("capquery", {"-S"}, stall, "flash\nflash\n");
    options.timeout_ms = SOON_MS;
    r = testkit::run_program(options);
    testkit::expect_result(r, "capquery -S", 0, without_delays("ab") + without_delays("ab"), "");

    // tabs -8 sends hts at columns 1, 9, 17, 25 and 33.
    options = db.options("tabs", {"-8"}, stall);
    options.timeout_ms = SOON_MS;
    r = testkit::run_program(options);
    testkit::expect_result(
        r, "tabs -8", 0,
        "<tbc>\r<hts>        <hts>        <hts>        <hts>        <hts>       \n", "");

    // reset sends rs1 to the terminal on standard error.
    options = db.options("reset", {"-Q", "qe-stall"});
    options.tty_stderr = true;
    options.timeout_ms = SOON_MS;
    r = testkit::run_program(options);
    EXPECT_TRUE(testkit::exited_with(r, 0)) << r.tty;
    EXPECT_NE(r.tty.find(without_delays("r")), std::string::npos) << r.tty;
    EXPECT_EQ(r.tty.find("$<"), std::string::npos) << r.tty;
}

TEST(HostileDelays, ARealDelayIsStillCarriedOut) {
    testkit::fixture_db db(source());
    run_result r = db.run("capquery", {"flash"}, {"TERM=qe-pause"});
    EXPECT_TRUE(testkit::exited_with(r, 0)) << r.err;
    EXPECT_EQ(r.out.substr(0, 4), "<on>") << r.out;
    EXPECT_EQ(r.out.substr(r.out.size() - 5), "<off>") << r.out;
    EXPECT_GE(r.elapsed_seconds, 0.3) << "the library waits 300 ms between the two";
}

// Each request of a script has the bounds again: a long script of real
// delays loses none of them. At 38400 baud the library writes a delay
// without npc as pad characters (NULs), 38400 / 9000 of them a
// millisecond, so every one can be counted without waiting for it.
TEST(RealDelays, EveryRequestOfALongScriptKeepsItsDelays) {
    testkit::fixture_db db(
        "qe-pads|pads its delays,\n"
        "\tcols#80, smacs=\\E(0$<2>, flash=<on>$<200/><off>,\n");
    const int SMACS = 5000;  // 10 seconds of delays in all, 8 pad characters each
    std::string script;
    for (int k = 0; k < SMACS; ++k) script += "smacs\n";
    script += "flash\nflash\n";
    run_options options = db.options("capquery", {"-S"}, {"TERM=qe-pads"}, script);
    options.tty_stdout = true;
    run_result r = testkit::run_program(options);
    EXPECT_TRUE(testkit::exited_with(r, 0)) << r.err;
    const std::string flash = "<on>" + std::string(200 * 38400 / 9000, '\0') + "<off>";
    const std::string smacs = "\033(0" + std::string(2 * 38400 / 9000, '\0');
    std::string expected;
    for (int k = 0; k < SMACS; ++k) expected += smacs;
    expected += flash + flash;
    EXPECT_EQ(r.tty.size(), expected.size());
    EXPECT_TRUE(r.tty == expected) << "a delay lost its pad characters";
}

}  // namespace

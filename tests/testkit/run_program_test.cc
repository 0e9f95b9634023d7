/*
 * Starts the small tty_probe program through run_program and compares what comes back with what
 * its actions must yield. A test gets its options from probe(), changes the fields it is about,
 * runs, and reads the run_result; some then alter the same options and run again. Actions take
 * effect in the order given, so an earlier one can prepare what a later one shows. The last test
 * starts no program and checks the temp_dir that the file tests rely on.
 */
#include "run_program.h"

#include <signal.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include "temp_dir.h"

namespace testkit {
namespace {

run_options probe(std::vector<std::string> actions) {
    run_options options;
    options.program = tool_path("tty_probe");
    options.args = std::move(actions);
    return options;
}

TEST(RunProgram, CapturesStreamsAndStatus) {
    run_result r = run_program(probe({"out:hello", "err:oops", "exit:3"}));
    ASSERT_TRUE(r.started);
    EXPECT_EQ(r.out, "hello");
    EXPECT_EQ(r.err, "oops");
    EXPECT_EQ(r.exit_status, 3);
    EXPECT_EQ(r.term_signal, 0);
    EXPECT_FALSE(r.has_tty);
}

TEST(RunProgram, EnvironmentIsOnlyWhatTheTestSets) {
    run_options options = probe({"env"});
    options.env = {"TERM=vt100", "A=b"};
    run_result r = run_program(options);
    // A sanitizer build adds its own two settings; nothing else may appear.
    std::string seen;
    size_t start = 0;
    // The text is rebuilt line by line without the sanitizer settings, so the comparison below
    // also pins the order of the remaining ones.
    for (size_t end; (end = r.out.find('\n', start)) != std::string::npos; start = end + 1) {
        std::string line = r.out.substr(start, end - start);
        if (line.rfind("ASAN_OPTIONS=", 0) != 0 && line.rfind("UBSAN_OPTIONS=", 0) != 0)
            seen += line + "\n";
    }
    EXPECT_EQ(seen, "TERM=vt100\nA=b\n");
}

TEST(RunProgram, FeedsStandardInput) {
    run_options options = probe({"cat"});
    // 200003 bytes are more than a Linux pipe holds by default (65536), so input must be fed while
    // output is being read; writing it all first would block both sides.
    options.stdin_bytes = std::string(200000, 'x') + "end";
    run_result r = run_program(options);
    EXPECT_EQ(r.out, options.stdin_bytes);
}

TEST(RunProgram, TerminalOnStandardErrorOnly) {
    run_options options = probe({"isatty", "size", "speed", "err:on-tty"});
    options.tty_stderr = true;
    options.tty_size = {0, 0, 0, 0};
    options.tty_speed = B9600;
    options.tty_modes.c_oflag = 0;  // raw bytes on the terminal
    run_result r = run_program(options);
    // isatty gives one digit for each of standard input, output and error, hence 001. The speed is
    // compared as the B9600 constant, which need not equal the number 9600.
    EXPECT_EQ(r.out, "001\n0 0\n" + std::to_string(B9600) + "\n");
    EXPECT_EQ(r.tty, "on-tty");
    EXPECT_TRUE(r.has_tty);
    EXPECT_EQ(cfgetospeed(&r.final_modes), static_cast<speed_t>(B9600));
}

TEST(RunProgram, FinalModesShowWhatTheProgramChanged) {
    run_options options = probe({"raw"});
    options.tty_stderr = true;
    run_result r = run_program(options);
    ASSERT_TRUE(r.has_tty);
    EXPECT_EQ(r.final_modes.c_lflag & (ICANON | ECHO), 0u);
    EXPECT_EQ(r.final_modes.c_oflag & OPOST, 0u);
    // Going raw leaves the erase character and the window size as they were set before the start.
    EXPECT_EQ(r.final_modes.c_cc[VERASE], 127);
    EXPECT_EQ(r.final_size.ws_row, 24);
    EXPECT_EQ(r.final_size.ws_col, 80);
}

TEST(RunProgram, ProbeReadsTheLineWhenTheTextHasShown) {
    // Sane when "mark" shows, raw at the end.
    run_options options = probe({"err:mark", "sleep:300", "raw"});
    options.tty_stderr = true;
    // The 300 ms sleep after the text gives time to read the settings before raw changes them;
    // without it the two would race.
    options.probe_after_tty = "mark";
    run_result r = run_program(options);
    ASSERT_TRUE(r.probed);
    EXPECT_EQ(r.probed_modes.c_lflag & (ICANON | ECHO), static_cast<tcflag_t>(ICANON | ECHO));
    EXPECT_EQ(r.probed_modes.c_oflag & OPOST, static_cast<tcflag_t>(OPOST));
    EXPECT_EQ(r.final_modes.c_lflag & (ICANON | ECHO), 0u);

    // Text that never shows: no probe.
    options.probe_after_tty = "never";
    r = run_program(options);
    EXPECT_FALSE(r.probed);
}

TEST(RunProgram, TypedInputReachesATerminalOnStandardInput) {
    run_options options = probe({"line"});
    options.tty_stdin = true;
    options.tty_stderr = true;
    options.tty_input = "vt100\n";
    run_result r = run_program(options);
    // Standard output is a pipe and keeps the bare newline, while the echo passes through the
    // terminal's output processing and gains a carriage return.
    EXPECT_EQ(r.out, "vt100\n");
    EXPECT_EQ(r.tty, "vt100\r\n");  // the terminal's echo
}

// The scripted terminal answers each question when it shows, after its
// delay; what the program leaves unread is what the shell would read next.
TEST(RunProgram, ScriptedTerminalAnswersQuestions) {
    run_options options = probe({"ask:<a>", "ask:<b>", "ask:<a>"});
    options.tty_controlling = true;
    // The rule for <a> answers both times it shows, which gives A!A! below. Both rules for <b>
    // match the same question, each with its own delay.
    options.tty_replies = {{"<a>", "A!", 0}, {"<b>", "", 0}, {"<b>", "late", 1000}};
    run_result r = run_program(options);
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_TRUE(r.has_tty);
    EXPECT_EQ(r.tty, "<a><b><a>");
    // An empty answer is silence; <b>'s late answer is due after the
    // program has ended, so it is never typed.
    EXPECT_EQ(r.out, "A!A!");
    EXPECT_EQ(r.tty_unread, "");

    // Typed while the program sleeps, it is left for the shell.
    options.args = {"ask:<b>", "sleep:1500"};
    // The 1500 ms sleep outlasts the 1000 ms delay, so the answer is typed while the program still
    // runs but no longer reads.
    r = run_program(options);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.tty_unread, "late");
}

TEST(RunProgram, SignalAfterDelayAndElapsedTime) {
    run_options options = probe({"sleep:5000"});
    options.signal = SIGTERM;
    options.signal_delay_ms = 300;
    run_result r = run_program(options);
    EXPECT_EQ(r.term_signal, SIGTERM);
    // The lower bound leaves some slack under the 300 ms delay; the upper one, below the 5 s
    // sleep, shows that the signal cut it short.
    EXPECT_GE(r.elapsed_seconds, 0.25);
    EXPECT_LT(r.elapsed_seconds, 4.0);
}

TEST(RunProgram, TimeoutKills) {
    run_options options = probe({"sleep:10000"});
    options.timeout_ms = 200;
    run_result r = run_program(options);
    EXPECT_TRUE(r.timed_out);
    EXPECT_EQ(r.term_signal, SIGKILL);
}

TEST(RunProgram, WorkingDirectoryAndArgv0) {
    temp_dir dir;
    run_options options = probe({"argv0", "pwd"});
    options.cwd = dir.path();
    options.argv0 = "renamed";
    run_result r = run_program(options);
    EXPECT_EQ(r.out, "renamed\n" + dir.path() + "\n");
}

TEST(RunProgram, StandardOutputToAFile) {
    temp_dir dir;
    run_options options = probe({"out-checked:hello"});
    options.stdout_path = dir.path() + "/out";
    run_result r = run_program(options);
    EXPECT_EQ(r.err, "written");
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(read_file(options.stdout_path), "hello");

    // Opening /dev/full succeeds and the write fails, so the action reports the error text on
    // standard error and the program still exits with 0.
    options.stdout_path = "/dev/full";
    r = run_program(options);
    EXPECT_EQ(r.err, strerror(ENOSPC));
    EXPECT_EQ(r.exit_status, 0);
}

TEST(RunProgram, StandardOutputWithoutAReader) {
    run_options options = probe({"out-checked:hello"});
    options.stdout_reader_closed = true;
    run_result r = run_program(options);
    EXPECT_EQ(r.term_signal, SIGPIPE);  // the child starts with SIGPIPE at its default
    // The signal ends the program inside the write, before it can report anything; with SIGPIPE
    // ignored it would live on and report an error here.
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, "");
}

TEST(TempDir, WritesAndRemoves) {
    std::string path;
    {
        temp_dir dir;
        path = dir.write_file("a/b/c.txt", "bytes");
        EXPECT_EQ(read_file(path), "bytes");
    }
    // read_file gives an empty string for a missing file, and this one held bytes, so empty means
    // it went with the directory.
    EXPECT_EQ(read_file(path), "");
}

}  // namespace
}  // namespace testkit

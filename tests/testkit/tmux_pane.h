// A real terminal for end-to-end tests: one pane of a private tmux server,
// with a fixed size and a clean environment, read back as the user would see
// it. Each pane has its own server on a socket in its own temporary
// directory, and only that server is ever killed.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "temp_dir.h"

namespace testkit {

struct pane_options {
    int columns = 80;
    int rows = 24;
    std::vector<std::string> env;  // "NAME=value" for the pane's command; PATH is set
    std::string command;           // run by /bin/sh -c in the pane; a shell prompt when empty
};

class tmux_pane {
public:
    explicit tmux_pane(const pane_options &options);
    ~tmux_pane();
    tmux_pane(const tmux_pane &) = delete;
    tmux_pane &operator=(const tmux_pane &) = delete;

    // False when tmux could not start here; why_not() says why.
    bool started() const { return started_; }
    const std::string &why_not() const { return why_not_; }
    const temp_dir &dir() const { return dir_; }

    // The shell words a script in the pane runs to say it is done: they
    // create a marker file, which wait_done() waits for and removes.
    std::string done_command() const;
    // Waits until the pane's script has run done_command(); false on time-out.
    bool wait_done(int timeout_ms = 10000) const;

    // Runs `body` as a /bin/sh script in the pane's shell: the screen is
    // cleared first, and afterwards the script holds the terminal (waiting for
    // a line) so that the screen and the cursor stay as the body left them.
    // False when it did not finish in time. release() lets the shell go on.
    bool run_script(const std::string &body, int timeout_ms = 10000) const;
    void release() const { send_keys("Enter"); }

    // Keys as tmux names them ("Enter", "C-c", "Tab") or literal text.
    void send_keys(const std::string &key) const;
    void type(const std::string &text) const;

    // Waits until the screen holds `text`; false on time-out.
    bool wait_for_text(const std::string &text, int timeout_ms = 10000) const;

    // The visible screen, one string per row, trailing blanks dropped.
    std::vector<std::string> screen() const;
    // A pane format such as "#{cursor_x} #{cursor_y}" or "#{alternate_on}".
    std::string format(const std::string &spec) const;
    int cursor_x() const;
    int cursor_y() const;

private:
    std::string tmux(const std::vector<std::string> &args, int *status = nullptr) const;
    std::string done_path() const { return dir_.path() + "/done"; }

    temp_dir dir_;
    std::string socket_;
    bool started_ = false;
    std::string why_not_;
};

// True when a tmux program is on the pane's PATH: tests on a real terminal
// skip only when it is not.
bool tmux_available();

// The pane's screen as one text, rows joined by newlines, for failure messages.
std::string join_rows(const std::vector<std::string> &rows);

}  // namespace testkit

// In a test: skips it when tmux cannot be had here, fails it when tmux is
// there but the pane did not start.
#define REQUIRE_PANE(pane)                                                                     \
    do {                                                                                       \
        if (!(pane).started() && !testkit::tmux_available()) GTEST_SKIP() << (pane).why_not(); \
        ASSERT_TRUE((pane).started()) << (pane).why_not();                                     \
    } while (0)

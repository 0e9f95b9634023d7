/*
 * Runs a shell inside a tmux server of its own, types into it and reads back the screen and
 * cursor. Each operation goes through tmux(), which forks a client that talks to the server over a
 * socket in the temporary directory. The constructor either sets started_ or leaves the reason in
 * why_not_, and the destructor stops a server that was started. Scripts report their end by
 * creating the file at done_path(), which wait_done polls for.
 */
#include "tmux_pane.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace testkit {

namespace {

const char *const TMUX_PATH_VALUE = "/usr/local/bin:/usr/bin:/bin";

void sleep_ms(int ms) {
    // For example, 1500 ms becomes 1 s and 500000000 ns; tv_nsec must stay below one second.
    timespec pause = {ms / 1000, (ms % 1000) * 1000000L};
    nanosleep(&pause, nullptr);
}

// Single quotes for /bin/sh.
std::string shell_quote(const std::string &word) {
    // A single quote cannot stand inside single quotes, so each one closes the string, adds an
    // escaped quote and reopens it: it's becomes 'it'\''s'.
    std::string quoted = "'";
    for (char c : word) {
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    return quoted + "'";
}

}  // namespace

tmux_pane::tmux_pane(const pane_options &options) {
    if (dir_.path().empty()) {
        why_not_ = "no temporary directory";
        return;
    }
    socket_ = dir_.path() + "/tmux.sock";
    // Reading /dev/null as the configuration keeps the user's own tmux settings out of the test.
    std::vector<std::string> args = {"-f",          "/dev/null",
                                     "new-session", "-d",
                                     "-x",          std::to_string(options.columns),
                                     "-y",          std::to_string(options.rows)};
    args.push_back("-e");
    args.push_back(std::string("PATH=") + TMUX_PATH_VALUE);
    for (const std::string &variable : options.env) {
        args.push_back("-e");
        args.push_back(variable);
    }
    args.push_back("--");
    args.push_back("/bin/sh");
    if (!options.command.empty()) {
        args.push_back("-c");
        args.push_back(options.command);
    }
    // tmux() leaves the status untouched when it cannot make a pipe, so the starting -1 makes that
    // count as a failure.
    int status = -1;
    std::string said = tmux(args, &status);
    if (status != 0) {
        why_not_ = "tmux did not start: " + said;
        return;
    }
    started_ = true;
    // The window keeps the size asked for, whatever client attaches.
    tmux({"set-option", "-g", "window-size", "manual"});
    tmux({"resize-window", "-x", std::to_string(options.columns), "-y",
          std::to_string(options.rows)});
}

tmux_pane::~tmux_pane() {
    if (started_) tmux({"kill-server"});
}

// Returns standard output and error together, in the order written. The status is the client's
// exit status, 127 when tmux could not be executed, and -1 when the fork failed or the client did
// not exit normally.
std::string tmux_pane::tmux(const std::vector<std::string> &args, int *status) const {
    int out[2];
    if (pipe(out) != 0) return "";
    pid_t child = fork();
    if (child == 0) {
        dup2(out[1], 1);
        dup2(out[1], 2);
        close(out[0]);
        close(out[1]);
        std::vector<std::string> words = {"tmux", "-S", socket_};
        words.insert(words.end(), args.begin(), args.end());
        std::vector<char *> argv;
        for (std::string &word : words) argv.push_back(word.data());
        argv.push_back(nullptr);
        // The server inherits this environment: keep it clean. The PATH in
        // it is also where execvpe looks for tmux.
        std::string path = std::string("PATH=") + TMUX_PATH_VALUE;
        char *envp[] = {path.data(), nullptr};
        execvpe("tmux", argv.data(), envp);
        _exit(127);
    }
    // The read loop ends only when no write end is left, so the parent's copy has to be closed
    // first. Reading comes before waitpid, since a client with more output than the pipe holds
    // would otherwise block and not exit.
    close(out[1]);
    std::string said;
    char buffer[4096];
    ssize_t got;
    while ((got = read(out[0], buffer, sizeof buffer)) > 0)
        said.append(buffer, static_cast<size_t>(got));
    close(out[0]);
    int wait_status = 0;
    if (child < 0 || waitpid(child, &wait_status, 0) < 0) wait_status = -1;
    if (status != nullptr) *status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
    return said;
}

// The colon does nothing; the redirection alone creates the file.
std::string tmux_pane::done_command() const { return ": > " + shell_quote(done_path()); }

bool tmux_pane::wait_done(int timeout_ms) const {
    for (int waited = 0; waited <= timeout_ms; waited += 10) {
        // unlink tests for the file and clears it in one step, so one finished script cannot
        // satisfy two waits.
        if (unlink(done_path().c_str()) == 0) return true;
        sleep_ms(10);
    }
    return false;
}

bool tmux_pane::run_script(const std::string &body, int timeout_ms) const {
    // Clears the screen, runs the body and creates the marker. The final read then keeps the
    // script waiting for a line, so no shell prompt appears over the output before the test has
    // looked at it.
    std::string script = dir_.write_file(
        "script.sh", "printf '\\033[H\\033[2J'\n" + body + "\n" + done_command() + "\nread hold\n");
    type("sh " + shell_quote(script));
    send_keys("Enter");
    return wait_done(timeout_ms);
}

void tmux_pane::send_keys(const std::string &key) const { tmux({"send-keys", key}); }

// With -l the text is typed literally: "Enter" is five letters here, but a key press in send_keys.
// The "--" lets the text begin with a dash.
void tmux_pane::type(const std::string &text) const { tmux({"send-keys", "-l", "--", text}); }

std::vector<std::string> tmux_pane::screen() const {
    std::string text = tmux({"capture-pane", "-p"});
    std::vector<std::string> rows;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        // A last row without a newline still counts. Blank rows are kept, so an index into the
        // result is a row of the screen.
        if (end == std::string::npos) end = text.size();
        std::string row = text.substr(start, end - start);
        while (!row.empty() && row.back() == ' ') row.pop_back();
        rows.push_back(row);
        start = end + 1;
    }
    return rows;
}

bool tmux_pane::wait_for_text(const std::string &text, int timeout_ms) const {
    for (int waited = 0; waited <= timeout_ms; waited += 20) {
        // Rows are joined with newlines, so the text sought may span rows if it has "\n" at each
        // break.
        if (join_rows(screen()).find(text) != std::string::npos) return true;
        sleep_ms(20);
    }
    return false;
}

std::string tmux_pane::format(const std::string &spec) const {
    std::string value = tmux({"display-message", "-p", spec});
    while (!value.empty() && value.back() == '\n') value.pop_back();
    return value;
}

int tmux_pane::cursor_x() const { return atoi(format("#{cursor_x}").c_str()); }
int tmux_pane::cursor_y() const { return atoi(format("#{cursor_y}").c_str()); }

// Looks in the same directories that tmux() hands to execvpe, so both agree on whether tmux can be
// found.
bool tmux_available() {
    std::string dirs = TMUX_PATH_VALUE;
    for (size_t start = 0; start <= dirs.size();) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        if (access((dirs.substr(start, end - start) + "/tmux").c_str(), X_OK) == 0) return true;
        // After the last directory, end is dirs.size(), so start passes it and the loop stops.
        start = end + 1;
    }
    return false;
}

std::string join_rows(const std::vector<std::string> &rows) {
    std::string text;
    for (const std::string &row : rows) text += row + "\n";
    return text;
}

}  // namespace testkit

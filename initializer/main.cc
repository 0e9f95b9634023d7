// varn, also installed as reset: puts the terminal on standard error into a
// known state for its type. This is the run: the command line, the saved
// line settings, reset mode by invocation name, and the fixed order of the
// steps. Every failure ends in fail_exit (failure_exit.h), status 1.
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include <string>
#include <vector>

#include "char_option.h"
#include "text/diagnostics.h"
#include "failure_exit.h"
#include "library/help_request.h"
#include "init_strings.h"
#include "initializer_state.h"
#include "legacy_args.h"
#include "mode_diagnosis.h"
#include "line_modes.h"
#include "text/option_scan.h"
#include "text/output_status.h"
#include "port_mapping.h"
#include "text/program_name.h"
#include "settings_report.h"
#include "stop_signals.h"
#include "terminal/terminal_query.h"
#include "terminal_type.h"
#include "library/terminfo.h"
#include "text/visible_text.h"

namespace {

using namespace varn;

// The usage text of an error: the summary varn began with, word for word,
// and a line of the same form for each option added since (-b, -D, -F,
// -l, -t, -x, -z). -a, -d, -n, -p, -q and -S were never in it and are accepted all the
// same. --help gives the whole list and the exit status.
const char *const usage_lines[] = {
    "",
    "Options:",
    "  -b          modes-off block only, no line settings",
    "  -c          set control characters",
    "  -D          tell which modes the terminal had on",
    "  -e ch       erase character",
    "  -F list     fallback types (a,b,...) tried when the type does not load",
    "  -I          no initialization strings",
    "  -i ch       interrupt character",
    "  -k ch       kill character",
    "  -l          soft reset: reset line settings and the modes-off block only",
    "  -m mapping  map identifier to type",
    "  -Q          do not output control key settings",
    "  -r          display term on stderr",
    "  -s          output TERM set command",
    "  -t          ask the terminal its type when TERM is unset, empty or dumb",
    "  -V          print curses-version",
    "  -w          set window-size",
    "  -x          reset without the modes-off block",
    "  -z          no one-second pause after sending",
};

// What --help prints after its usage line: every option and the operand.
const char *const help_lines[] = {
    "Set up the terminal on standard error for its type: line settings, the",
    "erase, interrupt and kill characters, tab stops; as reset, also the",
    "line's sane state, the reset strings and file and the modes-off block.",
    "",
    "Options:",
    "  -a rule     port mapping for port type arpanet: [[ops]speed]:type",
    "  -b          modes-off block only, no line settings: the block with the",
    "              soft reset's additions and nothing else, for a prompt hook",
    "  -c          set control characters, conversions and tab stops",
    "  -D          tell which modes the terminal had on: asked before the reset",
    "  -d rule     port mapping for port type dialup",
    "  -e ch       erase character: x, ^X for control-X, ^? for DEL",
    "  -F list     fallback types (a,b,...) tried when the type does not load,",
    "              in order; auto stands for the family rules of varn(1)",
    "              (xterm-kitty -> kitty -> xterm-256color, *-direct -> *-256color)",
    "  -I          no initialization strings: no tab stops, reset strings, block",
    "  -i ch       interrupt character, written as for -e",
    "  -k ch       kill character, written as for -e",
    "  -l          soft reset: reset line settings and the modes-off block only",
    "              (no reset strings, no tab stops, no pause)",
    "  -m mapping  map identifier to type: [port][[ops]speed]:type",
    "  -n          accepted and ignored",
    "  -p rule     port mapping for port type plugboard",
    "  -Q          do not output control key settings",
    "  -q          print the terminal type on standard output, nothing else",
    "  -r          display term on stderr",
    "  -S          not supported: refused with status 1",
    "  -s          output TERM set command for the shell: sh, csh when SHELL",
    "              ends in csh, fish when it is fish",
    "  -t          ask the terminal its type when TERM is unset, empty or dumb:",
    "              its name (XTGETTCAP TN), else its XTVERSION name, mapped to",
    "              the best type that loads (inside tmux, tmux answers)",
    "  -V          print curses-version: the terminfo library's version",
    "  -w          set window-size when the line reports none",
    "  -x          reset without the modes-off block",
    "  -z          no one-second pause after sending",
    "  -           the same as -q",
    "  --help      print this help",
    "  --version   print the suite's and the terminfo library's versions",
    "",
    "Operand:",
    "  terminal    the terminal type; else TERM, /etc/ttytype, unknown;",
    "              ?type asks, with type as the default",
    "",
    "The modes-off block (reset, when cup or clear begins with ESC [) ends",
    "synchronized output, leaves the alternate screen before the reset strings,",
    "turns off mouse, focus, paste, resize and theme reports, shows the cursor,",
    "sets cursor keys and keypad normal, pops an extended keyboard protocol,",
    "turns modifyOtherKeys off, puts ASCII in G0, and where the description",
    "uses xterm's OSC form closes a hyperlink and resets the colours.",
    "-l and -b add a soft terminal reset and the cursor shape. With -q and -s,",
    "a redirected standard error gives way to the controlling terminal.",
    "",
    "Exit status: 0 on success, also for -V, --help and --version; 1 for",
    "every failure (a usage error, a bad mapping, standard error not a",
    "terminal but for -q and -s, a reset file that cannot be read, the end of",
    "input at the prompt, -S, output that cannot be written), and when a",
    "signal that would end it (SIGINT, SIGTERM, SIGHUP, SIGPIPE ...) arrives",
    "once the line settings are saved.",
};

const char OPTION_STRING[] = "a:bcDd:e:F:Ii:k:m:np:qQSrstVwlxz";

// The usage text on standard error, then fail_exit (which adds an empty line).
[[noreturn]] void print_usage() {
    fprintf(stderr, "Usage: %s [options] [terminal]\n", program_name);
    for (const char *line : usage_lines) fprintf(stderr, "%s\n", line);
    fail_exit();
}

// Flags that live only for one run.
struct run_flags {
    bool no_init_strings = false;  // -I
    bool type_name_only = false;   // -q
    bool no_report = false;        // -Q
    bool unsupported_s = false;    // -S
    bool term_command = false;     // -s
    bool show_type = false;        // -r
    bool soft_reset = false;       // -l
    bool block_only = false;       // -b
    bool diagnose = false;         // -D
    bool no_modes_off = false;     // -x
    bool no_pause = false;         // -z
};

// The type name, the TERM command, the version and the help are what a
// shell captures: a write that failed is a failure like any other, through
// the failure exit, which puts back the line settings once they were saved.
[[noreturn]] void lost_output(int error) {
    errno = error;
    fail_with_errno("standard output");
}

void finish_standard_output() { qe::finish_standard_output(lost_output); }

// What is buffered for the terminal goes out before the message of a
// failure ends and before the line settings are put back.
void flush_then_restore_line() {
    flush_terminal_output();
    restore_line();
}

// --help or --version as the only argument: the text on standard output, status 0.
void answer_help_request(int argc, char **argv) {
    const qe::help_request request = qe::find_help_request(argc, argv);
    if (request == qe::help_request::NONE) return;
    if (request == qe::help_request::HELP) {
        take_program_name(argc, argv);
        printf("Usage: %s [options] [terminal]\n", qe::visible_string(program_name).c_str());
        for (const char *line : help_lines) printf("%s\n", line);
    } else {
        qe::write_version(stdout);
    }
    finish_standard_output();
    exit(0);
}

// The value of an -e, -i or -k argument; one that names no single ASCII
// character is a usage error.
int char_option(int option, const char *text) {
    if (!is_char_option(text)) {
        qe::warn("-%c takes one ASCII character or its caret form, not '%s'", option,
                 qe::visible_string(text).c_str());
        print_usage();
    }
    return parse_char_option(text);
}

// Parses the options with getopt, filling `flags` and the option fields of
// the state; mapping options append their rules. Usage errors end the run;
// -V prints the library version and exits 0. Returns the index of the first
// operand.
int parse_options(int argc, char **argv, run_flags &flags) {
    int option;
    while ((option = qe::next_option(argc, argv, OPTION_STRING)) != -1) {
        switch (option) {
            case 'a': append_port_mapping("arpanet", optarg); break;
            case 'b': flags.block_only = true; break;
            case 'c': state.do_control_chars = true; break;
            case 'D': flags.diagnose = true; break;
            case 'd': append_port_mapping("dialup", optarg); break;
            case 'e': state.erase_char_option = char_option(option, optarg); break;
            case 'F': state.fallback_types = optarg; break;
            case 'I': flags.no_init_strings = true; break;
            case 'i': state.interrupt_char_option = char_option(option, optarg); break;
            case 'k': state.kill_char_option = char_option(option, optarg); break;
            case 'l': flags.soft_reset = true; break;
            case 'm': append_port_mapping(nullptr, optarg); break;
            case 'n': break;
            case 'p': append_port_mapping("plugboard", optarg); break;
            case 'q': flags.type_name_only = true; break;
            case 'Q': flags.no_report = true; break;
            case 'S': flags.unsupported_s = true; break;
            case 'r': flags.show_type = true; break;
            case 's': flags.term_command = true; break;
            case 't': state.ask_terminal = true; break;
            case 'V':
                qe::write_library_version(stdout);
                finish_standard_output();
                exit(0);
            case 'w': state.do_window_size = true; break;
            case 'x': flags.no_modes_off = true; break;
            case 'z': flags.no_pause = true; break;
            default: print_usage();  // next_option has said what was wrong
        }
    }
    return optind;
}

// What the string step sends: everything by default; a soft reset and the
// block-only form only the modes-off block, the latter without touching
// the line.
sequence_choices choices_of(const run_flags &flags) {
    sequence_choices choices;
    choices.modes_off = !flags.no_modes_off;
    choices.pause = !flags.no_pause;
    if (flags.soft_reset || flags.block_only) {
        choices.tab_stops = choices.reset_strings = false;
        choices.carriage_return = choices.pause = false;
    }
    if (flags.block_only) choices.line_settings = false;
    return choices;
}

// The terminal whose line the run works on: standard error; for a run that
// only names the type or prints the TERM command, the controlling terminal
// when standard error is none (TERM=$(varn -q 2>/dev/null)); -1 for none.
int choose_line(const run_flags &flags) {
    if (isatty(STDERR_FILENO)) return STDERR_FILENO;
    if (!flags.type_name_only && !flags.term_command) return -1;
    return qe::open_controlling_terminal();
}

// Reads and saves the line's settings, catches the failure signals, and in
// reset mode writes the reset state at once. Without a terminal only -q and
// -s go on, with no line: the type name and the command need none.
void take_line(const run_flags &flags, bool reset_mode) {
    state.line_fd = choose_line(flags);
    if (state.line_fd < 0) {
        if (!flags.type_name_only && !flags.term_command)
            fail_message("standard error is not a terminal");
        return;
    }
    if (tcgetattr(state.line_fd, &state.tty_modes) != 0)
        fail_with_errno(state.line_fd == STDERR_FILENO ? "standard error" : "/dev/tty");
    state.previous_modes = state.on_line = state.tty_modes;
    state.saved_modes = state.tty_modes;
    state.modes_saved = true;
    catch_failure_signals();
    ti::set_output_speed(static_cast<short>(cfgetospeed(&state.tty_modes)));
    if (reset_mode) {
        tcgetattr(state.line_fd, &state.tty_modes);
        flush_terminal_output();
        apply_reset_modes();
    }
}

// The block-only form reads no settings, but pads for the line's speed.
void take_speed_only() {
    state.line_fd = -1;
    termios modes{};
    if (tcgetattr(STDERR_FILENO, &modes) == 0)
        ti::set_output_speed(static_cast<short>(cfgetospeed(&modes)));
}

void print_lines(const std::vector<std::string> &lines) {
    for (const std::string &line : lines) fprintf(stderr, "%s\n", line.c_str());
}

}  // namespace

int main(int argc, char **argv) {
    buffer_terminal_output();
    qe::set_failure_hook(flush_then_restore_line);
    answer_help_request(argc, argv);
    if (!rewrite_legacy_args(argv)) fail_with_errno("malloc");
    run_flags flags;
    const int first_operand = parse_options(argc, argv, flags);
    take_program_name(argc, argv);
    if (argc - first_operand > 1) print_usage();
    // Refused before the line is read or anything is sent.
    if (flags.unsupported_s) fail_message("The -S option is not supported under terminfo.");
    const char *operand = first_operand < argc ? argv[first_operand] : nullptr;
    if (!state.do_control_chars && !state.do_window_size)
        state.do_control_chars = state.do_window_size = true;

    const bool reset_mode =
        same_program_name(program_name, "reset.exe") || flags.soft_reset || flags.block_only;
    state.reset_invoked = reset_mode;
    // A stop before the final settings are on the line would leave it half
    // reset, and the shell would put back its own broken copy.
    if (reset_mode) hold_stop_signals();
    if (flags.block_only)
        take_speed_only();
    else
        take_line(flags, reset_mode);

    state.type_name = select_terminal_type(operand);

    if (flags.type_name_only) {
        flush_terminal_output();
        printf("%s\n", type_name_for_stdout(state.type_name).c_str());
    } else if (state.line_fd >= 0 || flags.block_only) {
        std::vector<std::string> diagnosis;
        if (flags.diagnose) {
            flush_terminal_output();
            diagnosis = diagnose_terminal();
        }
        state.term_columns = ti::number(ti::number_cap::columns);
        if (flags.block_only) {
            if (!flags.no_init_strings) send_init_sequences(choices_of(flags));
        } else {
            if (state.do_window_size) update_window_size();
            if (state.do_control_chars) {
                choose_control_chars();
                apply_newline_conversions();
                if (!flags.no_init_strings) send_init_sequences(choices_of(flags));
                flush_terminal_output();
                write_changed_modes();
            }
        }
        release_stop_signals();
        print_lines(diagnosis);
        if (flags.show_type)
            fprintf(stderr, "Terminal type is %s.\n",
                    qe::visible_string(state.type_name.c_str()).c_str());
        if (!flags.no_report && !flags.block_only) report_control_chars();
    }
    release_stop_signals();

    if (flags.term_command) {
        // The report and the command keep their order on a shared terminal.
        flush_terminal_output();
        print_term_command();
    }
    finish_standard_output();
    return 0;
}

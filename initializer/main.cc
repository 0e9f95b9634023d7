// varn, also installed as reset: puts the terminal on standard error into a
// known state for its type. This is the run: the command line, the saved
// line settings, reset mode by invocation name, and the fixed order of the
// steps. Every failure ends in fail_exit (failure_exit.h), status 1.
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "diagnostics.h"
#include "failure_exit.h"
#include "init_strings.h"
#include "initializer_state.h"
#include "legacy_args.h"
#include "line_modes.h"
#include "output_status.h"
#include "port_mapping.h"
#include "program_name.h"
#include "settings_report.h"
#include "terminal_type.h"
#include "terminfo.h"

namespace {

using namespace varn;

// The summary names twelve of the options; the others are accepted all the same.
const char *const usage_lines[] = {
    "",
    "Options:",
    "  -c          set control characters",
    "  -e ch       erase character",
    "  -F list     fallback types (a,b,...) tried when the type does not load",
    "  -I          no initialization strings",
    "  -i ch       interrupt character",
    "  -k ch       kill character",
    "  -m mapping  map identifier to type",
    "  -Q          do not output control key settings",
    "  -r          display term on stderr",
    "  -s          output TERM set command",
    "  -V          print curses-version",
    "  -w          set window-size",
};

const char OPTION_STRING[] = "a:cd:e:F:Ii:k:m:np:qQSrsVw";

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
};

// The type name, the TERM command and the version are what a shell
// captures: a write that failed is a failure like any other, through the
// failure exit, which puts back the line settings once they were saved.
void finish_standard_output() {
    if (const int error = qe::finish_stdout(); error != 0) {
        errno = error;
        fail_with_errno("standard output");
    }
}

// Parses the options with getopt, filling `flags` and the option fields of
// the state; mapping options append their rules. Usage errors end the run;
// -V prints the library version and exits 0. Returns the index of the first
// operand.
int parse_options(int argc, char **argv, run_flags &flags) {
    int option;
    while ((option = getopt(argc, argv, OPTION_STRING)) != -1) {
        switch (option) {
            case 'a': append_port_mapping("arpanet", optarg); break;
            case 'c': state.do_control_chars = true; break;
            case 'd': append_port_mapping("dialup", optarg); break;
            case 'e': state.erase_char_option = parse_char_option(optarg); break;
            case 'F': state.fallback_types = optarg; break;
            case 'I': flags.no_init_strings = true; break;
            case 'i': state.interrupt_char_option = parse_char_option(optarg); break;
            case 'k': state.kill_char_option = parse_char_option(optarg); break;
            case 'm': append_port_mapping(nullptr, optarg); break;
            case 'n': break;
            case 'p': append_port_mapping("plugboard", optarg); break;
            case 'q': flags.type_name_only = true; break;
            case 'Q': flags.no_report = true; break;
            case 'S': flags.unsupported_s = true; break;
            case 'r': flags.show_type = true; break;
            case 's': flags.term_command = true; break;
            case 'V':
                printf("%s\n", ti::library_version());
                finish_standard_output();
                exit(0);
            case 'w': state.do_window_size = true; break;
            default: print_usage();  // getopt has said what was wrong
        }
    }
    return optind;
}

}  // namespace

int main(int argc, char **argv) {
    qe::set_failure_hook(restore_line);
    if (!rewrite_legacy_args(argv)) fail_with_errno("malloc");
    run_flags flags;
    const int first_operand = parse_options(argc, argv, flags);
    take_program_name(argc, argv);
    if (argc - first_operand > 1) print_usage();
    const char *operand = first_operand < argc ? argv[first_operand] : nullptr;
    if (!state.do_control_chars && !state.do_window_size) state.do_control_chars = state.do_window_size = true;

    if (tcgetattr(STDERR_FILENO, &state.tty_modes) != 0) fail_with_errno("standard error");
    state.previous_modes = state.on_line = state.tty_modes;
    state.saved_modes = state.tty_modes;
    state.modes_saved = true;
    catch_failure_signals();
    ti::set_output_speed(static_cast<short>(cfgetospeed(&state.tty_modes)));

    if (same_program_name(program_name, "reset.exe")) {
        state.reset_invoked = true;
        tcgetattr(STDERR_FILENO, &state.tty_modes);
        apply_reset_modes();
    }

    state.type_name = select_terminal_type(operand);

    if (flags.type_name_only) {
        printf("%s\n", state.type_name.c_str());
    } else {
        state.term_columns = ti::number(ti::number_cap::columns);
        state.term_lines = ti::number(ti::number_cap::lines);
        if (state.do_window_size) update_window_size();
        if (state.do_control_chars) {
            choose_control_chars();
            apply_newline_conversions();
            if (!flags.no_init_strings) send_init_sequences();
            write_changed_modes();
        }
        if (flags.show_type) fprintf(stderr, "Terminal type is %s.\n", state.type_name.c_str());
        if (!flags.no_report) report_control_chars();
    }

    if (flags.unsupported_s) fail_message("The -S option is not supported under terminfo.");
    if (flags.term_command) print_term_command();
    finish_standard_output();
    return 0;
}

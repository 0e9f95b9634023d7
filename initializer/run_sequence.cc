/*
 * Runs the program from its arguments to its exit status: it reads the options, saves the line
 * settings, picks the terminal type and then adjusts and reports on the terminal. parse_options
 * leaves its results partly in run_flags and partly in program-wide state that the later steps
 * read. The order matters: the settings are saved before anything changes them, and the line speed
 * is set before the type is chosen. Failures leave through the failure exit, so reaching the end
 * means success.
 */
#include "run_sequence.h"

#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "failure_exit.h"
#include "helpers.h"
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

// A colon marks an option that takes an argument, which getopt leaves in optarg.
const char OPTION_STRING[] = "a:cd:e:Ii:k:m:np:qQSrsVw";

void set_type_name() { type_name = qe::_qe_first_name(ti::term_names()); }

// The type name, the TERM command and the version are what a shell
// captures: a write that failed is a failure like any other, through the
// failure exit, which puts back the line settings once they were saved.
void finish_standard_output() {
    if (const int error = qe::finish_stdout(); error != 0) {
        // fail_with_errno reads errno, so the returned error number is put there first.
        errno = error;
        fail_with_errno("standard output");
    }
}

}  // namespace

int parse_options(int argc, char **argv, run_flags &flags) {
    int option;
    while ((option = getopt(argc, argv, OPTION_STRING)) != -1) {
        switch (option) {
            // optarg points into the argument vector, which lasts for the whole run as the stored
            // mapping needs.
            case 'a': append_port_mapping("arpanet", optarg); break;
            case 'c': do_control_chars = true; break;
            case 'd': append_port_mapping("dialup", optarg); break;
            case 'e': erase_char_option = parse_char_option(optarg); break;
            case 'I': flags.no_init_strings = true; break;
            case 'i': interrupt_char_option = parse_char_option(optarg); break;
            case 'k': kill_char_option = parse_char_option(optarg); break;
            case 'm': append_port_mapping(nullptr, optarg); break;
            // Accepted and without effect, so a command line that has it does not end in the usage
            // message.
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
            case 'w': do_window_size = true; break;
            default: print_usage();  // getopt has said what was wrong
        }
    }
    return optind;
}

int run_initializer(int argc, char **argv) {
    // Has to come before parse_options, since getopt must see the rewritten arguments.
    if (!rewrite_legacy_args(argv)) fail_with_errno("malloc");
    run_flags flags;
    const int first_operand = parse_options(argc, argv, flags);
    // An empty argument vector names no program; the built-in name stays.
    if (argv[0] != nullptr) program_name = qe::_qe_rootname(argv[0]);
    if (argc - first_operand > 1) print_usage();
    const char *operand = first_operand < argc ? argv[first_operand] : nullptr;
    // With neither -c nor -w given, both kinds of work are done; giving one leaves the other out.
    if (!do_control_chars && !do_window_size) do_control_chars = do_window_size = true;

    // Standard error is asked because standard output may be captured by a shell and then is no
    // terminal.
    if (tcgetattr(STDERR_FILENO, &tty_modes) != 0) fail_with_errno("standard error");
    // report_control_chars later compares tty_modes with this copy to tell "is" from "set to".
    previous_modes = tty_modes;
    saved_modes = tty_modes;
    // Set only once saved_modes is filled, so that a failure exit cannot put back settings that
    // were never read.
    modes_saved = true;
    catch_failure_signals();
    // map_terminal_type tests rules against this speed, so it must be set before the type is
    // selected.
    ti::set_output_speed(static_cast<short>(cfgetospeed(&tty_modes)));

    if (same_program_name(program_name, "reset.exe")) {
        reset_invoked = true;
        tcgetattr(STDERR_FILENO, &tty_modes);
        apply_reset_modes();
    }

    select_terminal_type(operand);

    // With -q the name is printed and the window size, control characters and report are skipped.
    if (flags.type_name_only) {
        set_type_name();
        printf("%s\n", type_name);
    } else {
        term_columns = ti::number(ti::number_cap::columns);
        term_lines = ti::number(ti::number_cap::lines);
        if (do_window_size) update_window_size();
        if (do_control_chars) {
            choose_control_chars();
            apply_newline_conversions();
            if (!flags.no_init_strings) send_init_sequences();
            write_changed_modes();
        }
        set_type_name();
        if (flags.show_type) fprintf(stderr, "Terminal type is %s.\n", type_name);
        if (!flags.no_report) report_control_chars();
    }

    // Comes before the TERM command, so with both -S and -s the run fails without printing one.
    if (flags.unsupported_s) fail_message("The -S option is not supported under terminfo.");
    if (flags.term_command) print_term_command();
    // Comes after the last write to standard output, so a failed write still changes the exit
    // status.
    finish_standard_output();
    return 0;
}

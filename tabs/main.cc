// tabs: clears the hardware tab stops of the terminal on standard output and
// sets new ones from a list of columns, a repeat interval or a predefined
// format; -d prints a ruler of the expected and the actual stops.
//
// The usage text of an error is USAGE below, 20 lines; --help or --version
// as the only argument prints HELP or the version lines on standard output
// instead. The command line is read by hand, not with
// getopt. Statuses: 0 for a finished run, 1 for a usage error, a terminal
// that cannot clear or set tabs, or a bad list (nothing is sent then).
#include <cstdio>
#include <cstdlib>
#include <string>

#include "builtin_controls.h"
#include "command_line.h"
#include "text/diagnostics.h"
#include "library/help_request.h"
#include "text/output_status.h"
#include "text/program_name.h"
#include "library/search_report.h"
#include "tab_list.h"
#include "tab_setter.h"
#include "library/terminfo.h"
#include "text/visible_text.h"
#include "text/window_size.h"

// Messages name the program by the last component of argv[0], as the other
// programs' do.
const char *program_name = "tabs";

namespace {

using namespace tabs;

// The messages of the list checks and of a terminal that cannot clear or
// set stops begin with argv[0] as given, as they always have.
const char *invoked_as = "tabs";

// The usage text of a usage error, on standard error.
const char USAGE[] =
    "Usage: tabs [options] [tabstop-list]\n"
    "\n"
    "Options:\n"
    "  -0       reset tabs\n"
    "  -8       set tabs to standard interval\n"
    "  -a       Assembler, IBM S/370, first format\n"
    "  -a2      Assembler, IBM S/370, second format\n"
    "  -c       COBOL, normal format\n"
    "  -c2      COBOL compact format\n"
    "  -c3      COBOL compact format extended\n"
    "  -d       debug (show ruler with expected/actual tab positions)\n"
    "  -f       FORTRAN\n"
    "  -n       no-op (do not modify terminal settings)\n"
    "  -p       PL/I\n"
    "  -s       SNOBOL\n"
    "  -u       UNIVAC 1100 Assembler\n"
    "  -T name  use terminal type 'name'\n"
    "\n"
    "A tabstop-list is an ordered list of column numbers, e.g., 1,11,21\n"
    "or 1,+10,+10 which is the same.\n";

// --help: what tabs does, every option and the operands.
const char HELP[] =
    "Usage: tabs [options] [tabstop-list ...]\n"
    "\n"
    "Clear the hardware tab stops of the terminal on standard output and set new\n"
    "ones from a list of columns, a repeat interval or a predefined format.\n"
    "\n"
    "Options:\n"
    "  -0         reset tabs: clear the tab stops and set none\n"
    "  -8         set tabs to standard interval: the stops 1,9,17,...\n"
    "  -N         a stop every N columns from column 1: 1, N+1, 2N+1, ...\n"
    "  -N,M,...   a digit option followed by a list is that list (-12,24)\n"
    "  -a         Assembler, IBM S/370, first format: 1,10,16,36,72\n"
    "  -a2        Assembler, IBM S/370, second format: 1,10,16,40,72\n"
    "  -c         COBOL, normal format: 1,8,12,16,20,55\n"
    "  -c2        COBOL compact format: 1,6,10,14,49\n"
    "  -c3        COBOL compact format extended: 1,6,10,14,18,...,62,67\n"
    "  -f         FORTRAN: 1,7,11,15,19,23\n"
    "  -p         PL/I: 1,5,9,...,57,61\n"
    "  -s         SNOBOL: 1,10,55\n"
    "  -u         UNIVAC 1100 Assembler: 1,12,20,44\n"
    "  -d         debug (show ruler with expected/actual tab positions)\n"
    "  -n         no-op (do not modify terminal settings): nothing is sent\n"
    "             to the terminal; with -d, the ruler only\n"
    "  -T name    use terminal type 'name' instead of TERM (default ansi+tabs)\n"
    "  +m         accepted and ignored\n"
    "  --help     show this help and exit\n"
    "  --version  show the version and exit\n"
    "\n"
    "A tabstop-list is an increasing list of column numbers, e.g., 1,11,21,\n"
    "or 1,+10,+10 which is the same: +N is N columns after the stop before.\n"
    "Blanks separate numbers as commas do, and several operands join into\n"
    "one list. A single number N is an interval, as -N is. Columns count\n"
    "from 1; stops beyond the width of the window are not set. Option\n"
    "letters may be grouped (-dn), and the last list given wins.\n"
    "\n"
    "Exit status: 0 when the stops were cleared and set (or the help or the\n"
    "version written); 1 for a usage error, a bad list (nothing is sent), a\n"
    "terminal type that does not load or cannot clear or set tab stops.\n";

[[noreturn]] void print_usage() {
    fflush(stdout);
    fputs(USAGE, stderr);
    qe::exit_failure(1);
}

// --help and --version: the text on standard output, status 0 unless it
// could not be written.
[[noreturn]] void answer_help_request(qe::help_request request) {
    if (request == qe::help_request::HELP) {
        fputs(HELP, stdout);
    } else {
        qe::write_version(stdout);
    }
    qe::finish_standard_output(nullptr);
    exit(0);
}

// The name setupterm loaded: -T as the last argument leaves no name, and the
// library then takes TERM itself. Never a null pointer for a message.
const char *loaded_type_name(const command_line &parsed) {
    if (parsed.term_type != nullptr) return parsed.term_type;
    const char *from_environment = getenv("TERM");
    return from_environment != nullptr ? from_environment : "";
}

// Everything after the command line: the description, the checks of the
// list, and the stops on the terminal. Returns the exit status.
// `type_given`: -T named the type. Without it, when neither output stream
// is a terminal, the library is offered the controlling terminal's size.
int set_tabs(const command_line &parsed, bool type_given) {
    const qe::offered_size offered = type_given ? qe::offered_size{} : qe::offer_redirected_size();
    int setup_status = 0;
    const int loaded = ti::setup_terminal(parsed.term_type, 1, &setup_status);
    qe::withdraw_offered_size(offered);
    const char *clear_all_tabs = BUILTIN_CLEAR_ALL_TABS;
    const char *set_tab = BUILTIN_SET_TAB;
    int screen_width = 0;
    // With TERM unset and no -T the type is the built-in default, which a
    // base database may not hold: its two controls are built in.
    const bool default_type = !type_given && getenv("TERM") == nullptr;
    if (loaded != 0) {
        // A description our check refuses never reaches the library.
        const char *corrupt = ti::refused_description();
        if (corrupt != nullptr) {
            qe::warn("terminal description '%s' is %s", qe::visible_string(corrupt).c_str(),
                     ti::refusal_reason());
            return 1;
        }
        const std::string name = qe::visible_string(loaded_type_name(parsed));
        if (setup_status > 0) {
            qe::warn("terminal type '%s' is a hardcopy terminal", name.c_str());
            return 1;
        }
        if (!default_type) {
            qe::warn("unknown terminal type '%s'", name.c_str());
            qe::warn_search_list();
            return 1;
        }
        int window_columns = qe::terminal_window_size(1).columns;
        if (window_columns <= 0) window_columns = qe::terminal_window_size(2).columns;
        if (window_columns <= 0) window_columns = qe::redirected_window_size().columns;
        screen_width = qe::bounded_width(builtin_screen_width(getenv("COLUMNS"), window_columns));
    } else {
        const int columns = ti::number(ti::number_cap::columns);
        screen_width = columns > 0 ? qe::bounded_width(columns) : 80;
        clear_all_tabs = ti::string(ti::string_cap::clear_all_tabs);
        set_tab = ti::string(ti::string_cap::set_tab);
    }

    if (clear_all_tabs == nullptr) {
        fprintf(stderr, "%s: terminal type '%s' cannot reset tabs\n", invoked_as,
                qe::visible_string(loaded_type_name(parsed)).c_str());
        return 1;
    }
    if (set_tab == nullptr) {
        fprintf(stderr, "%s: terminal type '%s' cannot set tabs\n", invoked_as,
                qe::visible_string(loaded_type_name(parsed)).c_str());
        return 1;
    }

    const list_check_result check = check_list_syntax(parsed.list_text);
    if (check.status != list_check::ok) {
        report_list_error(stderr, invoked_as, parsed.list_text, check);
        return 1;
    }

    // The whole list is checked before anything is sent: a list that fails
    // leaves the terminal's stops as they were.
    const stop_list_result built = build_stop_list(parsed.list_text, screen_width);
    if (built.status == stop_list_status::not_increasing) {
        fputs(NOT_INCREASING_MESSAGE, stderr);
        return 1;
    }
    if (built.status == stop_list_status::zero_first_stop) {
        qe::warn("%s", ZERO_FIRST_STOP_MESSAGE);
        return 1;
    }
    if (built.status == stop_list_status::no_memory) {
        qe::warn("no memory for the tab stops");
        return 1;
    }

    if (!parsed.opt_noop) ti::put_string(clear_all_tabs, 1, put_to_stdout);
    if (!parsed.opt_noop) set_stops(built.stops, screen_width, set_tab, put_to_stdout);
    if (parsed.opt_debug) show_ruler(stdout, parsed.list_text, built.stops, screen_width);
    free(built.stops);
    return 0;
}

}  // namespace

int main(int argc, char **argv) {
    // A process started with no argv[0] at all still gets a name in messages.
    if (argc > 0 && argv[0] != nullptr) invoked_as = shown_name(argv[0], "tabs");
    take_program_name(argc, argv);

    const qe::help_request request = qe::find_help_request(argc, argv);
    if (request != qe::help_request::NONE) answer_help_request(request);

    command_line parsed;
    const char *term = getenv("TERM");
    parsed.term_type = term != nullptr ? term : "ansi+tabs";
    const char *const default_type = parsed.term_type;
    const parse_status parsed_status = parse_command_line(argc, argv, &parsed);
    if (parsed_status == parse_status::usage) print_usage();
    if (parsed_status == parse_status::no_memory) {
        release_operands(&parsed);
        qe::fatal(1, "no memory for the tab-stop list");
    }

    // -T replaces the pointer (with an argument's, or null at the very end).
    const int status = set_tabs(parsed, parsed.term_type != default_type);
    release_operands(&parsed);
    // Deliberately not finish_standard_output: the stops and the ruler go to
    // the terminal, and a write that fails there (a terminal hung up, a
    // closed descriptor) is not the user's command failing. The status says
    // whether the list and the description were good, as it always has for
    // tabs, and scripts that test it keep working.
    exit(status);
}

// tabs: clears the hardware tab stops of the terminal on standard output and
// sets new ones from a list of columns, a repeat interval or a predefined
// format; -d prints a ruler of the expected and the actual stops.
//
// The usage text is write_usage's (command_line.h), 20 lines; --help or
// --version as the only argument prints the help text or the version lines
// on standard output instead. The command line is read by hand, not with
// getopt. Statuses: 0 for a finished run, 1 for a usage error, a terminal
// that cannot clear or set tabs, or a bad list (nothing is sent then).
#include <cstdio>
#include <cstdlib>
#include <string>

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

// Messages name the program as it was invoked: argv[0] as given.
const char *program_name = "tabs";

namespace {

using namespace tabs;

[[noreturn]] void print_usage() {
    fflush(stdout);
    write_usage(stderr);
    qe::exit_failure(1);
}

// --help and --version: the text on standard output, status 0 unless it
// could not be written.
[[noreturn]] void answer_help_request(qe::help_request request) {
    if (request == qe::help_request::HELP) {
        write_help(stdout);
    } else {
        qe::write_version(stdout);
    }
    const int error = qe::finish_stdout();
    if (error != 0) qe::fatal(1, "standard output: %s", qe::error_text(error));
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
    if (loaded != 0) {
        // A description our check refuses never reaches the library.
        const char *corrupt = ti::refused_description();
        if (corrupt != nullptr) {
            qe::warn("terminal description '%s' is corrupt", qe::visible_string(corrupt).c_str());
            return 1;
        }
        const std::string name = qe::visible_string(loaded_type_name(parsed));
        if (setup_status > 0) {
            qe::warn("terminal type '%s' is a hardcopy terminal", name.c_str());
            return 1;
        }
        qe::warn("unknown terminal type '%s'", name.c_str());
        qe::warn_search_list();
        return 1;
    }

    const int columns = ti::number(ti::number_cap::columns);
    const int screen_width = columns > 0 ? columns : 80;

    const char *clear_all_tabs = ti::string(ti::string_cap::clear_all_tabs);
    const char *set_tab = ti::string(ti::string_cap::set_tab);
    if (clear_all_tabs == nullptr) {
        qe::warn("terminal type '%s' cannot reset tabs",
                 qe::visible_string(loaded_type_name(parsed)).c_str());
        return 1;
    }
    if (set_tab == nullptr) {
        qe::warn("terminal type '%s' cannot set tabs",
                 qe::visible_string(loaded_type_name(parsed)).c_str());
        return 1;
    }

    const list_check_result check = check_list_syntax(parsed.list_text);
    if (check.status != list_check::ok) {
        report_list_error(stderr, program_name, parsed.list_text, check);
        return 1;
    }

    // The whole list is checked before anything is sent: a list that fails
    // leaves the terminal's stops as they were.
    const stop_list_result built = build_stop_list(parsed.list_text, screen_width);
    if (built.status == stop_list_status::not_increasing) {
        fputs(NOT_INCREASING_MESSAGE, stderr);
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
    if (argc > 0 && argv[0] != nullptr) program_name = shown_name(argv[0], "tabs");  // as invoked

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
    exit(status);
}

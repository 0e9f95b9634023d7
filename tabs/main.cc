// tabs: clears the hardware tab stops of the terminal on standard output and
// sets new ones from a list of columns, a repeat interval or a predefined
// format; -d prints a ruler of the expected and the actual stops.
#include <cstdio>
#include <cstdlib>

#include "command_line.h"
#include "tab_list.h"
#include "tab_setter.h"
#include "terminfo.h"

namespace {

// The parsed command line, for the whole run.
command_line parsed;

[[noreturn]] void print_usage() {
    fflush(stdout);
    write_usage(stderr);
    exit(1);
}

[[noreturn]] void finish(int status) {
    release_operands(&parsed);
    exit(status);
}

// The name setupterm loaded: -T as the last argument leaves no name, and the
// library then takes TERM itself. Never a null pointer for a message.
const char *loaded_type_name() {
    if (parsed.term_type != nullptr) return parsed.term_type;
    const char *from_environment = getenv("TERM");
    return from_environment != nullptr ? from_environment : "";
}

}  // namespace

int main(int argc, char **argv) {
    // A process started with no argv[0] at all still gets a name in messages.
    const char *program = argc > 0 && argv[0] != nullptr ? argv[0] : "tabs";

    const char *term = getenv("TERM");
    parsed.term_type = term != nullptr ? term : "ansi+tabs";
    if (parse_command_line(argc, argv, &parsed) != parse_status::ok) print_usage();

    // A null error pointer: on failure the library reports and ends the process.
    // A description our check refuses never reaches it.
    if (ti::setup_terminal(parsed.term_type, 1, nullptr) != 0) {
        fprintf(stderr, "%s: terminal description '%s' is corrupt\n", program, ti::refused_description());
        finish(1);
    }

    const int columns = ti::number(ti::number_cap::columns);
    const int screen_width = columns > 0 ? columns : 80;

    const char *clear_all_tabs = ti::string(ti::string_cap::clear_all_tabs);
    const char *set_tab = ti::string(ti::string_cap::set_tab);
    if (clear_all_tabs == nullptr) {
        fprintf(stderr, "%s: terminal type '%s' cannot reset tabs\n", program, loaded_type_name());
        finish(1);
    }
    if (set_tab == nullptr) {
        fprintf(stderr, "%s: terminal type '%s' cannot set tabs\n", program, loaded_type_name());
        finish(1);
    }

    const list_check_result check = check_list_syntax(parsed.list_text);
    if (check.status != list_check::ok) {
        report_list_error(stderr, program, parsed.list_text, check);
        finish(1);
    }

    const stop_list_result built = build_stop_list(parsed.list_text, screen_width);
    if (built.status == stop_list_status::not_increasing) fputs(NOT_INCREASING_MESSAGE, stderr);

    if (!parsed.opt_noop) ti::put_string(clear_all_tabs, 1, put_to_stdout);

    if (built.stops == nullptr) {
        // Not increasing, or no memory: the old stops are cleared, none set.
        if (parsed.opt_debug) show_list_line(stdout, parsed.list_text);
        finish(0);
    }
    if (!parsed.opt_noop) set_stops(built.stops, screen_width, set_tab, put_to_stdout);
    if (parsed.opt_debug) show_ruler(stdout, parsed.list_text, built.stops, screen_width);
    free(built.stops);
    finish(0);
}

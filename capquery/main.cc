// capquery: answers requests about the current terminal's description, one
// from the command line, one per line of standard input (-S), or each
// operand's as a shell assignment (-A form).
//
// Statuses: 0 and 1 as the request's answer, 1 for a usage error, 2 without
// a type, 3 for an unknown one, 4 for an unknown capability, 4 plus the
// error number when a file cannot be opened, standard input cannot be read
// or standard output takes nothing, 5 and up for failed lines of a script
// or failed requests of -A.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "assignments.h"
#include "colour_verdict.h"
#include "text/diagnostics.h"
#include "library/help_request.h"
#include "library/padding.h"
#include "init_sequence.h"
#include "text/option_scan.h"
#include "text/output_status.h"
#include "text/program_name.h"
#include "request.h"
#include "script.h"
#include "script_batch.h"
#include "terminal/identity_request.h"
#include "terminal/terminal_query.h"
#include "terminal_request.h"
#include "library/search_report.h"
#include "library/terminfo.h"
#include "text/visible_text.h"
#include "text/window_size.h"

const char *program_name = "capquery";

namespace {

using namespace capquery;

[[noreturn]] void print_usage() {
    fprintf(stderr, "usage: %s [-V] [-S] [-C] [-n] [-t] [-v] [-A form] [-T term] capname\n",
            program_name);
    qe::exit_failure(1);
}

// --help: the whole command line, on standard output.
void write_help(FILE *out) {
    fprintf(out,
            "usage: %s [-V] [-S] [-T term] capname [parameters...]\n"
            "       %s -t capname | -S -t\n"
            "       %s -n\n"
            "       %s -C [-t] [-v] [-T term]\n"
            "       %s -A sh|fish [-T term] [name=]request...\n"
            "       %s --help | --version\n"
            "Answers a request about the terminal's terminfo description: prints a\n"
            "number, answers a boolean by the exit status, or sends a string expanded\n"
            "with the parameters.\n"
            "\n"
            "  capname     a capability name (cols, am, cup ...), or\n"
            "              init, reset  send the whole init or reset sequence\n"
            "              longname     print the description's long name\n"
            "  parameters  for a string: numbers (31, 0x1f, 037), or words where the\n"
            "              string takes a parameter as a string; nine at most\n"
            "  -C          the colour verdict: the number of colours or 24-bit, from\n"
            "              COLORTERM, the description's RGB, Tc, setrgbf and\n"
            "              setrgbb, and colors (with -t the terminal's own answers\n"
            "              for RGB and colors first)\n"
            "  -n          print the terminal's name and version (XTVERSION, else its\n"
            "              secondary device attributes) on one line\n"
            "  -t          ask the terminal itself (XTGETTCAP), not the description;\n"
            "              with -S for every line (a line \"-t name\" asks it anyway),\n"
            "              all of a script's questions in one batch; inside tmux\n"
            "              the answers are tmux's\n"
            "  -v          with -C, what decided it, on a second line\n"
            "  -S          script mode: one request a line from standard input; the\n"
            "              operands are ignored\n"
            "  -A form     assignments: each operand is a request (\"setaf 1\"), its\n"
            "              answer printed as a shell assignment for eval (form sh) or\n"
            "              source (form fish), to the name given before an '=' or\n"
            "              else made from the words (setaf_1); a request that fails\n"
            "              is reported with its own status and its name unset\n"
            "  -T term     the terminal type in place of $TERM; the screen size then\n"
            "              comes from the description, the init and reset width from\n"
            "              the window on standard output when it has one\n"
            "  -V          print the terminfo library's version and exit\n"
            "  --help      print this help and exit\n"
            "  --version   print the suite's and the library's versions and exit\n"
            "\n"
            "Exit status: 0 success or a true boolean; 1 usage, a false or absent\n"
            "boolean or an absent string; 2 no terminal type; 3 unknown terminal;\n"
            "4 unknown capability; 4 + errno when a file, standard input or standard\n"
            "output fails; with -S or -A, 5 and one more for each further failed\n"
            "request; with -t and -n, 5 a name the terminal does not know, 6 no\n"
            "answer.\n",
            program_name, program_name, program_name, program_name, program_name, program_name);
}

// Every exit, a failure's included, goes through here: a write to standard
// output that failed (a full disk, a closed stream) is reported whatever the
// run ends with, with its message and 4 plus the error number, as for a
// file that cannot be opened. The number is that of the first failure, also
// when a flush between the steps of a sequence met it.
[[noreturn]] void lost_output(int error) { qe::fail_lost_output(status_for_error(error), error); }

void report_lost_output() {
    qe::set_failure_hook(nullptr);
    qe::finish_standard_output(lost_output);
}

[[noreturn]] void finish(int status) {
    report_lost_output();
    exit(status);
}

// Runs every line of standard input as a request and returns the status:
// 0 when all went well, else 5 and one more per further failure, at most 255.
// A line too long for the buffer is one failed request. Input that cannot
// be read ends the run with its message and 4 plus the error number, once
// the lines held for the terminal have run. Requests for the terminal
// (script_batch.h) go out together; with all_terminal every line is one.
// window_columns is run_request's.
int run_script(int window_columns, bool all_terminal) {
    char line[SCRIPT_LINE_SIZE];
    char *words[SCRIPT_MAX_WORDS + 1];
    int status = 0;
    // A user typing requests sees each answer before the next prompt: on a
    // terminal, what is buffered goes out before every read, and a request
    // for the terminal is asked at once. Nowhere else does script mode
    // flush.
    const bool typed = isatty(STDIN_FILENO) != 0;
    script_batch batch;
    for (;;) {
        if (typed) qe::flush_stdout();
        int error = 0;
        const script_read got = read_script_line(stdin, line, &error);
        if (got == script_read::end) return run_batch(batch, status, all_terminal, window_columns);
        if (got == script_read::error) {
            status = run_batch(batch, status, all_terminal, window_columns);
            qe::fatal(status_for_error(error), "standard input: %s", qe::error_text(error));
        }
        const bool failed = got == script_read::too_long || got == script_read::has_nul;
        std::string name;
        const bool for_terminal = !failed && terminal_request_name(line, all_terminal, &name);
        if (for_terminal || !batch.lines.empty()) {
            const held_kind kind = failed         ? held_kind::failed
                                   : for_terminal ? held_kind::terminal_request
                                                  : held_kind::request;
            batch.lines.push_back({kind, failed ? std::string() : std::string(line)});
            if (for_terminal) ++batch.terminal_requests;
            if (typed || batch_full(batch))
                status = run_batch(batch, status, all_terminal, window_columns);
            continue;
        }
        if (failed) {
            status = add_script_failure(status);
            continue;
        }
        if (line[0] == '\0') continue;
        const int count = split_script_line(line, words);
        if (count == 0) continue;
        // Each request has the whole of the delay limits (padding.h).
        qe::start_delay_request();
        if (run_request(count, words, window_columns) != 0) status = add_script_failure(status);
    }
}

// -t with a name: the terminal's answer, as the database's would be.
int run_terminal_request(const char *name) {
    return answer_terminal_request(ask_capabilities({name}), 0);
}

// -n: the terminal's name and version, or its secondary device attributes.
int run_identity() {
    const qe::terminal_answer answer = qe::ask_terminal(qe::IDENTITY_QUESTIONS);
    const qe::terminal_identity identity = qe::read_identity(answer.replies);
    if (identity.source != qe::identity_source::none) {
        printf("%s\n", qe::identity_line(identity).c_str());
        return 0;
    }
    if (!answer.asked)
        qe::warn("no answer: there is no terminal to ask");
    else if (answer.ended)
        qe::warn("the terminal answers neither XTVERSION nor the secondary device attributes");
    else
        qe::warn("no answer: the terminal did not answer in time");
    return TERMINAL_SILENT_STATUS;
}

// The terminal type does not load: the message, then where the library
// looked, in its order.
[[noreturn]] void unknown_terminal(const char *type) {
    qe::warn("unknown terminal \"%s\"", qe::visible_string(type).c_str());
    qe::warn_search_list();
    qe::exit_failure(3);
}

}  // namespace

int main(int argc, char **argv) {
    take_program_name(argc, argv);
    qe::set_failure_hook(report_lost_output);
    switch (qe::find_help_request(argc, argv)) {
        case qe::help_request::HELP: write_help(stdout); finish(0);
        case qe::help_request::VERSION: qe::write_version(stdout); finish(0);
        case qe::help_request::NONE: break;
    }
    bool named_request = sequence_named(program_name) != sequence_request::none;
    const char *terminal_type = getenv("TERM");
    bool one_request = true;
    bool type_given = false;
    bool verdict = false;
    bool verbose = false;
    bool assignments = false;
    shell_form form = shell_form::sh;
    bool ask_terminal = false;
    bool identity = false;

    int option;
    while ((option = qe::next_option(argc, argv, "A:CnST:tVv")) != -1) {
        switch (option) {
            case 'A':
                if (!shell_form_named(optarg, &form)) {
                    qe::warn("-A takes sh or fish, not \"%s\"", qe::visible_string(optarg).c_str());
                    print_usage();
                }
                assignments = true;
                break;
            case 'C': verdict = true; break;
            case 'n': identity = true; break;
            case 't': ask_terminal = true; break;
            case 'S': one_request = false; break;
            case 'T':
                ti::use_environment(false);
                terminal_type = optarg;
                type_given = true;
                break;
            case 'V': qe::write_library_version(stdout); finish(0);
            case 'v': verbose = true; break;
            default: print_usage();
        }
    }

    // Started as init or reset, the program's name is the request; anything
    // after it is ignored, as those requests take no parameters.
    const int first = optind;
    const char *const *request = argv + first;
    int count = argc > first ? argc - first : 0;
    // The verdict and the terminal's name are requests of their own: no
    // operands, no script; -t asks for one name, or makes every line of a
    // script a request for the terminal.
    if ((verdict || identity) && (count > 0 || !one_request)) print_usage();
    if ((verbose && !verdict) || (identity && (verdict || ask_terminal))) print_usage();
    if ((verdict || identity || ask_terminal) && assignments) print_usage();
    if (ask_terminal && one_request && !verdict && count != 1) print_usage();
    // Only the description's requests need it loaded.
    if (identity) finish(run_identity());
    if (ask_terminal && one_request && !verdict) finish(run_terminal_request(request[0]));
    if (ask_terminal && !one_request) finish(run_script(0, true));
    if (verdict) {
        named_request = false;
    } else if (assignments) {
        // Every operand is checked before anything loads or is printed.
        if (!one_request || count == 0) print_usage();
        for (int i = 0; i < count; ++i) {
            assignment_request parsed;
            const char *problem = nullptr;
            if (!parse_assignment_operand(request[i], &parsed, &problem)) {
                qe::warn("'%s': %s", qe::visible_string(request[i]).c_str(), problem);
                print_usage();
            }
        }
    } else if (named_request) {
        if (count > 0) {
            argv[first - 1] = const_cast<char *>(program_name);
            request = argv + first - 1;
            count += 1;
        } else {
            argv[0] = const_cast<char *>(program_name);
            request = argv;
            count = argc;
        }
    }

    if (terminal_type == nullptr || terminal_type[0] == '\0') {
        qe::fatal(2, "No value for $TERM and no -T specified");
    }
    // Without -T the library takes the window's size; when neither output
    // stream is a terminal it is offered the controlling terminal's.
    const qe::offered_size offered = type_given ? qe::offered_size{} : qe::offer_redirected_size();
    int setup_status = 0;
    const int loaded = ti::setup_terminal(terminal_type, 1, &setup_status);
    qe::withdraw_offered_size(offered);
    if (loaded != 0 && setup_status <= 0) {
        const char *corrupt = ti::refused_description();
        if (corrupt != nullptr) {
            qe::fatal(3, "terminal description \"%s\" is %s", qe::visible_string(corrupt).c_str(),
                      ti::refusal_reason());
        }
        unknown_terminal(terminal_type);
    }
    // A failure with a positive status goes on, but only with a description.
    if (!ti::terminal_loaded()) unknown_terminal(terminal_type);
    if (assignments) finish(run_assignments(form, count, request));
    // With -T the size is the description's, but the margins and tab stops
    // of init and reset are for the window the user looks at.
    const int window_columns = type_given ? qe::terminal_window_size(STDOUT_FILENO).columns : 0;

    if (verdict) {
        colour_facts facts = described_colours();
        if (ask_terminal) ask_colour_answers(&facts);
        write_colour_verdict(stdout, judge_colours(facts), verbose);
        finish(0);
    }
    if (one_request) {
        if (count > 0 || named_request) finish(run_request(count, request, window_columns));
        print_usage();
    }
    finish(run_script(window_columns, false));
}

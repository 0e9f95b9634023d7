// capquery: answers requests about the current terminal's description, one
// from the command line or, with -S, one per line of standard input.
//
// Statuses: 0 and 1 as the request's answer, 1 for a usage error, 2 without
// a type, 3 for an unknown one, 4 for an unknown capability, 4 plus the
// error number when a file cannot be opened or standard output takes
// nothing, 5 and up for failed lines of a script.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "diagnostics.h"
#include "output_status.h"
#include "program_name.h"
#include "request.h"
#include "script.h"
#include "terminfo.h"
#include "visible_text.h"

const char *program_name = "capquery";

namespace {

using namespace capquery;

[[noreturn]] void print_usage() {
    fprintf(stderr, "usage: %s [-V] [-S] [-T term] capname\n", program_name);
    qe::exit_failure(1);
}

// Runs every line of standard input as a request and returns the status:
// 0 when all went well, else 5 and one more per further failure, at most 255.
int run_script() {
    char line[SCRIPT_LINE_SIZE];
    char *words[SCRIPT_MAX_WORDS + 1];
    int status = 0;
    while (fgets(line, sizeof line, stdin) != nullptr) {
        if (line[0] == '\0') continue;
        const int count = split_script_line(line, words);
        if (count == 0) continue;
        if (run_request(count, words) != 0) status = add_script_failure(status);
    }
    return status;
}

// Exits with `status` once what went to standard output has reached it. A
// failed write (a full disk, a closed stream) is no answer: its message and
// 4 plus the error number, as for a file that cannot be opened. The number
// is that of the first failure, also when a flush between the steps of a
// sequence met it.
[[noreturn]] void finish(int status) {
    const int error = qe::finish_stdout();
    if (error != 0) qe::fatal(status_for_error(error), "standard output: %s", qe::error_text(error));
    exit(status);
}

}  // namespace

int main(int argc, char **argv) {
    take_program_name(argc, argv);
    requested_sequence = sequence_named(program_name);
    const bool named_request = requested_sequence != sequence_request::none;
    const char *terminal_type = getenv("TERM");
    bool one_request = true;

    int option;
    while ((option = getopt(argc, argv, "ST:V")) != -1) {
        switch (option) {
            case 'S':
                one_request = false;
                break;
            case 'T':
                ti::use_environment(false);
                terminal_type = optarg;
                break;
            case 'V':
                puts(ti::library_version());
                finish(0);
            default:
                print_usage();
        }
    }

    // Started as init or reset, the program's name is the request; anything
    // after it is ignored, as those requests take no parameters.
    const int first = optind;
    const char *const *request = argv + first;
    int count = argc > first ? argc - first : 0;
    if (named_request) {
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
    int setup_status = 0;
    if (ti::setup_terminal(terminal_type, 1, &setup_status) != 0 && setup_status <= 0) {
        const char *corrupt = ti::refused_description();
        if (corrupt != nullptr) {
            qe::fatal(3, "terminal description \"%s\" is corrupt", qe::visible_string(corrupt).c_str());
        }
        qe::fatal(3, "unknown terminal \"%s\"", terminal_type);
    }
    // A failure with a positive status goes on, but only with a description.
    if (!ti::terminal_loaded()) qe::fatal(3, "unknown terminal \"%s\"", terminal_type);

    if (one_request) {
        if (count > 0 || named_request) finish(run_request(count, request));
        print_usage();
    }
    finish(run_script());
}

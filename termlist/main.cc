// termlist: lists the entries of compiled terminfo databases, reports the
// use relations of a terminfo source file (-u, -U), or shows where entries
// come from: the search list (-l) and the files of a terminal name (-w).
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "library/db_locations.h"
#include "text/diagnostics.h"
#include "db_walk.h"
#include "library/help_request.h"
#include "name_check.h"
#include "text/names_and_paths.h"
#include "options.h"
#include "text/output_status.h"
#include "text/program_name.h"
#include "search_list.h"
#include "source/source_reader.h"
#include "library/terminfo.h"
#include "use_report.h"
#include "text/visible_text.h"
#include "where_from.h"

const char *program_name = "termlist";

namespace {

// The forms of the command line, each after the program's name; the lines
// after the first stand under it.
const char *const USAGE_FORMS[] = {
    "[-ahv] [-0...9] [directory...]",
    "[-v] [-0...9] -u file | -U file",
    "-l [directory...]",
    "[-l] -w name...",
    "-c [name...]",
    "-V",
};

void write_usage(FILE *out) {
    const std::string name = qe::visible_string(program_name);
    bool first = true;
    for (const char *form : USAGE_FORMS) {
        fprintf(out, "%s %s %s\n", first ? "usage:" : "      ", name.c_str(), form);
        first = false;
    }
}

const char *const HELP_TEXT =
    "\n"
    "List the entries of compiled terminfo databases, one line per entry: its\n"
    "primary name, a tab and its description. Or report the use= relations\n"
    "of a terminfo source file, or show the database search list.\n"
    "\n"
    "Without operands the first location of the search list that holds an\n"
    "entry is listed; directories given as operands replace the search list.\n"
    "\n"
    "  -a        list every usable location of the search list\n"
    "  -h        print a header (#, #DIRECTORY:, #) before each directory\n"
    "  -l        print the search list in order (or the operand directories),\n"
    "            each location with whether it exists and how many entries\n"
    "            it holds\n"
    "  -w        the operands are terminal names: print for each the file\n"
    "            the programs load, the files before it that they pass\n"
    "            over, then every later file of the same name that it\n"
    "            shadows (after the search list, with -l)\n"
    "  -c        check the names today's emulators and multiplexers set\n"
    "            (xterm-256color, xterm-kitty, foot, tmux-256color, linux,\n"
    "            vt100 ...; or the operand names): for each the file that\n"
    "            wins or that it is missing, and for a private copy\n"
    "            (TERMINFO, ~/.terminfo) whether it differs from the entry\n"
    "            it shadows\n"
    "  -u file   report what each entry of the source file uses\n"
    "  -U file   report what uses each entry of the source file\n"
    "  -v        set the diagnostic level of the source reader to 1\n"
    "  -0 ... -9 digits build the diagnostic level as a decimal number\n"
    "            (-12 and -1 -2 give 12)\n"
    "  -V        print the terminfo library's version and exit\n"
    "  --help    print this help and exit\n"
    "  --version print the suite's and the terminfo library's versions\n"
    "\n"
    "The search list: $TERMINFO, $HOME/.terminfo, the elements of\n"
    "$TERMINFO_DIRS, then the system's locations.\n"
    "Exit status: 0 on success, also for an empty listing; 1 for a usage\n"
    "error, a directory that does not exist or cannot be opened, an entry\n"
    "file or source file that cannot be read, a source file with errors,\n"
    "a name of -w that no file bears, or output that cannot be written.\n";

int print_usage() {
    write_usage(stderr);
    return 1;
}

void print_help() {
    write_usage(stdout);
    fputs(HELP_TEXT, stdout);
}

// A name that stat finds nothing under: no such file, or a path through
// something that is no directory. A name we may not look at is not missing.
bool names_nothing(const char *path) {
    struct stat info;
    return stat(path, &info) != 0 && (errno == ENOENT || errno == ENOTDIR);
}

void report_missing_directory(const char *dir) {
    qe::flush_stdout();
    qe::warn("can't open terminfo directory %s", qe::visible_string(dir).c_str());
}

// Status 1 also when the reader reported errors: it dropped entries, so the
// report is not the whole of the file.
int run_use_report(const termlist::settings &settings) {
    switch (termlist::write_use_report(settings.source_file, settings.report_uses, stdout)) {
        case termlist::report_outcome::done: return 0;
        case termlist::report_outcome::source_errors: return 1;
        case termlist::report_outcome::cannot_open: break;
    }
    const int error = errno;
    qe::flush_stdout();
    qe::warn("can't open %s: %s", qe::visible_string(settings.source_file).c_str(),
             qe::error_text(error));
    return 1;
}

int run_listing(const termlist::settings &settings, int argc, char **argv) {
    std::vector<std::string> searched;
    std::vector<const char *> dirs;
    const char *missing = nullptr;  // the first operand that names nothing
    if (settings.first_operand < argc) {
        // Every operand is looked at before the walk, which changes
        // directory, so that relative names resolve from here. The walk
        // stops before an operand that names nothing, as before one that
        // cannot be opened.
        for (int i = settings.first_operand; i < argc && missing == nullptr; ++i) {
            if (names_nothing(argv[i]))
                missing = argv[i];
            else
                dirs.push_back(argv[i]);
        }
    } else {
        searched = termlist::searched_directories(settings.all_locations);
        for (const std::string &dir : searched) dirs.push_back(dir.c_str());
    }
    const int walked = termlist::walk_terminfo_dirs(static_cast<int>(dirs.size()), dirs.data(),
                                                    settings.headers, termlist::print_entry_line);
    int status = walked == termlist::WALK_DONE ? 0 : 1;
    if (walked != termlist::WALK_STOPPED && missing != nullptr) {
        report_missing_directory(missing);
        status = 1;
    }
    qe::_qe_last_db();
    return status;
}

// -w: where each name comes from; with -l, the search list first.
int run_where_from(const termlist::settings &settings, int argc, char **argv) {
    if (settings.first_operand == argc) {
        qe::warn("-w needs a terminal name");
        return print_usage();
    }
    if (settings.search_list)
        termlist::write_search_list(stdout, termlist::search_list_locations());
    int status = 0;
    for (int i = settings.first_operand; i < argc; ++i) {
        if (!termlist::write_where_from(stdout, argv[i])) status = 1;
    }
    qe::_qe_last_db();
    return status;
}

// -c: the names of the table, or the operands in their place.
int run_name_check(const termlist::settings &settings, int argc, char **argv) {
    std::vector<termlist::checked_name> names;
    if (settings.first_operand < argc) {
        for (int i = settings.first_operand; i < argc; ++i) names.push_back({argv[i], nullptr});
    } else {
        names.assign(termlist::CHECKED_NAMES,
                     termlist::CHECKED_NAMES + termlist::CHECKED_NAME_COUNT);
    }
    termlist::write_name_checks(stdout, names);
    return 0;
}

// -l: the search list, or the operands in its place, with what each holds.
int run_search_list(int argc, char **argv, int first_operand) {
    std::vector<std::string> locations;
    if (first_operand < argc)
        locations.assign(argv + first_operand, argv + argc);
    else
        locations = termlist::search_list_locations();
    termlist::write_search_list(stdout, locations);
    qe::_qe_last_db();
    return 0;
}

// The run's status once the listing or report has reached standard output:
// a failed write (a full disk, a closed stream) is a fatal error, status 1.
int finish(int status) {
    qe::finish_standard_output(nullptr);
    return status;
}

}  // namespace

int main(int argc, char **argv) {
    take_program_name(argc, argv);
    switch (qe::find_help_request(argc, argv)) {
        case qe::help_request::HELP: print_help(); return finish(0);
        case qe::help_request::VERSION: qe::write_version(stdout); return finish(0);
        case qe::help_request::NONE: break;
    }

    termlist::settings settings;
    switch (termlist::parse_command_line(argc, argv, &settings)) {
        case termlist::parse_outcome::version: qe::write_library_version(stdout); return finish(0);
        case termlist::parse_outcome::usage_error: return print_usage();
        case termlist::parse_outcome::exclusive:
            qe::warn("-u and -U cannot be combined with -l or -w");
            return print_usage();
        case termlist::parse_outcome::run: break;
    }
    qe::_qe_tracing = termlist::tracing_with_level(qe::_qe_tracing, settings.verbosity_level);

    if (settings.source_file != nullptr) return finish(run_use_report(settings));
    if (settings.check_names) return finish(run_name_check(settings, argc, argv));
    if (settings.where_from) return finish(run_where_from(settings, argc, argv));
    if (settings.search_list) return finish(run_search_list(argc, argv, settings.first_operand));
    return finish(run_listing(settings, argc, argv));
}

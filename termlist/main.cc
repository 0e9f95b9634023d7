// termlist: lists the entries of compiled terminfo databases, or reports
// the use relations of a terminfo source file (-u, -U).
#include <cstdio>
#include <string>
#include <vector>

#include "db_locations.h"
#include "diagnostics.h"
#include "db_walk.h"
#include "helpers.h"
#include "options.h"
#include "output_status.h"
#include "program_name.h"
#include "search_list.h"
#include "source_reader.h"
#include "terminfo.h"
#include "use_report.h"

const char *program_name = "termlist";

namespace {

int print_usage() {
    fprintf(stderr, "usage: %s [-ahuUV] [-v n] [file...]\n", program_name);
    return 1;
}

// Status 1 also when the reader reported errors: it dropped entries, so the
// report is not the whole of the file.
int run_use_report(const termlist::settings &settings) {
    switch (termlist::write_use_report(settings.source_file, settings.report_uses, stdout)) {
        case termlist::report_outcome::done: return 0;
        case termlist::report_outcome::source_errors: return 1;
        case termlist::report_outcome::cannot_open: break;
    }
    qe::flush_stdout();
    qe::warn("can't open %s", settings.source_file);
    return 1;
}

int run_listing(const termlist::settings &settings, int argc, char **argv) {
    std::vector<std::string> searched;
    std::vector<const char *> dirs;
    if (settings.first_operand < argc) {
        dirs.assign(argv + settings.first_operand, argv + argc);
    } else {
        searched = termlist::searched_directories(settings.all_locations);
        for (const std::string &dir : searched) dirs.push_back(dir.c_str());
    }
    int status = termlist::walk_terminfo_dirs(static_cast<int>(dirs.size()), dirs.data(),
                                              settings.headers, termlist::print_entry_line);
    qe::_qe_last_db();
    return status;
}

// The run's status once the listing or report has reached standard output:
// a failed write (a full disk, a closed stream) is a fatal error, status 1.
int finish(int status) {
    const int error = qe::finish_stdout();
    if (error != 0) qe::fatal(1, "standard output: %s", qe::error_text(error));
    return status;
}

}  // namespace

int main(int argc, char **argv) {
    take_program_name(argc, argv);

    termlist::settings settings;
    switch (termlist::parse_command_line(argc, argv, &settings)) {
        case termlist::parse_outcome::version:
            printf("%s\n", ti::library_version());
            return finish(0);
        case termlist::parse_outcome::usage_error: return print_usage();
        case termlist::parse_outcome::run: break;
    }
    qe::_qe_tracing = termlist::tracing_with_level(qe::_qe_tracing, settings.verbosity_level);

    if (settings.source_file != nullptr) return finish(run_use_report(settings));
    return finish(run_listing(settings, argc, argv));
}

/*
 * Prints termlist's location reports to the stream the caller passes in. The search-list report
 * takes the census of one location and prints its line before it goes on to the next. The name
 * report first judges the files found for the name, then prints the one that loads and the rest
 * around it. Paths and names are written in visible form, and flush_stdout is called before each
 * warning.
 */
#include "where_from.h"

#include "library/preload_check.h"
#include "text/counted.h"
#include "text/diagnostics.h"
#include "text/output_status.h"
#include "text/visible_text.h"

namespace termlist {

namespace {

// Why the programs pass over a file, or "" for one they load.
const char *file_note(qe::file_verdict verdict) {
    switch (verdict) {
        case qe::file_verdict::sound: return "";
        case qe::file_verdict::malformed: return " (malformed: refused)";
        case qe::file_verdict::not_regular: return " (not a regular file: refused)";
        case qe::file_verdict::cannot_open: break;
    }
    return " (cannot be read)";
}

}  // namespace

void write_file_line(FILE *out, const char *lead, const qe::judged_file &file) {
    fputs(lead, out);
    qe::write_visible(out, file.path.c_str());
    fputs(file_note(file.verdict), out);
    putc('\n', out);
}

void write_location_line(FILE *out, const char *location, const location_census &census) {
    qe::write_visible(out, location);
    putc('\t', out);
    switch (census.kind) {
        case location_kind::MISSING: fputs("missing\n", out); return;
        case location_kind::NOT_DIRECTORY: fputs("not a directory\n", out); return;
        case location_kind::UNREADABLE: fputs("cannot be read\n", out); return;
        // Falls out to the counts below; the other kinds have already written their whole line,
        // newline included.
        case location_kind::DATABASE: break;
    }
    fprintf(out, "%zu %s", census.entries, qe::plural(census.entries, "entry", "entries"));
    if (census.unreadable_files != 0) {
        fprintf(out, ", %zu %s", census.unreadable_files,
                qe::plural(census.unreadable_files, "unreadable file", "unreadable files"));
    }
    putc('\n', out);
}

void write_search_list(FILE *out, const std::vector<std::string> &locations) {
    for (const std::string &location : locations) {
        write_location_line(out, location.c_str(), take_census(location.c_str()));
    }
}

bool write_where_from(FILE *out, const char *name) {
    // The search of the programs' own load: a name the library refuses
    // outright (one holding "/") finds nothing.
    const std::vector<qe::judged_file> files = qe::judge_description_files(name);
    // An index below files.size() is the file that loads; the tests below take anything else to
    // mean that none does.
    const size_t loaded = qe::first_sound_file(files);
    if (files.empty()) {
        qe::flush_stdout();
        qe::warn("no terminfo file for %s", qe::visible_string(name).c_str());
        return false;
    }
    qe::write_visible(out, name);
    if (loaded < files.size()) {
        write_file_line(out, ": ", files[loaded]);
    } else {
        fputs(": no file loads\n", out);
    }
    // With a malformed, a sound and another sound file, loaded is 1: file 1 is on the name's line,
    // file 0 is passed over and file 2 is shadowed. When none loads, k < loaded holds for each
    // file, so all are passed over.
    for (size_t k = 0; k < files.size(); ++k) {
        if (k != loaded)
            write_file_line(out, k < loaded ? "    passes over " : "    shadows ", files[k]);
    }
    if (loaded < files.size()) return true;
    qe::flush_stdout();
    qe::warn("no usable terminfo file for %s", qe::visible_string(name).c_str());
    return false;
}

}  // namespace termlist

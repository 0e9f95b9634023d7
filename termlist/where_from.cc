#include "where_from.h"

#include <sys/stat.h>

#include <cstring>

#include "library/db_locations.h"
#include "text/counted.h"
#include "text/diagnostics.h"
#include "entry/entry_reader.h"
#include "text/output_status.h"
#include "text/visible_text.h"

namespace termlist {

namespace {

// Why our reader does not take the file as an entry, or "" when it does.
const char *file_note(const std::string &path) {
    qe::termtype record;
    const int read = qe::read_entry_file_names(path.c_str(), &record);
    if (read > 0) return "";
    if (read == qe::ENTRY_MALFORMED) return " (malformed: refused)";
    struct stat info;
    if (stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode))
        return " (not a regular file: refused)";
    return " (cannot be read)";
}

void write_file_line(FILE *out, const char *lead, const std::string &path) {
    fputs(lead, out);
    qe::write_visible(out, path.c_str());
    fputs(file_note(path), out);
    putc('\n', out);
}

}  // namespace

void write_location_line(FILE *out, const char *location, const location_census &census) {
    qe::write_visible(out, location);
    putc('\t', out);
    switch (census.kind) {
        case location_kind::MISSING: fputs("missing\n", out); return;
        case location_kind::NOT_DIRECTORY: fputs("not a directory\n", out); return;
        case location_kind::UNREADABLE: fputs("cannot be read\n", out); return;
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
    // A name with a "/" would lead out of the database: no terminal bears one.
    const qe::entry_search search =
        strchr(name, '/') != nullptr ? qe::entry_search{} : qe::find_entry_file(name, true);
    if (search.found.empty()) {
        qe::flush_stdout();
        qe::warn("no terminfo file for %s", qe::visible_string(name).c_str());
        return false;
    }
    qe::write_visible(out, name);
    write_file_line(out, ": ", search.found);
    for (const std::string &path : search.shadowed) write_file_line(out, "    shadows ", path);
    return true;
}

}  // namespace termlist

#include "where_from.h"

#include "visible_text.h"

namespace termlist {

namespace {

const char *plural(size_t count, const char *one, const char *many) { return count == 1 ? one : many; }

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
    fprintf(out, "%zu %s", census.entries, plural(census.entries, "entry", "entries"));
    if (census.unreadable_files != 0) {
        fprintf(out, ", %zu %s", census.unreadable_files,
                plural(census.unreadable_files, "unreadable file", "unreadable files"));
    }
    putc('\n', out);
}

void write_search_list(FILE *out, const std::vector<std::string> &locations) {
    for (const std::string &location : locations) {
        write_location_line(out, location.c_str(), take_census(location.c_str()));
    }
}

}  // namespace termlist

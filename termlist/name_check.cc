/*
 * Finds, for each terminal name, the description file that wins the search, lists the refused
 * files met before it, and compares a private winner with a file it shadows. write_name_checks has
 * each name's files judged and passes them to write_name_check, where a lower index means an
 * earlier place in the search. is_private_file depends on the TERMINFO and HOME of the moment, so
 * the environment must stay as it was when the files were judged.
 */
#include "name_check.h"

#include <cstdlib>

#include "entry/entry_reader.h"
#include "entry_difference.h"
#include "library/db_locations.h"
#include "text/visible_text.h"
#include "where_from.h"

namespace termlist {

// clang-format off
const checked_name CHECKED_NAMES[] = {
    {"xterm-256color",  "set by xterm and most emulators"},
    {"xterm-direct",    "set for xterm's direct colour"},
    {"xterm-kitty",     "set by kitty"},
    {"kitty",           "a fallback for xterm-kitty"},
    {"xterm-ghostty",   "set by Ghostty"},
    {"ghostty",         "a fallback for xterm-ghostty"},
    {"alacritty",       "set by Alacritty"},
    {"foot",            "set by foot"},
    {"wezterm",         "set by WezTerm"},
    {"contour",         "set by Contour"},
    {"tmux-256color",   "set by tmux"},
    {"screen-256color", "set by screen and older tmux"},
    {"screen",          "set by screen; a fallback for tmux-256color"},
    {"linux",           "set by the Linux console"},
    {"vt100",           "set on serial lines; a common fallback"},
    {"vt220",           "set on serial lines"},
};
// clang-format on
const size_t CHECKED_NAME_COUNT = sizeof CHECKED_NAMES / sizeof CHECKED_NAMES[0];

namespace {

// The record of a file the search met, or of TERMINFO's own entry.
bool read_record(const std::string &path, qe::termtype *record) {
    // The label stands where a path would when TERMINFO holds the entry itself, so there is no
    // file to open and the bytes come from the variable.
    if (path == qe::ENCODED_ENTRY_LABEL) {
        std::string bytes;
        return qe::encoded_entry(bytes) &&
               qe::read_entry_bytes(reinterpret_cast<const unsigned char *>(bytes.data()),
                                    bytes.size(), record) > 0;
    }
    return qe::read_entry_file(path.c_str(), record) > 0;
}

// The second line for a private file that wins over `other`.
void write_comparison(FILE *out, const std::string &winner, const std::string &other) {
    qe::termtype mine;
    qe::termtype theirs;
    // Both records are read afresh here, so a file judged sound earlier can still fail. If the
    // winner fails, the other is not read, and neither record is used.
    if (!read_record(winner, &mine) || !read_record(other, &theirs)) {
        fputs("    cannot compare with ", out);
    } else {
        const std::vector<std::string> differs = differing_capabilities(mine, theirs);
        if (differs.empty()) {
            fputs("    the same as ", out);
        } else {
            fputs("    differs from ", out);
            // Here the path stands mid-line, so this branch finishes the line itself; the other
            // two share the ending below.
            qe::write_visible(out, other.c_str());
            fputs(" in ", out);
            qe::write_visible(out, difference_text(differs, SHOWN_DIFFERENCES).c_str());
            putc('\n', out);
            return;
        }
    }
    qe::write_visible(out, other.c_str());
    putc('\n', out);
}

}  // namespace

bool is_private_file(const std::string &path, const char *name) {
    const char *terminfo = getenv("TERMINFO");
    // An empty TERMINFO counts as unset, and then the label is not private either.
    if (terminfo != nullptr && terminfo[0] != '\0') {
        // The comparison is of text: another spelling of the same directory, or a link to it, does
        // not match.
        if (path == qe::ENCODED_ENTRY_LABEL || path == qe::entry_path(terminfo, name)) return true;
    }
    const char *home = getenv("HOME");
    return home != nullptr && path == qe::entry_path(std::string(home) + "/.terminfo", name);
}

void write_name_check(FILE *out, const char *name, const char *use,
                      const std::vector<qe::judged_file> &files) {
    // Equals files.size() when no file is sound. For an empty list that is 0, so the empty case
    // has to be handled first or a missing name would be reported as "no file loads".
    const size_t wins = qe::first_sound_file(files);
    qe::write_visible(out, name);
    if (files.empty()) {
        fputs(": missing", out);
        if (use != nullptr) fprintf(out, " (%s)", use);
        putc('\n', out);
        return;
    }
    if (wins == files.size()) {
        fputs(": no file loads\n", out);
        for (const qe::judged_file &file : files) write_file_line(out, "    passes over ", file);
        return;
    }
    const std::string &winner = files[wins].path;
    const bool mine = is_private_file(winner, name);
    fputs(": ", out);
    qe::write_visible(out, winner.c_str());
    fputs(mine ? " (private)\n" : "\n", out);
    // A file passed over on the way is a copy that the programs refuse.
    for (size_t k = 0; k < wins; ++k) write_file_line(out, "    passes over ", files[k]);
    if (!mine) return;
    for (size_t k = wins + 1; k < files.size(); ++k) {
        // Refused files and further private copies are skipped: with sound copies in TERMINFO,
        // HOME and a system database, the first is compared with the third. The return below keeps
        // it to one comparison.
        if (files[k].verdict != qe::file_verdict::sound || is_private_file(files[k].path, name))
            continue;
        write_comparison(out, winner, files[k].path);
        return;
    }
}

void write_name_checks(FILE *out, const std::vector<checked_name> &names) {
    for (const checked_name &checked : names) {
        write_name_check(out, checked.name, checked.use, qe::judge_description_files(checked.name));
    }
}

}  // namespace termlist

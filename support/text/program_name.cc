/*
 * Derives the name shown in messages from argv[0], and compares two names once a suffix is
 * discounted from their lengths.
 */
#include "text/program_name.h"

#include <cstring>

#include "text/char_tests.h"
#include "text/names_and_paths.h"
#include "text/visible_text.h"

void take_program_name(int argc, char *const *argv) {
    if (argc > 0 && argv[0] != nullptr)
        program_name = shown_name(qe::_qe_rootname(argv[0]), program_name);
}

const char *shown_name(const char *name, const char *fallback) {
    // A clean name comes back as the caller's own pointer, so it must outlive its use; only the
    // other case allocates.
    if (!qe::has_control_chars(name)) return name;
    char *shown = strdup(qe::visible_string(name).c_str());
    return shown != nullptr ? shown : fallback;
}

void drop_exe_suffix(const char *name, size_t &length) {
    static const char SUFFIX[] = ".exe";
    const size_t suffix_length = sizeof SUFFIX - 1;
    // A bare ".exe" has length 4 and stays whole.
    if (length <= suffix_length) return;
    const char *tail = name + length - suffix_length;
    for (size_t i = 0; i < suffix_length; ++i) {
        if (qe::to_lower_ascii(tail[i]) != SUFFIX[i]) return;
    }
    length -= suffix_length;
}

bool same_program_name(const char *name, const char *reference) {
    size_t name_length = strlen(name);
    size_t reference_length = strlen(reference);
    // Only the local lengths shrink: "reset.EXE" counts 5 of its 9 characters and equals "reset".
    drop_exe_suffix(name, name_length);
    drop_exe_suffix(reference, reference_length);
    return name_length == reference_length && strncmp(name, reference, name_length) == 0;
}

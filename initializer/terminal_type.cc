#include "terminal_type.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "text/char_tests.h"
#include "text/diagnostics.h"
#include "failure_exit.h"
#include "text/names_and_paths.h"
#include "initializer_state.h"
#include "port_mapping.h"
#include "library/terminfo.h"
#include "text/visible_text.h"
#include "type_families.h"
#include "asked_type.h"

extern char **environ;

namespace varn {

namespace {

const char TERMCAP_ENTRY[] = "TERMCAP=";
const char PROMPT[] = "Terminal type? ";

char answer_buffer[ANSWER_SIZE];

// Loads the description of `name`: true when it loaded; `error` is the
// library's error value otherwise.
bool load_type(const char *name, int &error) {
    error = 0;
    return ti::setup_terminal(name, STDERR_FILENO, &error) == 0;
}

// True when `answer` is a name whose description loads.
bool load_answer(const prompt_answer &answer, int &error) {
    error = 0;
    return answer.kind == answer_kind::name && load_type(answer.name, error);
}

// The family rules' fallbacks for `failed` (type_families.h), tried in
// order: true when one loaded, `chosen` then names it and the rule that
// chose it. `tried` collects the names that did not load.
bool load_family_fallback(const char *failed, std::string &chosen, std::string &tried) {
    for (const family_fallback &fallback : family_fallbacks(failed)) {
        int error = 0;
        if (load_type(fallback.name.c_str(), error)) {
            chosen = qe::visible_string(fallback.name.c_str()) + " (family rule " +
                     rule_text(FAMILY_RULES[fallback.rule]);
            if (fallback.replaces != failed)
                chosen += " for " + qe::visible_string(fallback.replaces.c_str());
            chosen += ")";
            return true;
        }
        tried += tried.empty() ? "" : ", ";
        tried += qe::visible_string(fallback.name.c_str());
    }
    return false;
}

// Tries the names of `list` in order; the word auto stands for the family
// rules' fallbacks for `failed` (null when the answer was no name). The
// first that loads is named in one warning together with `failure`, the
// type it stands in for; when none loads, the failure and the list are
// told, with what the rules tried, and the user will be asked.
bool load_fallback(const char *list, const char *failed, const std::string &failure) {
    std::string name;
    std::string chosen;
    std::string tried;
    bool rules_asked = false;
    for (const char *cursor = list; next_list_name(cursor, name);) {
        int error = 0;
        if (name == FAMILY_RULES_WORD) {
            if (rules_asked || failed == nullptr) continue;
            rules_asked = true;
            if (!load_family_fallback(failed, chosen, tried)) continue;
        } else if (load_type(name.c_str(), error)) {
            chosen = qe::visible_string(name.c_str());
        } else {
            continue;
        }
        qe::warn("%s; using the fallback %s", failure.c_str(), chosen.c_str());
        return true;
    }
    qe::warn("%s", failure.c_str());
    std::string rules;
    if (rules_asked && tried.empty())
        rules = "; no family rule for " + qe::visible_string(failed);
    else if (rules_asked)
        rules = "; the family rules tried " + tried;
    qe::warn("no fallback type loads: %s%s", qe::visible_string(list).c_str(), rules.c_str());
    return false;
}

}  // namespace

bool next_list_name(const char *&cursor, std::string &name) {
    while (*cursor == ',') ++cursor;
    if (*cursor == '\0') return false;
    const size_t length = strcspn(cursor, ",");
    name.assign(cursor, length);
    cursor += length;
    return true;
}

bool find_device_type(FILE *file, const char *device, char type[TTYTYPE_LINE_SIZE]) {
    char line[TTYTYPE_LINE_SIZE];
    while (fgets(line, static_cast<int>(TTYTYPE_LINE_SIZE - 1), file) != nullptr) {
        // White space becomes NUL, so each word ends where it stops.
        const size_t length = strlen(line);
        const char *terminal_word = nullptr;
        const char *device_word = nullptr;
        bool after_space = false;
        for (size_t i = 0; i < length; ++i) {
            if (qe::is_white_space(line[i])) {
                line[i] = '\0';
                after_space = true;
            } else if (terminal_word == nullptr) {
                terminal_word = line + i;
                after_space = false;
            } else if (device_word == nullptr && after_space) {
                device_word = line + i;
            }
        }
        if (device_word == nullptr || strcmp(device_word, device) != 0) continue;
        memcpy(type, terminal_word, strlen(terminal_word) + 1);
        return true;
    }
    return false;
}

bool read_terminal_type_file(const char *primary_path, const char *fallback_path,
                             const char *device_path, char type[TTYTYPE_LINE_SIZE]) {
    const char *device = qe::_qe_basename(device_path);
    FILE *file = fopen(primary_path, "r");
    if (file == nullptr) file = fopen(fallback_path, "r");
    if (file == nullptr) return false;
    const bool found = find_device_type(file, device, type);
    fclose(file);
    return found;
}

const char *lookup_ttytype() {
    const char *device_path = ttyname(STDERR_FILENO);
    if (device_path == nullptr) return "unknown";
    char type[TTYTYPE_LINE_SIZE];
    if (!read_terminal_type_file(TTYTYPE_PATH, TTYS_PATH, device_path, type)) return "unknown";
    char *copy = strdup(type);
    if (copy == nullptr) fail_with_errno("malloc");
    return copy;
}

void drop_termcap_entry(char **env) {
    for (char **entry = env; *entry != nullptr; ++entry) {
        if (strncmp(*entry, TERMCAP_ENTRY, sizeof TERMCAP_ENTRY - 1) != 0) continue;
        // The closing null pointer moves up with the rest.
        do {
            entry[0] = entry[1];
        } while (*entry++ != nullptr);
        return;
    }
}

void drop_termcap_env() {
    const char *value = getenv("TERMCAP");
    if (value == nullptr || qe::_qe_is_abs_path(value)) return;
    drop_termcap_entry(environ);
}

prompt_answer prompt_terminal_type(FILE *in, FILE *out, const char *default_type) {
    clearerr(in);  // a prompt after an earlier end of input reads again
    if (default_type != nullptr) {
        fprintf(out, "Terminal type? [%s] ", qe::visible_string(default_type).c_str());
    } else {
        fputs(PROMPT, out);
    }
    for (;;) {
        fflush(out);
        // The whole line is read, so that its rest is never taken for the
        // next answer; only what fits is kept.
        size_t length = 0;
        bool too_long = false;
        bool nul_byte = false;
        int c;
        while ((c = getc(in)) != EOF && c != '\n') {
            if (c == '\0') nul_byte = true;
            if (length < ANSWER_SIZE - 1) {
                answer_buffer[length++] = static_cast<char>(c);
            } else {
                too_long = true;
            }
        }
        answer_buffer[length] = '\0';
        const bool nothing_read = length == 0 && !too_long;
        if (c == EOF && (ferror(in) != 0 || nothing_read)) {
            if (default_type != nullptr) return {answer_kind::name, default_type};
            return {answer_kind::end_of_input, nullptr};
        }
        if (too_long) return {answer_kind::too_long, nullptr};
        if (nul_byte) return {answer_kind::nul_byte, nullptr};
        if (length > 0) return {answer_kind::name, answer_buffer};
        if (default_type != nullptr) return {answer_kind::name, default_type};
        fputs(PROMPT, out);
    }
}

prompt_answer ask_terminal_type(const char *default_type) {
    const prompt_answer answer = prompt_terminal_type(stdin, stderr, default_type);
    if (answer.kind != answer_kind::end_of_input) return answer;
    const int read_errno = errno;
    const bool read_failed = ferror(stdin) != 0;
    putc('\n', stderr);  // the message starts a line of its own, after the prompt
    if (read_failed) {
        errno = read_errno;
        fail_with_errno("no terminal type given: standard input");
    }
    fail_message("no terminal type given: end of input");
}

std::string load_failure_text(const prompt_answer &answer, int error, const char *refused,
                              const char *reason) {
    char limit[32];
    snprintf(limit, sizeof limit, "%zu", ANSWER_SIZE - 1);
    switch (answer.kind) {
        case answer_kind::too_long:
            return std::string("unknown terminal type (an answer longer than ") + limit + " bytes)";
        case answer_kind::nul_byte: return "unknown terminal type (an answer holding a NUL byte)";
        case answer_kind::end_of_input: return "no terminal type given";
        case answer_kind::name: break;
    }
    const std::string name = qe::visible_string(answer.name);
    if (error == 0 && refused != nullptr) {
        return "unknown terminal type " + name + " (description \"" + qe::visible_string(refused) +
               "\" is " + reason + ")";
    }
    if (error == 0) return "unknown terminal type " + name;
    return "can't initialize terminal type " + name + " (error " + std::to_string(error) + ")";
}

std::string select_terminal_type(const char *user_type) {
    const char *candidate = user_type;
    // With -t, a TERM that says nothing is asked of the terminal; the type
    // it gives is used as it is, never mapped.
    static std::string asked;
    const char *term = getenv("TERM");
    if (candidate == nullptr && state.ask_terminal && term_needs_asking(term) &&
        type_from_terminal(&asked)) {
        candidate = asked.c_str();
    }
    if (candidate == nullptr) {
        // An empty TERM is a type like any other, not an unset one.
        candidate = map_terminal_type(term != nullptr ? term : lookup_ttytype());
    }
    drop_termcap_env();
    prompt_answer answer{answer_kind::name, candidate};
    // An answer is used as typed: never mapped, never a prompt request.
    if (candidate[0] == '?') {
        answer = ask_terminal_type(candidate[1] != '\0' ? candidate + 1 : nullptr);
    }
    // The library's screen size: the window of the terminal on standard
    // error when it reports one (standard output may be a pipe to a shell),
    // the description's lines and cols otherwise.
    // The fallbacks stand in for the first type only; after them, the user
    // is asked as often as it takes.
    for (bool first = true;; first = false) {
        int error = 0;
        if (load_answer(answer, error)) return qe::_qe_first_name(ti::term_names());
        const std::string failure =
            load_failure_text(answer, error, ti::refused_description(), ti::refusal_reason());
        if (first && state.fallback_types != nullptr) {
            const char *failed = answer.kind == answer_kind::name ? answer.name : nullptr;
            if (load_fallback(state.fallback_types, failed, failure))
                return qe::_qe_first_name(ti::term_names());
        } else {
            qe::warn("%s", failure.c_str());
        }
        answer = ask_terminal_type(nullptr);
    }
}

}  // namespace varn

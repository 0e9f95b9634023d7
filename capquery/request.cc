/*
 * Looks up one request by name and turns the answer into output and an exit status. answer_request
 * classifies the name and, when parameters came with a string capability, expands it through the
 * parameter store; run_request then writes or sends according to the kind returned. Expanded text
 * is borrowed from the library, so it has to go out before another request is answered.
 */
#include "request.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "text/diagnostics.h"
#include "text/output_status.h"
#include "library/cap_value.h"
#include "library/padding.h"
#include "parameters.h"
#include "text/program_name.h"
#include "library/terminfo.h"
#include "text/visible_text.h"

namespace capquery {

namespace {

constexpr int MAX_EXIT_STATUS = 255;

// printf("%d\n", value) at a tenth of its cost: a script prints many.
void write_number(int value) {
    // Digits are filled in from the end, since division yields the lowest first. The longest
    // 32-bit value, -2147483648, takes 11 characters, 13 with the newline and NUL.
    char text[16];
    char *at = text + sizeof text;
    *--at = '\0';
    *--at = '\n';
    // Negating as unsigned keeps INT_MIN defined: its magnitude, 2147483648, does not fit in an
    // int.
    unsigned magnitude =
        value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
    // The body runs once even for 0, which must print as "0".
    do {
        *--at = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0) *--at = '-';
    fputs(at, stdout);
}

}  // namespace

sequence_request sequence_named(const char *name) {
    // Only a name that starts like one of the two can be it; the full
    // comparison is left for those.
    if (name[0] == 'i' && same_program_name(name, "init.exe")) return sequence_request::init;
    if (name[0] == 'r' && same_program_name(name, "reset.exe")) return sequence_request::reset;
    return sequence_request::none;
}

int status_for_error(int error) {
    // Error 2 gives 6; from 251 up the result stays at 255, so it cannot wrap round to a success
    // status.
    return 4 + error < MAX_EXIT_STATUS ? 4 + error : MAX_EXIT_STATUS;
}

int put_to_stdout(int c) { return putc(c, stdout); }

int send_string(const char *expanded) {
    if (expanded == nullptr) return 1;
    // Without a delay there is nothing for the library to carry out.
    if (!qe::has_padding(expanded)) {
        fputs(expanded, stdout);
        return 0;
    }
    if (ti::flag(ti::boolean_cap::no_pad_char)) {
        // The pause must come after the bytes before it have left.
        qe::flush_stdout();
        ti::put_to_terminal(expanded);
        return 0;
    }
    // The 1 is the number of lines affected, so a delay given per line is not multiplied.
    ti::put_string(expanded, 1, put_to_stdout);
    return 0;
}

request_answer answer_request(int count, const char *const *words) {
    const char *name = words[0];
    if (sequence_named(name) != sequence_request::none) return {answer_kind::sequence, 0, nullptr};
    if (name[0] == 'l' && strcmp(name, "longname") == 0) {
        return {answer_kind::long_name, 0, ti::long_name()};
    }

    const qe::cap_value value = qe::value_named(name);
    switch (value.kind) {
        case qe::value_kind::boolean: return {answer_kind::boolean, value.number, nullptr};
        case qe::value_kind::number: return {answer_kind::number, value.number, nullptr};
        case qe::value_kind::none: return {answer_kind::unknown, 0, nullptr};
        case qe::value_kind::string: break;
    }
    const char *str = value.string;
    // Tested before the count, so a missing string is absent with or without parameters and never
    // reaches the expansion.
    if (str == nullptr) return {answer_kind::absent, 0, nullptr};
    // Without parameters the string goes out as stored, % sequences and all.
    if (count == 1) return {answer_kind::string, 0, str};

    param_store store;
    build_param_store(count, words, store);
    intptr_t arguments[MAX_PARAMS];
    // For "cup 4 9" the values are 4 and 9, and a %i in the string makes them 5 and 10. String
    // parameters travel as addresses of the request's words, which must outlive the tparm call.
    expansion_arguments(name, str, store, arguments);
    const char *expanded = ti::tparm9(str, arguments);
    if (expanded == nullptr) return {answer_kind::refused, 0, nullptr};
    return {answer_kind::string, 0, expanded};
}

int run_request(int count, const char *const *words, int window_columns) {
    const char *name = words[0];
    const request_answer answer = answer_request(count, words);
    switch (answer.kind) {
        case answer_kind::sequence: {
            const int error = send_init_or_reset(sequence_named(name), window_columns);
            if (error != 0) qe::exit_failure(status_for_error(error));
            return 0;
        }
        case answer_kind::long_name: fputs(answer.text, stdout); return 0;
        // Inverted for the shell, where status 0 means true.
        case answer_kind::boolean: return answer.value != 0 ? 0 : 1;
        case answer_kind::number: write_number(answer.value); return 0;
        case answer_kind::string: return send_string(answer.text);
        case answer_kind::absent:
        case answer_kind::refused: return 1;
        case answer_kind::unknown: break;
    }
    // Only an unknown name gets here, and no return follows, so this call must end the process.
    qe::fatal(4, "unknown terminfo capability '%s'", qe::visible_string(name).c_str());
}

}  // namespace capquery

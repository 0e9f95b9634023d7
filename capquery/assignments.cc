/*
 * Turns capability requests into shell code on standard output that sets or unsets one variable
 * per answered request, for sh or fish. Each operand is parsed into a variable name and a request
 * split into words, the request is answered, and the answer becomes either a value to assign or a
 * reason and a status. A value is written quoted and without its delays; a reason is warned about
 * and the variable is unset. The functions share no state here: the request, the number buffer and
 * the answer live in the loop of run_assignments.
 */
#include "assignments.h"

#include <cstring>

#include "library/padding.h"
#include "text/char_tests.h"
#include "text/diagnostics.h"
#include "text/visible_text.h"

namespace capquery {

namespace {

bool is_name_start(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }

bool is_name_byte(char c) { return is_name_start(c) || qe::is_decimal_digit(c); }

// The name made from the words: see assignments.h.
void name_from_words(int count, char *const *words, char *name, size_t size) {
    // Needs at least one word, since the first is read before the loop. The words "cup", "5" and
    // "10" give cup_5_10, and a leading digit gets a '_' before it because a name cannot start
    // with one. Different requests can give the same name, as other bytes all become '_'.
    size_t at = 0;
    if (qe::is_decimal_digit(words[0][0])) name[at++] = '_';
    for (int i = 0; i < count; ++i) {
        if (i > 0 && at + 1 < size) name[at++] = '_';
        // The test on at + 1 keeps one byte free for the terminator, so a long name is cut short,
        // not refused.
        for (const char *p = words[i]; *p != '\0' && at + 1 < size; ++p)
            name[at++] = is_name_byte(*p) ? *p : '_';
    }
    name[at] = '\0';
}

// The bytes from `begin` to `end` in the form's quoting.
void write_quoted(FILE *out, shell_form form, const char *begin, const char *end) {
    // Nothing can be escaped inside sh's single quotes, so a quote closes the string, is written
    // as \' and opens it again: it's becomes 'it'\''s'.
    if (form == shell_form::sh) {
        putc('\'', out);
        for (const char *p = begin; p < end; ++p) {
            if (*p == '\'')
                fputs("'\\''", out);
            else
                putc(*p, out);
        }
        putc('\'', out);
        return;
    }
    // fish: a run of printable ASCII between single quotes, where only the
    // backslash and the quote need one; every other byte as \XHH.
    bool quoted = false;
    for (const char *p = begin; p < end; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        const bool plain = c >= 0x20 && c < 0x7f;
        // The quotes open and close only where plain and other bytes meet, because fish expands \X
        // outside quotes only. ESC [ 1 m comes out as \X1B'[1m'.
        if (plain != quoted) {
            putc('\'', out);
            quoted = plain;
        }
        if (!plain)
            fprintf(out, "\\X%02X", c);
        else if (c == '\\' || c == '\'')
            fprintf(out, "\\%c", c);
        else
            putc(c, out);
    }
    if (quoted) putc('\'', out);
    // Without this an empty range would write no word at all.
    if (begin == end) fputs("''", out);
}

}  // namespace

bool shell_form_named(const char *word, shell_form *form) {
    if (strcmp(word, "sh") == 0) {
        *form = shell_form::sh;
        return true;
    }
    if (strcmp(word, "fish") == 0) {
        *form = shell_form::fish;
        return true;
    }
    return false;
}

// Takes a length because the name may end at an '=' instead of a terminator.
bool is_variable_name(const char *name, size_t length) {
    if (length == 0 || !is_name_start(name[0])) return false;
    for (size_t i = 1; i < length; ++i) {
        if (!is_name_byte(name[i])) return false;
    }
    return true;
}

bool parse_assignment_operand(const char *operand, assignment_request *out, const char **problem) {
    // A capability name holds no '=' and no blank: an '=' in the first word
    // ends the variable's name.
    const char *request = operand;
    const char *equals = nullptr;
    // The search stops at the first blank, so an '=' in a later word stays part of the request.
    // "b=bold" gives variable b and request bold; "=bold" has an empty name and is refused.
    for (const char *p = operand; *p != '\0' && !qe::is_space_or_tab(*p); ++p) {
        if (*p == '=') {
            equals = p;
            break;
        }
    }
    if (equals != nullptr) {
        const size_t length = static_cast<size_t>(equals - operand);
        if (!is_variable_name(operand, length)) {
            *problem = "the name before '=' is no variable name";
            return false;
        }
        if (length >= sizeof out->variable) {
            *problem = "the variable's name is too long";
            return false;
        }
        memcpy(out->variable, operand, length);
        out->variable[length] = '\0';
        request = equals + 1;
    }
    const size_t length = strlen(request);
    if (length >= sizeof out->line) {
        *problem = "the request is too long";
        return false;
    }
    memcpy(out->line, request, length + 1);
    // The line is split in the request's own copy, so the operand stays whole for messages.
    out->count = split_script_line(out->line, out->words);
    if (out->count == 0) {
        *problem = "no request";
        return false;
    }
    if (equals == nullptr)
        name_from_words(out->count, out->words, out->variable, sizeof out->variable);
    return true;
}

void write_assignment(FILE *out, shell_form form, const char *name, const char *value) {
    if (form == shell_form::sh)
        fprintf(out, "%s=", name);
    else
        fprintf(out, "set -g %s ", name);
    // The value less its delays: a shell that prints it carries none out.
    const char *at = value;
    const char *delay;
    size_t length = 0;
    bool written = false;
    while ((delay = qe::find_padding(at, &length)) != nullptr) {
        // A delay at the very start, or right after another, leaves no text before it and writes
        // no empty piece. Pieces on both sides of a delay are quoted separately, and the shell
        // joins them into one word since no blank stands between.
        if (delay > at) {
            write_quoted(out, form, at, delay);
            written = true;
        }
        at = delay + length;
    }
    // A value that is empty or nothing but delays still gets one pair of quotes, so the variable
    // is set to the empty string.
    if (*at != '\0' || !written) write_quoted(out, form, at, at + strlen(at));
    putc('\n', out);
}

void write_unset(FILE *out, shell_form form, const char *name) {
    fprintf(out, form == shell_form::sh ? "unset %s\n" : "set -e %s\n", name);
}

// The result may point into the buffer or at the answer's text, so both must outlive its use. On
// nullptr, status and reason are both set: 4 for an unknown capability, 1 for the other kinds. A
// false boolean is a value, "0", not a failure.
const char *assigned_value(const request_answer &answer, char *buffer, size_t size, int *status,
                           const char **reason) {
    *status = 0;
    *reason = nullptr;
    switch (answer.kind) {
        case answer_kind::boolean: return answer.value != 0 ? "1" : "0";
        case answer_kind::number: snprintf(buffer, size, "%d", answer.value); return buffer;
        case answer_kind::string:
        case answer_kind::long_name: return answer.text;
        case answer_kind::absent: *reason = "the description has no such string"; break;
        case answer_kind::refused: *reason = "the string cannot be expanded"; break;
        case answer_kind::sequence: *reason = "init and reset are sent, not assigned"; break;
        case answer_kind::unknown:
            *reason = "unknown terminfo capability";
            *status = 4;
            return nullptr;
    }
    *status = 1;
    return nullptr;
}

int run_assignments(shell_form form, int count, const char *const *operands) {
    int status = 0;
    for (int i = 0; i < count; ++i) {
        assignment_request request;
        const char *problem = nullptr;
        if (!parse_assignment_operand(operands[i], &request, &problem)) continue;
        const request_answer answer = answer_request(request.count, request.words);
        char number[16];
        int own_status = 0;
        const char *reason = nullptr;
        const char *value = assigned_value(answer, number, sizeof number, &own_status, &reason);
        if (value != nullptr) {
            write_assignment(stdout, form, request.variable, value);
            continue;
        }
        qe::warn("'%s': %s (status %d); %s is unset", qe::visible_string(operands[i]).c_str(),
                 reason, own_status, request.variable);
        // Unsetting keeps a value the shell held before from passing for this request's answer.
        write_unset(stdout, form, request.variable);
        status = add_script_failure(status);
    }
    return status;
}

}  // namespace capquery

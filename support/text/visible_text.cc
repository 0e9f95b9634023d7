#include "text/visible_text.h"

#include "text/caret_form.h"

namespace qe {

namespace {

constexpr unsigned char C1_FIRST = 0x80;
constexpr unsigned char C1_LAST = 0x9F;
constexpr unsigned char UTF8_C1_LEAD = 0xC2;

bool is_continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// The length of the well-formed UTF-8 sequence of two or more bytes at `p`,
// or 0 when none starts there (overlong forms and surrogates are not well
// formed).
size_t utf8_sequence_length(const unsigned char *p) {
    unsigned char lead = p[0];
    size_t length;
    unsigned char second_low = 0x80, second_high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) second_low = 0xA0;
        if (lead == 0xED) second_high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) second_low = 0x90;
        if (lead == 0xF4) second_high = 0x8F;
    } else {
        return 0;
    }
    if (p[1] < second_low || p[1] > second_high) return 0;
    for (size_t i = 2; i < length; ++i) {
        if (!is_continuation(p[i])) return 0;
    }
    return length;
}

// One piece of the text: `length` bytes at the start, and the control they
// stand for (C0, DEL or C1), or -1 when they pass unchanged.
struct piece {
    size_t length;
    int control;
};

piece next_piece(const unsigned char *p) {
    if (is_caret_control(p[0])) return {1, p[0]};
    if (p[0] < C1_FIRST) return {1, -1};
    if (p[0] == UTF8_C1_LEAD && p[1] >= C1_FIRST && p[1] <= C1_LAST) return {2, p[1]};
    size_t sequence = utf8_sequence_length(p);
    if (sequence != 0) return {sequence, -1};
    if (p[0] <= C1_LAST) return {1, p[0]};
    return {1, -1};
}

// The visible form of a control: "^X", or "M-^X" for a C1 control.
size_t control_form(int control, char form[4]) {
    size_t length = 0;
    auto low = static_cast<unsigned char>(control & 0x7F);
    if (control >= C1_FIRST) {
        form[length++] = 'M';
        form[length++] = '-';
    }
    form[length++] = '^';
    form[length++] = caret_letter(low);
    return length;
}

template <typename Emit>
void for_each_visible(const char *text, Emit emit) {
    auto p = reinterpret_cast<const unsigned char *>(text);
    while (*p != 0) {
        piece next = next_piece(p);
        if (next.control < 0) {
            emit(reinterpret_cast<const char *>(p), next.length);
        } else {
            char form[4];
            emit(form, control_form(next.control, form));
        }
        p += next.length;
    }
}

}  // namespace

bool has_control_chars(const char *text) {
    for (auto p = reinterpret_cast<const unsigned char *>(text); *p != 0;) {
        piece next = next_piece(p);
        if (next.control >= 0) return true;
        p += next.length;
    }
    return false;
}

void write_visible(FILE *out, const char *text) {
    if (!has_control_chars(text)) {
        fputs(text, out);
        return;
    }
    for_each_visible(text,
                     [out](const char *bytes, size_t length) { fwrite(bytes, 1, length, out); });
}

std::string visible_string(const char *text) {
    std::string shown;
    for_each_visible(text,
                     [&shown](const char *bytes, size_t length) { shown.append(bytes, length); });
    return shown;
}

size_t visible_length(const char *text) {
    size_t length = 0;
    for_each_visible(text, [&length](const char *, size_t size) { length += size; });
    return length;
}

}  // namespace qe

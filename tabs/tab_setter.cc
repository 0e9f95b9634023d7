#include "tab_setter.h"

#include "library/terminfo.h"

namespace tabs {

namespace {

// The marks of the ten-column blocks, in the order the scale uses them: the
// digits 1 to 9 (columns 10 to 90), then "A" to "~" (columns 100 to 710).
// Every one is printable ASCII, and none is "-", "+" or "*".
constexpr int MARK_COUNT = 9 + ('~' - 'A' + 1);

}  // namespace

char block_mark(int block) {
    // Past column 710 the marks start over with "1": a mark never becomes a
    // control character, however wide the screen.
    const int k = (block - 1) % MARK_COUNT + 1;
    return static_cast<char>(k < 10 ? '0' + k : 'A' + k - 10);
}

int put_to_stdout(int c) { return putc(c, stdout); }

void set_stops(const int *stops, int screen_width, const char *set_tab, int (*put)(int)) {
    put('\r');
    int column = 1;
    for (const int *stop = stops; *stop > 0; ++stop) {
        const int target = *stop < screen_width ? *stop : screen_width;
        for (; column < target; ++column) put(' ');
        if (*stop > screen_width) break;
        // Strings that take no parameter come back unchanged; one that takes
        // it as a string gets the column as text.
        const char *expanded = ti::tparm_numbers(set_tab, *stop);
        if (expanded != nullptr) ti::put_string(expanded, 1, put);
    }
    put('\n');
}

void show_list_line(FILE *out, const char *list_text) {
    // Whatever went to standard error before stays ahead of the ruler.
    fflush(stderr);
    fprintf(out, "tabs %s\n", list_text);
}

void show_ruler(FILE *out, const char *list_text, const int *stops, int screen_width) {
    show_list_line(out, list_text);

    // A scale of ten-column blocks: "+" at every column ending in 5, the
    // block's mark (block_mark) at every column ending in 0.
    for (int block = 0; block < screen_width; block += 10) {
        const char piece[10] = {'-', '-', '-', '-', '+',
                                '-', '-', '-', '-', block_mark(block / 10 + 1)};
        const int room = screen_width - block;
        fwrite(piece, 1, static_cast<size_t>(room < 10 ? room : 10), out);
    }
    putc('\n', out);

    const int *next = stops;
    for (int column = 1; column <= screen_width; ++column) {
        while (*next > 0 && *next < column) ++next;
        putc(*next == column ? '*' : '-', out);
    }
    putc('\n', out);

    const int *stop = stops;
    for (; *stop >= 1 && *stop <= screen_width; ++stop) fputs(*stop == 1 ? "*" : "\t*", out);
    if (*stop <= 0) fputs("\t+", out);
    putc('\n', out);
}

}  // namespace tabs

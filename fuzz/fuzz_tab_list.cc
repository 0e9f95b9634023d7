// Fuzz target: the tab list of tabs: the command line, the squeeze and join
// of operands, the checks, the stop list, and the walk and ruler built from
// it.
//
// Input: argument words separated by NUL bytes. Besides memory safety the
// target checks what the output steps rely on: a list that passes the
// checks holds only digits, commas and pluses; a built stop list rises
// strictly until the first stop at INT_MAX (numbers saturate there) and
// ends within its capacity; the joined operands keep their length and room;
// the walk sends one set_tab per stop inside the screen and never more
// blanks than the screen is wide; the ruler's scale and stop lines are
// exactly as wide as the screen, and the scale is printable ASCII.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <climits>
#include <string>
#include <vector>

#include "command_line.h"
#include "fuzz_words.h"
#include "tab_list.h"
#include "tab_setter.h"

using namespace tabs;

namespace {

std::string sent;

int capture(int c) {
    sent.push_back(static_cast<char>(c));
    return c;
}

void check_stops(const char *list_text, int width) {
    stop_list_result built = build_stop_list(list_text, width);
    if (built.status != stop_list_status::built) {
        if (built.stops != nullptr) abort();
        return;
    }
    const size_t capacity = strlen(list_text) + static_cast<size_t>(width) + 1;
    size_t count = 0;
    while (built.stops[count] > 0) {
        if (count > 0 && built.stops[count - 1] != INT_MAX &&
            built.stops[count] <= built.stops[count - 1])
            abort();
        if (++count > capacity) abort();
    }

    int inside = 0;
    for (size_t i = 0; i < count && built.stops[i] <= width; ++i) ++inside;
    sent.clear();
    set_stops(built.stops, width, "H", capture);
    int tabs = 0, blanks = 0;
    for (char c : sent) {
        tabs += c == 'H';
        blanks += c == ' ';
    }
    if (sent.front() != '\r' || sent.back() != '\n' || tabs != inside || blanks > width - 1)
        abort();

    char *text = nullptr;
    size_t length = 0;
    FILE *out = open_memstream(&text, &length);
    if (out != nullptr) {
        show_ruler(out, list_text, built.stops, width);
        fclose(out);
        std::string ruler(text, length);
        free(text);
        size_t first = ruler.find('\n');
        size_t second = ruler.find('\n', first + 1);
        size_t third = ruler.find('\n', second + 1);
        if (third == std::string::npos || second - first - 1 != static_cast<size_t>(width) ||
            third - second - 1 != static_cast<size_t>(width)) {
            abort();
        }
        for (size_t i = first + 1; i < second; ++i) {
            if (ruler[i] < ' ' || ruler[i] > '~') abort();
        }
    }
    free(built.stops);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::vector<std::string> words = fuzzing::split_words(data, size);
    std::vector<char *> argv = fuzzing::argument_vector("tabs", words);
    command_line parsed;
    parsed.term_type = "ansi+tabs";
    parse_status status =
        parse_command_line(static_cast<int>(argv.size() - 1), argv.data(), &parsed);
    if (status == parse_status::ok) {
        list_check_result check = check_list_syntax(parsed.list_text);
        FILE *sink = fopen("/dev/null", "w");
        if (sink != nullptr) {
            report_list_error(sink, "tabs", parsed.list_text, check);
            fclose(sink);
        }
        if (check.status == list_check::ok) {
            for (const char *p = parsed.list_text; *p != '\0'; ++p) {
                if ((*p < '0' || *p > '9') && *p != ',' && *p != '+') abort();
            }
            for (int width : {1, 80, 1000}) check_stops(parsed.list_text, width);
        }
    }
    release_operands(&parsed);

    // The squeeze and join on their own, over each word.
    joined_operands joined;
    for (std::string word : words) {
        squeeze_operand(word.data());
        const size_t squeezed = strlen(word.c_str());
        if (squeezed > word.size()) abort();
        if (squeezed == 0) continue;
        if (!append_operand(&joined, word.c_str())) break;
        if (strlen(joined.text) != joined.length || joined.length >= joined.capacity) abort();
    }
    release_joined(&joined);
    return 0;
}

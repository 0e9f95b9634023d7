// Fuzz target: a compiled description, hostile or not, through the programs'
// real request paths in-process.
//
// Input: a mode byte, then either the bytes of an entry file (even mode) or
// NUL-separated capability strings that our writer compiles into an entry
// (odd mode: cols from the mode byte, then hts, tbc, rs1, rs2, cup, cuf,
// setaf, pfkey, smglr, sgr in turn). The file is written to a temporary
// TERMINFO directory and loaded through ti::setup_terminal, the programs'
// own load: the file found as the library finds it, read once, checked, and
// its bytes handed to the library through a private directory, with TERMINFO
// and HOME put back after (a load that leaves them changed aborts). Then: capquery answers a
// fixed list of requests (numbers, flags, strings with and without
// parameters, through the tparm guard), tabs sets stops every eight columns,
// and varn programs the tab stops and sends its reset strings, into a pipe
// that nothing reads (writes that do not fit fail, as on a stalled line).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "entry_writer.h"
#include "init_strings.h"
#include "modes_off.h"
#include "library/padding.h"
#include "initializer_state.h"
#include "request.h"
#include "tab_setter.h"
#include "library/terminfo.h"
#include "entry/termtype.h"

namespace {

std::string *database = nullptr;
FILE *pipe_stream = nullptr;
int pipe_reader = -1;

int put_to_pipe(int c) { return putc(c, pipe_stream); }

void set_up() {
    char pattern[] = "/tmp/qe-fuzz-description-XXXXXX";
    const char *dir = mkdtemp(pattern);
    if (dir == nullptr) abort();
    database = new std::string(dir);
    mkdir((*database + "/f").c_str(), 0700);
    setenv("TERMINFO", dir, 1);
    unsetenv("TERMINFO_DIRS");
    setenv("HOME", dir, 1);
    int fds[2];
    if (pipe(fds) != 0) abort();
    fcntl(fds[0], F_SETFL, O_NONBLOCK);
    fcntl(fds[1], F_SETFL, O_NONBLOCK);
    pipe_reader = fds[0];
    pipe_stream = fdopen(fds[1], "w");
    if (pipe_stream == nullptr) abort();
    setvbuf(pipe_stream, nullptr, _IONBF, 0);
    // No delay is carried out: each is left out as one past the budget is,
    // so an input full of them tries that path instead of sleeping.
    qe::set_delay_limits({0, 0, 0});
}

// Index in the library's string table of each string the odd mode sets.
const int STRING_SLOTS[] = {132, 4, 122, 123, 10, 112, 359, 82, 368, 131};

std::string entry_from_strings(const uint8_t *data, size_t size, int columns) {
    qe::termtype record = qe::empty_termtype();
    record.names = "fz|fuzzed description";
    record.numbers[0] = columns;
    record.numbers[2] = 24;
    size_t start = 0;
    for (int slot : STRING_SLOTS) {
        if (start >= size) break;
        size_t end = start;
        while (end < size && data[end] != 0) ++end;
        record.strings[static_cast<size_t>(slot)].state = qe::value_state::present;
        record.strings[static_cast<size_t>(slot)].text.assign(
            reinterpret_cast<const char *>(data + start), end - start);
        start = end + 1;
    }
    std::string bytes, error;
    if (!qe::encode_entry(record, bytes, &error)) return "";
    return bytes;
}

void drain(int fd) {
    char buffer[4096];
    while (read(fd, buffer, sizeof buffer) > 0) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (database == nullptr) set_up();
    if (size < 1) return 0;
    const int mode = data[0];
    const std::string bytes = (mode & 1) != 0
                                  ? entry_from_strings(data + 1, size - 1, (mode >> 1) * 3)
                                  : std::string(reinterpret_cast<const char *>(data + 1), size - 1);
    const std::string path = *database + "/f/fz";
    FILE *file = fopen(path.c_str(), "wb");
    if (file == nullptr) abort();
    fwrite(bytes.data(), 1, bytes.size(), file);
    fclose(file);

    int error = 0;
    const int loaded = ti::setup_terminal("fz", 1, &error);
    const char *terminfo = getenv("TERMINFO");
    const char *home = getenv("HOME");
    if (terminfo == nullptr || home == nullptr || *database != terminfo || *database != home ||
        getenv("TERMINFO_DIRS") != nullptr)
        abort();
    if (loaded == 0) {
        // capquery: every kind of request its scripts make.
        static const char *const REQUESTS[][11] = {
            {"cols"},
            {"lines"},
            {"am"},
            {"xon"},
            {"longname"},
            {"hts"},
            {"cup", "3", "4"},
            {"cuf", "12"},
            {"setaf", "200"},
            {"pfkey", "1", "text"},
            {"smglr", "0", "79"},
            {"sgr", "1", "0", "1", "0", "1", "0", "1", "0", "1"},
            {"rs1"},
            {"rs2", "x", "y"},
        };
        for (const auto &request : REQUESTS) {
            int count = 0;
            while (count < 11 && request[count] != nullptr) ++count;
            capquery::run_request(count, request, 0);
        }
        fflush(stdout);

        // tabs: stops every eight columns, as `tabs -8` sets them.
        const char *set_tab = ti::string(ti::string_cap::set_tab);
        const int columns = ti::number(ti::number_cap::columns);
        const int width = columns > 0 ? columns : 80;
        if (set_tab != nullptr) {
            int stops[512];
            int n = 0;
            for (int column = 9; column <= width && n < 511; column += 8) stops[n++] = column;
            stops[n] = 0;
            tabs::set_stops(stops, width, set_tab, put_to_pipe);
        }

        // varn: the tab stops, the reset strings cut at their delays and the
        // modes-off block, to the pipe.
        FILE *saved_stderr = stderr;
        stderr = pipe_stream;
        varn::state.term_columns = columns;
        varn::program_tab_stops();
        for (ti::string_cap cap : {ti::string_cap::reset_1string, ti::string_cap::reset_2string}) {
            const char *value = ti::string(cap);
            if (value != nullptr) varn::send_string(value);
        }
        varn::send_modes_off(false);
        varn::send_modes_off(true);
        stderr = saved_stderr;
    }
    drain(pipe_reader);
    ti::release_terminal();
    return 0;
}

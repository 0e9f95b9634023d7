// A test helper: the programs' own C++ runtime failures (the suite's
// operator new and the runtime's failure helpers), linked as the programs
// link them, and driven into each failure.
//   runtime_probe memory    operator new of more than can be had
//   runtime_probe length    a vector reserved past its maximum size
//   runtime_probe position  a substring from past the end of a string
//   runtime_probe fine      a small allocation, then status 0
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "text/program_name.h"

const char *program_name = "runtime_probe";

int main(int argc, char **argv) {
    const char *job = argc > 1 ? argv[1] : "";
    if (strcmp(job, "memory") == 0) {
        // The block is shown, so that the allocation is not left out.
        char *block = new char[SIZE_MAX / 4];
        printf("%p\n", static_cast<void *>(block));
        return 0;
    }
    if (strcmp(job, "length") == 0) {
        std::vector<int> numbers;
        numbers.reserve(numbers.max_size() + 1);
        return 0;
    }
    if (strcmp(job, "position") == 0) {
        std::string text = argv[0];
        return static_cast<int>(text.substr(text.size() + 2).size());
    }
    if (strcmp(job, "fine") == 0) {
        auto *text = new std::string(argv[0]);
        const bool same = *text == argv[0];
        delete text;
        return same ? 0 : 1;
    }
    fputs("usage: runtime_probe memory|length|position|fine\n", stderr);
    return 2;
}

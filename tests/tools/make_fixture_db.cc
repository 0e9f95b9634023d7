// make_fixture_db DIRECTORY SOURCE_FILE: compiles a terminfo source file into
// a database directory with the project's own fixture compiler, for the
// shell-driven tests that cannot call it themselves.
#include <cstdio>
#include <string>

#include "compile_terminfo.h"
#include "temp_dir.h"

int main(int argc, char **argv) {
    if (argc != 3) {
        fputs("usage: make_fixture_db directory source-file\n", stderr);
        return 2;
    }
    FILE *probe = fopen(argv[2], "r");
    if (probe == nullptr) {
        perror(argv[2]);
        return 1;
    }
    fclose(probe);
    std::string error;
    if (!testkit::compile_terminfo(argv[1], testkit::read_file(argv[2]), &error)) {
        fprintf(stderr, "make_fixture_db: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

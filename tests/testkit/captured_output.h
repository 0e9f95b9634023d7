// What code that writes on a stdio stream writes, as a string: the unit
// tests of functions that take a FILE *, or that write on standard error,
// compare it whole.
#pragma once

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <unistd.h>

#include "temp_dir.h"

namespace testkit {

// Calls write(stream) with a stream into memory and returns the bytes it wrote.
template <typename Write>
std::string captured_output(Write write) {
    char *bytes = nullptr;
    size_t size = 0;
    FILE *out = open_memstream(&bytes, &size);
    if (out == nullptr) {
        ADD_FAILURE() << "open_memstream: " << std::strerror(errno);
        return "";
    }
    write(out);
    fclose(out);
    std::string result(bytes, size);
    free(bytes);
    return result;
}

// Runs body() with standard error going to a temporary file and returns
// what was written there.
template <typename Body>
std::string capture_stderr(Body body) {
    fflush(stderr);
    FILE *sink = tmpfile();
    if (sink == nullptr) {
        ADD_FAILURE() << "tmpfile: " << std::strerror(errno);
        return "";
    }
    const int saved = dup(2);
    dup2(fileno(sink), 2);
    body();
    fflush(stderr);
    dup2(saved, 2);
    close(saved);
    rewind(sink);
    std::string out = read_stream(sink);
    fclose(sink);
    return out;
}

}  // namespace testkit

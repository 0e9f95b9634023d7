// What code that writes on a stdio stream writes, as a string: the unit
// tests of functions that take a FILE * compare it whole.
#pragma once

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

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

}  // namespace testkit

// A scoped temporary directory, removed with everything in it.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace testkit {

class temp_dir {
public:
    temp_dir();
    ~temp_dir();
    temp_dir(const temp_dir &) = delete;
    temp_dir &operator=(const temp_dir &) = delete;

    const std::string &path() const { return path_; }
    // Writes a file below the directory (creating its parents); returns its path.
    std::string write_file(const std::string &relative, const std::string &bytes) const;

private:
    std::string path_;
};

// Reads a whole file; empty when it cannot be read.
std::string read_file(const std::string &path);

// The rest of an open stream, up to its end or an error.
std::string read_stream(FILE *stream);

// The files of `directory` whose names start with `prefix`, such as the
// inputs kept in fuzz/regressions/ for one target, read whole, in name order.
struct named_file {
    std::string name;
    std::string bytes;
};
std::vector<named_file> files_named(const std::string &directory, const std::string &prefix);

}  // namespace testkit

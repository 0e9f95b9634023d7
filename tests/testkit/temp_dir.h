// A scoped temporary directory, removed with everything in it.
#pragma once

#include <string>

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

}  // namespace testkit

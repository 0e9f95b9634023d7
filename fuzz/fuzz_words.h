// Fuzz input cut into words at NUL bytes, for the targets whose parsers take
// an argument vector.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fuzzing {

// The words between NUL bytes (a last word without its NUL counts too).
inline std::vector<std::string> split_words(const uint8_t *data, size_t size) {
    std::vector<std::string> words;
    std::string word;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == '\0') {
            words.push_back(word);
            word.clear();
        } else {
            word += static_cast<char>(data[i]);
        }
    }
    if (!word.empty()) words.push_back(word);
    return words;
}

// An argv over `words` with `name` in front, closed by a null entry. The
// strings stay owned by `words`, which must outlive it.
inline std::vector<char *> argument_vector(const char *name, std::vector<std::string> &words) {
    std::vector<char *> argv;
    argv.push_back(const_cast<char *>(name));
    for (std::string &word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    return argv;
}

}  // namespace fuzzing

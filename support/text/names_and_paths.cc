/*
 * Cuts fields out of '|'-separated names strings and components out of paths by plain scanning,
 * and asks stat what a path is. The first-name lookup hands out one static buffer, grown through
 * the realloc wrapper, so each result must be used or copied before the next call.
 */
#include "text/names_and_paths.h"

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>

namespace qe {

const char *_qe_rootname(const char *path) { return _qe_basename(path); }

const char *_qe_basename(const char *path) {
    const char *slash = strrchr(path, '/');
    return slash != nullptr ? slash + 1 : path;
}

const char *_qe_first_name(const char *names) {
    static char *buffer = nullptr;
    static size_t capacity = 0;
    size_t length = strcspn(names, "|");
    if (length + 1 > capacity) {
        void *grown = _qe_doalloc(buffer, length + 1);
        if (grown == nullptr) {
            // The wrapper has already freed the old block, so pointer and capacity are reset
            // together; a kept pointer would be written to by the next short name.
            buffer = nullptr;
            capacity = 0;
            return "";
        }
        buffer = static_cast<char *>(grown);
        capacity = length + 1;
    }
    memcpy(buffer, names, length);
    buffer[length] = '\0';
    return buffer;
}

int _qe_name_match(const char *names, const char *name, const char *separators) {
    size_t name_length = strlen(name);
    const char *field = names;
    for (;;) {
        size_t field_length = strcspn(field, separators);
        // Comparing lengths first keeps a prefix from matching: "x" against the field "xa" is 1
        // against 2.
        if (field_length == name_length && strncmp(field, name, name_length) == 0) return 1;
        if (field[field_length] == '\0') return 0;
        field += field_length + 1;
    }
}

bool _qe_is_abs_path(const char *path) { return path != nullptr && path[0] == '/'; }

bool _qe_is_dir_path(const char *path) {
    struct stat info;
    return stat(path, &info) == 0 && S_ISDIR(info.st_mode);
}

bool _qe_is_file_path(const char *path) {
    struct stat info;
    return stat(path, &info) == 0 && S_ISREG(info.st_mode);
}

void *_qe_doalloc(void *block, size_t size) {
    // realloc with size 0 may free the block and return null, and the next line would then free it
    // again.
    void *grown = realloc(block, size == 0 ? 1 : size);
    if (grown == nullptr) free(block);
    return grown;
}

std::vector<std::string> names_but_description(const std::string &names) {
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;) {
        size_t bar = names.find('|', start);
        fields.push_back(
            names.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
    // A trailing '|' leaves an empty last field, which goes as the description: "a|b|" gives a and
    // b.
    if (fields.size() > 1) fields.pop_back();
    return fields;
}

}  // namespace qe

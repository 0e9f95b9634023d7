/*
 * Gives a test its own directory, deletes the tree when the object goes away, and reads files and
 * streams back as strings. Failures show as empty values: an empty path_, an empty string or an
 * empty list.
 */
#include "temp_dir.h"

#include <dirent.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace testkit {

namespace {

int remove_one(const char *path, const struct stat *, int, struct FTW *) { return remove(path); }

// For "/tmp/x/a/c.txt" this tries "/tmp", "/tmp/x" and "/tmp/x/a"; the last component is left for
// the file. mkdir simply fails on those that exist.
void make_parents(const std::string &path) {
    for (size_t slash = path.find('/', 1); slash != std::string::npos;
         slash = path.find('/', slash + 1)) {
        mkdir(path.substr(0, slash).c_str(), 0755);
    }
}

}  // namespace

temp_dir::temp_dir() {
    const char *base = getenv("TMPDIR");
    std::string pattern =
        std::string(base != nullptr && base[0] != '\0' ? base : "/tmp") + "/qeterm-test-XXXXXX";
    // mkdtemp replaces the X's in place, so it needs a writable, null-terminated copy.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (mkdtemp(buffer.data()) != nullptr) path_ = buffer.data();
}

temp_dir::~temp_dir() {
    // FTW_DEPTH visits contents before their directory, which must be empty to be removed.
    // FTW_PHYS does not follow symbolic links, so their targets stay.
    if (!path_.empty()) nftw(path_.c_str(), remove_one, 32, FTW_DEPTH | FTW_PHYS);
}

std::string temp_dir::write_file(const std::string &relative, const std::string &bytes) const {
    std::string full = path_ + "/" + relative;
    make_parents(full);
    FILE *file = fopen(full.c_str(), "wb");
    if (file != nullptr) {
        fwrite(bytes.data(), 1, bytes.size(), file);
        fclose(file);
    }
    return full;
}

std::string read_file(const std::string &path) {
    FILE *file = fopen(path.c_str(), "rb");
    if (file == nullptr) return "";
    std::string bytes = read_stream(file);
    fclose(file);
    return bytes;
}

std::string read_stream(FILE *stream) {
    std::string bytes;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, stream)) > 0) bytes.append(buffer, n);
    return bytes;
}

std::vector<named_file> files_named(const std::string &directory, const std::string &prefix) {
    std::vector<named_file> files;
    DIR *listing = opendir(directory.c_str());
    if (listing == nullptr) return files;
    while (const dirent *item = readdir(listing)) {
        const std::string name = item->d_name;
        if (name.compare(0, prefix.size(), prefix) == 0)
            files.push_back({name, read_file(directory + "/" + name)});
    }
    closedir(listing);
    // readdir gives no particular order; sorting makes runs repeatable.
    std::sort(files.begin(), files.end(),
              [](const named_file &a, const named_file &b) { return a.name < b.name; });
    return files;
}

}  // namespace testkit

#include "library/preload_check.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "library/db_locations.h"
#include "library/terminfo.h"
#include "text/names_and_paths.h"

namespace qe {

namespace {

// Opens, takes the fstat and reads the file once into `buffer`, and judges
// the bytes. Non-blocking, so that a FIFO cannot stall the read.
file_verdict judge_file(const char *path, entry_buffer *buffer, size_t *size) {
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return file_verdict::cannot_open;
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        return file_verdict::not_regular;
    }
    const int read = read_opened_file(fd, static_cast<size_t>(info.st_size), buffer->bytes, *size);
    if (read == ENTRY_UNREADABLE) return file_verdict::cannot_open;
    if (read <= 0 || !entry_bytes_sound(buffer->bytes, *size)) return file_verdict::malformed;
    return file_verdict::sound;
}

// TERMINFO's own entry, when it holds one that names `name`: false when it
// is no candidate at all. A value that decodes but is no entry (its names
// cannot be known) counts as a refused candidate.
bool judge_encoded_entry(const char *name, entry_buffer *buffer, size_t *size,
                         file_verdict *verdict) {
    std::string bytes;
    if (!encoded_entry(bytes)) return false;
    const auto *data = reinterpret_cast<const unsigned char *>(bytes.data());
    termtype record;
    if (bytes.size() > MAX_ENTRY_SIZE || read_entry_bytes_names(data, bytes.size(), &record) <= 0) {
        *verdict = file_verdict::malformed;
        return true;
    }
    if (_qe_name_match(record.names.c_str(), name, "|") == 0) return false;
    memcpy(buffer->bytes, data, bytes.size());
    *size = bytes.size();
    *verdict = file_verdict::sound;
    return true;
}

// Calls visit(path, verdict, size) for every file of `name` in search order
// until it returns false; the bytes of the file are in `buffer` meanwhile.
template <typename Visit>
void walk_description_files(const char *name, entry_buffer *buffer, Visit visit) {
    if (!searchable_name(name)) return;
    size_t size = 0;
    file_verdict verdict = file_verdict::cannot_open;
    if (judge_encoded_entry(name, buffer, &size, &verdict) &&
        !visit(std::string(ENCODED_ENTRY_LABEL), verdict, size))
        return;
    for (const std::string &location : database_locations()) {
        const std::string path = entry_path(location, name);
        verdict = judge_file(path.c_str(), buffer, &size);
        // No file there, or no directory on the way: nothing to tell.
        if (verdict == file_verdict::cannot_open &&
            (errno == ENOENT || errno == ENOTDIR || errno == ENAMETOOLONG))
            continue;
        if (!visit(path, verdict, size)) return;
    }
}

}  // namespace

const char *refusal_text(file_verdict verdict) {
    switch (verdict) {
        case file_verdict::malformed: return "corrupt";
        case file_verdict::not_regular: return "not a regular file";
        case file_verdict::cannot_open:
        case file_verdict::sound: break;
    }
    return "";
}

description_choice choose_description(const char *name, entry_buffer *buffer) {
    description_choice choice;
    walk_description_files(name, buffer,
                           [&](const std::string &path, file_verdict verdict, size_t size) {
                               if (verdict == file_verdict::cannot_open) return true;
                               if (verdict == file_verdict::sound) {
                                   choice.found = true;
                                   choice.path = path;
                                   choice.size = size;
                                   return false;
                               }
                               if (choice.refused.empty()) {
                                   choice.refused = path;
                                   choice.refusal = verdict;
                               }
                               return true;
                           });
    return choice;
}

bool generic_entry(const unsigned char *bytes, size_t size) {
    termtype record;
    if (read_entry_bytes(bytes, size, &record) <= 0) return false;
    const auto gn = static_cast<size_t>(ti::boolean_cap::generic_type);
    return gn < record.booleans.size() && record.booleans[gn] > 0;
}

std::vector<judged_file> judge_description_files(const char *name) {
    std::vector<judged_file> files;
    auto buffer = std::make_unique<entry_buffer>();
    walk_description_files(name, buffer.get(),
                           [&](const std::string &path, file_verdict verdict, size_t) {
                               files.push_back({path, verdict});
                               return true;
                           });
    return files;
}

size_t first_sound_file(const std::vector<judged_file> &files) {
    size_t k = 0;
    while (k < files.size() && files[k].verdict != file_verdict::sound) ++k;
    return k;
}

}  // namespace qe

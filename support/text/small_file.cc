#include "text/small_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace qe {

namespace {

constexpr const char *NOT_REGULAR = "not a regular file";
constexpr const char *TOO_LARGE = "larger than 65536 bytes";
static_assert(SMALL_FILE_LIMIT == 65536, "TOO_LARGE names the limit");

small_file failed(int error, const char *why = nullptr) { return {error, why, false}; }

small_file not_regular(mode_t mode) { return failed(S_ISDIR(mode) ? EISDIR : EINVAL, NOT_REGULAR); }

}  // namespace

small_file read_small_file(const char *path, std::string *bytes) {
    bytes->clear();
    // Judged before the open, so that no device is opened (a tape rewinds,
    // a terminal becomes the controlling one), and again after it on the
    // file really opened.
    struct stat info;
    if (stat(path, &info) != 0) return failed(errno);
    if (!S_ISREG(info.st_mode)) return not_regular(info.st_mode);
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return failed(errno);
    small_file result;
    result.opened = true;
    if (fstat(fd, &info) != 0) {
        result.error = errno;
    } else if (!S_ISREG(info.st_mode)) {
        result.error = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
        result.why = NOT_REGULAR;
    } else {
        // The size a file reports may be wrong (/proc): it is read until
        // its end, one byte past the limit at most.
        char buffer[4096];
        for (;;) {
            const ssize_t got = read(fd, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) {
                result.error = errno;
                break;
            }
            if (got == 0) break;
            if (bytes->size() + static_cast<size_t>(got) > SMALL_FILE_LIMIT) {
                result.error = EFBIG;
                result.why = TOO_LARGE;
                break;
            }
            bytes->append(buffer, static_cast<size_t>(got));
        }
    }
    close(fd);
    if (result.error != 0) bytes->clear();
    return result;
}

}  // namespace qe

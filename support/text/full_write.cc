/*
 * Repeats write, moving past what each call took, until no bytes are left.
 */
#include "text/full_write.h"

#include <unistd.h>

#include <cerrno>

namespace qe {

bool write_all(int fd, const void *bytes, size_t size) {
    const char *next = static_cast<const char *>(bytes);
    while (size > 0) {
        const ssize_t wrote = write(fd, next, size);
        if (wrote < 0 && errno == EINTR) continue;
        // A write of 0 bytes counts as failure, or the loop might never end.
        if (wrote <= 0) return false;
        next += wrote;
        size -= static_cast<size_t>(wrote);
    }
    return true;
}

}  // namespace qe

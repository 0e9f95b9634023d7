/*
 * Flushes, then checks the sticky error flag, so earlier failed writes count.
 */
#include "output_status.h"

#include <cerrno>

namespace qe {

int flush_error(FILE *stream) {
    errno = 0;
    if (fflush(stream) != 0) return errno != 0 ? errno : EIO;
    return ferror(stream) ? EIO : 0;
}

}  // namespace qe

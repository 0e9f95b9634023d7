/*
 * Turns stdio's flush, error flag and close into one error number, then ends the run if standard
 * output lost anything. Flushes made along the way record the first failure, which the final step
 * prefers to its own finding.
 */
#include "text/output_status.h"

#include <cerrno>

#include "text/diagnostics.h"

namespace qe {

int flush_error(FILE *stream) {
    // Cleared so that a failure which sets no number becomes EIO and not some older, unrelated
    // error.
    errno = 0;
    if (fflush(stream) != 0) return errno != 0 ? errno : EIO;
    return ferror(stream) ? EIO : 0;
}

namespace {

// The error number of standard output's first failed flush_stdout; 0 while none failed.
int stdout_first_error = 0;

}  // namespace

int flush_keeping_error(FILE *stream, int *first_error) {
    errno = 0;
    const int result = fflush(stream);
    if (result != 0 && *first_error == 0) *first_error = errno != 0 ? errno : EIO;
    return result;
}

int finish_output(FILE *stream, int first_error) {
    int error = flush_error(stream);
    if (first_error != 0) error = first_error;
    errno = 0;
    if (fclose(stream) != 0 && error == 0 && errno != EBADF) error = errno != 0 ? errno : EIO;
    return error;
}

int flush_stdout() { return flush_keeping_error(stdout, &stdout_first_error); }

int finish_stdout() { return finish_output(stdout, stdout_first_error); }

void fail_lost_output(int status, int error) {
    fatal(status, "standard output: %s", error_text(error));
}

void finish_standard_output(lost_output lost) {
    const int error = finish_stdout();
    if (error == 0) return;
    // If lost returns, the line after it still ends the run, with status 1.
    if (lost != nullptr) lost(error);
    fail_lost_output(1, error);
}

}  // namespace qe

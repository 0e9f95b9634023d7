// Script mode: one request per line of standard input.
//
// The splitting and the status arithmetic are plain functions over a buffer
// and a number, so tests and fuzz targets can call them without a process.
#pragma once

#include <cstdio>

namespace capquery {

// A line is read byte by byte into a buffer of this size: at most 1023 bytes,
// its newline included, and the closing NUL.
constexpr int SCRIPT_LINE_SIZE = 1024;

enum class script_read {
    line,      // the buffer holds the next line
    too_long,  // the line did not fit: the rest of it has been read and dropped
    has_nul,   // the line holds a NUL byte, which no request can: read whole
    end,       // no more input
    error,     // the stream failed: a directory, an I/O error, a closed descriptor
};

// Reads the next line of `in` into `line`. A line of more than 1023 bytes
// before its newline is no request at all: too_long, and the next call
// starts after its newline (one line is one request; its tail never runs
// as another). A line that fits but holds a NUL byte is has_nul: one
// request that fails, never the part before the NUL run as the request.
// A last line without a newline is a line. On error, *error is
// the error number (EIO when the system gave none).
script_read read_script_line(FILE *in, char line[SCRIPT_LINE_SIZE], int *error);

// At most this many words a line; the last one keeps the rest of the line.
constexpr int SCRIPT_MAX_WORDS = 15;

// Splits `line` in place: every white-space byte up to the first NUL becomes
// NUL, and each run of other bytes starts a word. Once the fifteenth word is
// stored the pass stops, so that word runs to the end of the line, white
// space and line end included. Fills words[0 .. count-1], sets words[count]
// to null and returns count (0 for a line without words).
int split_script_line(char *line, char *words[SCRIPT_MAX_WORDS + 1]);

// The script's accumulated status after one more failed request: 5 for the
// first failure, one more for each later one, never beyond 255 (an exit
// status keeps only its low 8 bits, and 256 failures must not read as 0).
constexpr int SCRIPT_FIRST_FAILURE = 5;
constexpr int SCRIPT_MAX_STATUS = 255;
int add_script_failure(int status);

}  // namespace capquery

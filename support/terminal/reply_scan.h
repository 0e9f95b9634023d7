// Replies that a terminal sends to questions, found in the bytes read from
// it. A reply is a control sequence, ESC [, an optional private marker (one
// of < = > ?), numeric parameters separated by ';', at most one
// intermediate byte and a final byte; strings (ESC P, ESC ], ESC _, ESC ^
// up to ST or BEL) are stepped over whole, or read as replies of their
// own (next_string_reply). Anything else is skipped. The
// bytes come from outside: a hostile or broken terminal can send anything,
// so every frame is bounded in length and in its numbers, one that breaks
// the form is dropped, and the scan is linear in the input.
#pragma once

#include <cstddef>

namespace qe {

constexpr size_t MAX_REPLY_PARAMS = 16;       // parameters of one reply
constexpr size_t MAX_REPLY_LENGTH = 128;      // bytes of one control sequence
constexpr size_t MAX_STRING_LENGTH = 512;     // bytes of one string stepped over
constexpr unsigned MAX_REPLY_NUMBER = 99999;  // a larger parameter breaks the form

struct control_reply {
    char marker = 0;  // '<', '=', '>', '?' or 0
    unsigned params[MAX_REPLY_PARAMS] = {};
    size_t param_count = 0;  // an empty list counts as none; an empty parameter is 0
    char intermediate = 0;   // one byte of 0x20-0x2F, or 0
    char final = 0;          // 0x40-0x7E
    size_t start = 0;        // offset of its ESC
    size_t end = 0;          // offset just past its final byte
};

// Finds the next well-formed control sequence in data[*pos, length) and
// fills `reply`; *pos moves past it. False when there is none: *pos is then
// where a sequence or string that the data cuts short begins (more data may
// finish it, so a reader scans again from there), else length.
bool next_control_reply(const char *data, size_t length, size_t *pos, control_reply *reply);

// A string a terminal sends: ESC and its introducer (P for DCS, ] for OSC,
// _ for APC, ^ for PM), a body, and ST (ESC \\) or BEL.
struct string_reply {
    char introducer = 0;
    size_t start = 0;     // offset of its ESC
    size_t body = 0;      // offset of the body's first byte
    size_t body_end = 0;  // offset just past the body: its ST or BEL
    size_t end = 0;       // offset just past its ST or BEL
};

// Finds the next well-formed string in data[*pos, length): one that ends
// with ST or BEL within MAX_STRING_LENGTH bytes and whose body holds no
// control byte. *pos moves past it; false as for next_control_reply, *pos
// then where an unfinished string begins, else length. Control sequences
// are passed over.
bool next_string_reply(const char *data, size_t length, size_t *pos, string_reply *reply);

// Whether `reply` answers the primary device attributes question: ESC [ ?
// parameters c.
bool is_device_attributes(const control_reply &reply);

// Scans on from *pos for a primary device attributes answer: true with its
// offsets in *start and *end; false, *pos where the next scan resumes
// (next_control_reply), when there is none yet.
bool find_device_attributes(const char *data, size_t length, size_t *pos, size_t *start,
                            size_t *end);

}  // namespace qe

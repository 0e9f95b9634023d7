#include "terminal/reply_scan.h"

namespace qe {

namespace {

constexpr char ESC = '\033';
constexpr char BEL = '\007';

bool is_parameter_digit(char c) { return c >= '0' && c <= '9'; }
bool is_intermediate(char c) { return c >= 0x20 && c <= 0x2F; }
bool is_final(char c) { return c >= 0x40 && c <= 0x7E; }
bool is_marker(char c) { return c == '<' || c == '=' || c == '>' || c == '?'; }
bool starts_string(char c) { return c == 'P' || c == ']' || c == '_' || c == '^'; }

// Past a string that begins at data[at] (ESC and its introducer): its ST
// or BEL; at the byte that breaks it (another ESC, or the length limit);
// 0 when the data ends before it does (it may still be arriving). When it
// ends with its ST or BEL, *terminator is where that begins and *text
// tells whether its body is text alone (no control byte); otherwise
// *terminator is 0.
size_t string_end(const char *data, size_t length, size_t at, size_t *terminator, bool *text) {
    *terminator = 0;
    *text = true;
    const size_t limit = length - at > MAX_STRING_LENGTH ? at + MAX_STRING_LENGTH : length;
    for (size_t i = at + 2; i < limit; ++i) {
        if (data[i] == BEL) {
            *terminator = i;
            return i + 1;
        }
        if (data[i] == ESC) {
            if (i + 1 >= length) return 0;
            if (data[i + 1] != '\\') return i;  // another sequence begins: the string was broken
            if (i + 2 - at > MAX_STRING_LENGTH) return i + 1;  // its ST ends past the bound
            *terminator = i;
            return i + 2;
        }
        const auto byte = static_cast<unsigned char>(data[i]);
        if (byte < 0x20 || byte == 0x7F) *text = false;
    }
    return limit < length || length - at >= MAX_STRING_LENGTH ? limit : 0;
}

size_t skip_string(const char *data, size_t length, size_t at) {
    size_t terminator = 0;
    bool text = true;
    return string_end(data, length, at, &terminator, &text);
}

// Reads the control sequence whose ESC [ is at data[at]. True with the
// reply filled when it is well formed; *next is where the scan goes on
// either way (past the reply, or at the byte that broke it), and 0 when
// the data ends inside it.
bool read_sequence(const char *data, size_t length, size_t at, control_reply *reply, size_t *next) {
    control_reply parsed;
    parsed.start = at;
    size_t i = at + 2;
    const size_t limit = length - at > MAX_REPLY_LENGTH ? at + MAX_REPLY_LENGTH : length;
    if (i < limit && is_marker(data[i])) parsed.marker = data[i++];
    bool in_param = false;
    unsigned value = 0;
    for (; i < limit; ++i) {
        const char c = data[i];
        if (is_parameter_digit(c) && parsed.intermediate == 0) {
            value = value * 10 + static_cast<unsigned>(c - '0');
            if (value > MAX_REPLY_NUMBER) break;
            in_param = true;
            continue;
        }
        if (c == ';' && parsed.intermediate == 0) {
            if (parsed.param_count + 1 >= MAX_REPLY_PARAMS) break;
            parsed.params[parsed.param_count++] = value;
            value = 0;
            in_param = true;  // a parameter follows, even if empty
            continue;
        }
        if (is_intermediate(c) && parsed.intermediate == 0) {
            parsed.intermediate = c;
            continue;
        }
        if (is_final(c)) {
            if (in_param) parsed.params[parsed.param_count++] = value;
            parsed.final = c;
            parsed.end = i + 1;
            *reply = parsed;
            *next = i + 1;
            return true;
        }
        break;  // a byte out of place
    }
    if (i >= length && length - at < MAX_REPLY_LENGTH) {
        *next = 0;  // unfinished
        return false;
    }
    // Broken: go on at the offending byte, but never stay at the ESC that
    // began this one.
    *next = i > at + 2 ? i : at + 2;
    return false;
}

}  // namespace

bool next_control_reply(const char *data, size_t length, size_t *pos, control_reply *reply) {
    size_t i = *pos;
    while (i < length) {
        if (data[i] != ESC) {
            ++i;
            continue;
        }
        if (i + 1 >= length) break;  // unfinished
        const char introducer = data[i + 1];
        size_t next = i + 1;
        if (introducer == '[') {
            if (read_sequence(data, length, i, reply, &next)) {
                *pos = next;
                return true;
            }
        } else if (starts_string(introducer)) {
            next = skip_string(data, length, i);
        }
        if (next == 0) break;  // unfinished
        i = next;
    }
    *pos = i;
    return false;
}

bool next_string_reply(const char *data, size_t length, size_t *pos, string_reply *reply) {
    size_t i = *pos;
    while (i < length) {
        if (data[i] != ESC) {
            ++i;
            continue;
        }
        if (i + 1 >= length) break;  // unfinished
        if (!starts_string(data[i + 1])) {
            ++i;  // a control sequence holds no ESC: the scan goes on inside it
            continue;
        }
        size_t terminator = 0;
        bool text = true;
        const size_t next = string_end(data, length, i, &terminator, &text);
        if (next == 0) break;  // unfinished
        if (terminator != 0 && text) {
            reply->introducer = data[i + 1];
            reply->start = i;
            reply->body = i + 2;
            reply->body_end = terminator;
            reply->end = next;
            *pos = next;
            return true;
        }
        i = next;
    }
    *pos = i;
    return false;
}

bool is_device_attributes(const control_reply &reply) {
    return reply.marker == '?' && reply.intermediate == 0 && reply.final == 'c';
}

bool find_device_attributes(const char *data, size_t length, size_t *pos, size_t *start,
                            size_t *end) {
    control_reply reply;
    while (next_control_reply(data, length, pos, &reply)) {
        if (is_device_attributes(reply)) {
            *start = reply.start;
            *end = reply.end;
            return true;
        }
    }
    return false;
}

}  // namespace qe

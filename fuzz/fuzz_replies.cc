// Fuzz target: what a terminal sends back, through the reply scanner,
// reset's diagnosis, and the XTGETTCAP and XTVERSION readers. Besides memory safety the target
// checks what the query relies on: every reply lies inside the data, starts with ESC [ and ends at
// its final byte, the scan only moves forward, the parameters stay within their bounds, and finding
// the end marker byte by byte (as a slow terminal delivers it) gives the same answer as in one
// piece.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "mode_diagnosis.h"
#include "terminal/capability_request.h"
#include "terminal/identity_request.h"
#include "terminal/reply_scan.h"

namespace {

void check(bool condition) {
    if (!condition) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string bytes(reinterpret_cast<const char *>(data), size);
    size_t pos = 0;
    qe::control_reply reply;
    while (qe::next_control_reply(bytes.data(), bytes.size(), &pos, &reply)) {
        check(reply.start < reply.end && reply.end <= bytes.size() && reply.end == pos);
        check(bytes[reply.start] == '\033' && bytes[reply.start + 1] == '[');
        check(bytes[reply.end - 1] == reply.final);
        check(reply.end - reply.start <= qe::MAX_REPLY_LENGTH);
        check(reply.param_count <= qe::MAX_REPLY_PARAMS);
        for (size_t i = 0; i < reply.param_count; ++i)
            check(reply.params[i] <= qe::MAX_REPLY_NUMBER);
    }
    check(pos <= bytes.size());

    size_t whole_pos = 0, whole_start = 0, whole_end = 0;
    const bool whole = qe::find_device_attributes(bytes.data(), bytes.size(), &whole_pos,
                                                  &whole_start, &whole_end);
    size_t piece_pos = 0, piece_start = 0, piece_end = 0;
    bool pieces = false;
    for (size_t length = 1; length <= bytes.size() && !pieces; ++length) {
        const size_t before = piece_pos;
        pieces =
            qe::find_device_attributes(bytes.data(), length, &piece_pos, &piece_start, &piece_end);
        check(piece_pos >= before && piece_pos <= length);
    }
    check(pieces == whole);
    if (whole) check(piece_start == whole_start && piece_end == whole_end);

    // Strings: inside the data, bounded, their bodies text alone.
    size_t string_pos = 0;
    qe::string_reply text;
    while (qe::next_string_reply(bytes.data(), bytes.size(), &string_pos, &text)) {
        check(text.start < text.body && text.body <= text.body_end && text.body_end < text.end);
        check(text.end <= bytes.size() && text.end == string_pos);
        check(text.end - text.start <= qe::MAX_STRING_LENGTH);
        for (size_t i = text.body; i < text.body_end; ++i)
            check(static_cast<unsigned char>(bytes[i]) >= 0x20 && bytes[i] != 0x7F);
    }
    check(string_pos <= bytes.size());
    // One answer a name asked, each no longer than a string may be.
    const std::vector<std::string> names = {"TN", "colors", "RGB", "TN"};
    const std::vector<qe::capability_answer> answers = qe::read_capability_answers(bytes, names);
    check(answers.size() == names.size());
    for (const qe::capability_answer &answer : answers)
        check(answer.value.size() <= qe::MAX_STRING_LENGTH / 2);
    const qe::terminal_identity identity = qe::read_identity(bytes);
    check(identity.text.size() <= qe::MAX_STRING_LENGTH);

    const std::vector<std::string> lines = varn::diagnosis_lines(bytes);
    check(!lines.empty() || bytes.find("\033[") != std::string::npos);
    check(lines.size() <= varn::DIAGNOSED_MODE_COUNT + 1);
    return 0;
}

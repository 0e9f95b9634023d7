#include "terminal/capability_request.h"

#include <cstring>

#include "terminal/reply_scan.h"
#include "text/hex_digits.h"

namespace qe {

namespace {

const char HEX_DIGITS[] = "0123456789ABCDEF";

// The first unanswered name equal to `name`, or the first unanswered one
// at all for an empty `name`; -1 when there is none.
long unanswered(const std::vector<std::string> &names, const std::vector<bool> &answered,
                const std::string &name) {
    for (size_t i = 0; i < names.size(); ++i) {
        if (answered[i]) continue;
        if (name.empty() || names[i] == name) return static_cast<long>(i);
    }
    return -1;
}

// One item of an answer: "HEXNAME" or "HEXNAME=HEXVALUE".
bool decode_item(const char *item, size_t length, std::string *name, std::string *value,
                 bool *has_value) {
    const char *equals = static_cast<const char *>(memchr(item, '=', length));
    *has_value = equals != nullptr;
    const size_t name_length = equals != nullptr ? static_cast<size_t>(equals - item) : length;
    if (!decode_hex(item, name_length, name)) return false;
    if (equals == nullptr) return true;
    return decode_hex(equals + 1, length - name_length - 1, value);
}

}  // namespace

bool askable_capability_name(const std::string &name) {
    if (name.empty() || name.size() > MAX_CAPABILITY_NAME) return false;
    for (const char c : name)
        if (c <= ' ' || c > '~') return false;
    return true;
}

std::string capability_question(const std::string &name) {
    std::string question = "\033P+q";
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        question += HEX_DIGITS[byte >> 4];
        question += HEX_DIGITS[byte & 0xF];
    }
    return question + "\033\\";
}

std::vector<capability_answer> read_capability_answers(const std::string &replies,
                                                       const std::vector<std::string> &names) {
    std::vector<capability_answer> out(names.size());
    std::vector<bool> answered(names.size(), false);
    const char *data = replies.data();
    size_t pos = 0;
    string_reply reply;
    while (next_string_reply(data, replies.size(), &pos, &reply)) {
        // DCS, then "1+r" or "0+r", then the items separated by ';'.
        const char *body = data + reply.body;
        const size_t length = reply.body_end - reply.body;
        if (reply.introducer != 'P' || length < 3 || body[1] != '+' || body[2] != 'r') continue;
        if (body[0] != '0' && body[0] != '1') continue;
        const bool known = body[0] == '1';
        // A known name comes with its name, and a value unless a boolean;
        // an unknown one without a value, its name or none. An answer of
        // either kind may list several, separated by ';'.
        size_t at = 3;
        do {
            const char *end = static_cast<const char *>(memchr(body + at, ';', length - at));
            const size_t item_end = end != nullptr ? static_cast<size_t>(end - body) : length;
            std::string name;
            std::string value;
            bool has_value = false;
            const bool well_formed =
                decode_item(body + at, item_end - at, &name, &value, &has_value) &&
                (known ? !name.empty() : !has_value);
            if (well_formed) {
                const long index = unanswered(names, answered, name);
                if (index >= 0) {
                    answered[static_cast<size_t>(index)] = true;
                    out[static_cast<size_t>(index)] = {
                        known ? capability_state::known : capability_state::unknown, value};
                }
            }
            at = item_end + 1;
        } while (at < length);
    }
    return out;
}

}  // namespace qe

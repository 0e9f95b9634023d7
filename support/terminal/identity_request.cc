/*
 * Picks the terminal's identity out of its collected replies in two passes, strings first and
 * control sequences second, and turns the result into a line for display.
 */
#include "terminal/identity_request.h"

#include "terminal/reply_scan.h"
#include "text/visible_text.h"

namespace qe {

terminal_identity read_identity(const std::string &replies) {
    const char *data = replies.data();
    size_t pos = 0;
    string_reply text;
    while (next_string_reply(data, replies.size(), &pos, &text)) {
        const std::string body(data + text.body, text.body_end - text.body);
        if (text.introducer == 'P' && body.compare(0, 2, ">|") == 0)
            return {identity_source::version, body.substr(2)};
    }
    // The first pass has moved pos on, and the attributes may stand before or between the strings,
    // so the second starts over.
    pos = 0;
    control_reply reply;
    while (next_control_reply(data, replies.size(), &pos, &reply)) {
        if (reply.marker != '>' || reply.intermediate != 0 || reply.final != 'c') continue;
        std::string numbers;
        for (size_t i = 0; i < reply.param_count; ++i) {
            // Parameters 84, 0, 0 become "84;0;0"; with none, numbers stays empty but the source
            // is still device_attributes.
            if (i > 0) numbers += ';';
            numbers += std::to_string(reply.params[i]);
        }
        return {identity_source::device_attributes, numbers};
    }
    return {};
}

std::string identity_line(const terminal_identity &identity) {
    switch (identity.source) {
        case identity_source::version: return visible_string(identity.text.c_str());
        case identity_source::device_attributes:
            return "secondary device attributes " + identity.text;
        case identity_source::none: break;
    }
    return "";
}

}  // namespace qe

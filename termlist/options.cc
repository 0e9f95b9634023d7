#include "options.h"

#include <unistd.h>

#include "text/option_scan.h"

namespace termlist {

namespace {

// ten times the level plus the digit, held at MAX_VERBOSITY_LEVEL.
int append_digit(int level, int digit) {
    if (level > (MAX_VERBOSITY_LEVEL - digit) / 10) return MAX_VERBOSITY_LEVEL;
    return level * 10 + digit;
}

}  // namespace

parse_outcome parse_command_line(int argc, char **argv, settings *out) {
    bool seen_digit = false;
    int option;
    while ((option = qe::next_option(argc, argv, OPTION_STRING)) != -1) {
        switch (option) {
            case '0':
            case '1':
            case '2':
            case '3':
            case '4':
            case '5':
            case '6':
            case '7':
            case '8':
            case '9': {
                int digit = option - '0';
                // The first digit sets the level; each later one appends to it,
                // whatever -v did in between.
                out->verbosity_level =
                    seen_digit ? append_digit(out->verbosity_level, digit) : digit;
                seen_digit = true;
                break;
            }
            case 'a': out->all_locations = true; break;
            case 'c': out->check_names = true; break;
            case 'h': out->headers = true; break;
            case 'l': out->search_list = true; break;
            case 'u':
                out->report_uses = true;
                out->source_file = optarg;
                break;
            case 'U':
                out->report_users = true;
                out->source_file = optarg;
                break;
            case 'v': out->verbosity_level = 1; break;
            case 'V': return parse_outcome::version;
            case 'w': out->where_from = true; break;
            default: return parse_outcome::usage_error;
        }
    }
    out->first_operand = optind;
    if (out->source_file != nullptr && (out->search_list || out->where_from))
        return parse_outcome::exclusive;
    return parse_outcome::run;
}

unsigned tracing_with_level(unsigned old_tracing, int level) {
    // Shifted as unsigned: a large level loses its high bits instead of
    // overflowing.
    return (old_tracing & TRACE_LEVEL_BITS) | (static_cast<unsigned>(level) << TRACE_SHIFT);
}

}  // namespace termlist

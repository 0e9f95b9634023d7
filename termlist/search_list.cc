#include "search_list.h"

#include <unordered_set>

#include "db_locations.h"
#include "db_walk.h"

namespace termlist {

std::vector<std::string> searched_directories(bool all_locations) {
    std::vector<std::string> taken;
    std::unordered_set<std::string> seen;  // TERMINFO_DIRS may be long
    int state = 0;
    int position = 0;
    qe::_qe_first_db(&state, &position);
    while (const char *location = qe::_qe_next_db(&state, &position)) {
        if (!is_database_dir(location)) continue;
        if (!all_locations) {
            taken.emplace_back(location);
            break;
        }
        if (seen.insert(location).second) taken.emplace_back(location);
    }
    return taken;
}

}  // namespace termlist

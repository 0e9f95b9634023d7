#include "library/search_report.h"

#include "library/db_locations.h"
#include "text/visible_text.h"

namespace qe {

std::string search_list_text() {
    std::string text;
    int state = 0;
    int position = 0;
    _qe_first_db(&state, &position);
    for (const char *location = _qe_next_db(&state, &position); location != nullptr;
         location = _qe_next_db(&state, &position)) {
        if (!text.empty()) text += ", ";
        text += visible_string(location);
    }
    _qe_last_db();
    return text;
}

}  // namespace qe

/*
 * Joins the locations into one line in the order they come, adding a separator only once some text
 * precedes it.
 */
#include "library/search_report.h"

#include "library/db_locations.h"
#include "text/visible_text.h"

namespace qe {

std::string search_list_text() {
    std::string text;
    for (const std::string &location : database_locations()) {
        if (!text.empty()) text += ", ";
        text += visible_string(location.c_str());
    }
    return text;
}

}  // namespace qe

// Which database directories termlist walks when no operand names them, and
// what each location of the search list holds.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace termlist {

// What one location holds, as far as a look at it shows.
enum class location_kind {
    MISSING,        // nothing by that name (or a path through a non-directory)
    NOT_DIRECTORY,  // something that is no directory
    UNREADABLE,     // a directory we may not read and search, or one stat refuses
    DATABASE,       // a directory we may read and search
};

struct location_census {
    location_kind kind = location_kind::MISSING;
    // For a DATABASE: the entries a listing of it shows, i.e. the regular
    // files of its subdirectories that read as compiled entries and bear
    // their entry's first name (aliases are not counted), and the regular
    // files there that do not read as entries at all.
    size_t entries = 0;
    size_t unreadable_files = 0;
};

// Looks at `path`. Counting stops once `enough` entries are found (0: count
// them all). Subdirectories that cannot be opened are passed over; the
// working directory does not change.
location_census take_census(const char *path, size_t enough = 0);

// Every location of the library's database iteration, in order, as it
// yields them (repeats included). The caller ends the iteration with
// qe::_qe_last_db().
std::vector<std::string> search_list_locations();

// With all_locations, every location of the library's database iteration
// that is a usable database directory, in iteration order, each string once;
// otherwise only the first usable location that holds at least one entry
// (none when there is none). The caller ends the iteration with
// qe::_qe_last_db().
std::vector<std::string> searched_directories(bool all_locations);

}  // namespace termlist

// Which database directories termlist walks when no operand names them.
#pragma once

#include <string>
#include <vector>

namespace termlist {

// With all_locations, every location of the library's database iteration
// that is a usable database directory, in iteration order, each string once;
// otherwise only the first such location (none when there is none). The
// caller ends the iteration with qe::_qe_last_db().
std::vector<std::string> searched_directories(bool all_locations);

}  // namespace termlist

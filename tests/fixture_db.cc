#include "fixture_db.h"

namespace testkit {

bool compile_terminfo(const std::string &, const std::string &, std::string *error) {
    if (error != nullptr) *error = "compile_terminfo is not built yet";
    return false;
}

}  // namespace testkit

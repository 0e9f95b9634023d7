/*
 * Saves and clears the search variables on construction, applies the given settings, and restores
 * the process environment on destruction, matching saved values to names by position.
 */
#include "search_environment.h"

#include <cstdlib>

namespace testkit {

namespace {

constexpr const char *NAMES[] = {"TERMINFO", "HOME", "TERMINFO_DIRS"};

}  // namespace

search_environment::search_environment(const std::vector<std::string> &settings) {
    for (const char *name : NAMES) {
        const char *value = getenv(name);
        // The flag tells an unset variable from an empty one; the value is copied before unsetenv
        // can invalidate the pointer.
        saved_.emplace_back(value != nullptr, value != nullptr ? value : "");
        unsetenv(name);
    }
    for (const std::string &setting : settings) {
        const size_t equals = setting.find('=');
        setenv(setting.substr(0, equals).c_str(), setting.substr(equals + 1).c_str(), 1);
    }
}

search_environment::~search_environment() {
    for (size_t k = 0; k < saved_.size(); ++k) {
        if (saved_[k].first) {
            setenv(NAMES[k], saved_[k].second.c_str(), 1);
        } else {
            unsetenv(NAMES[k]);
        }
    }
}

}  // namespace testkit

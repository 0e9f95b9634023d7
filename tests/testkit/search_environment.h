// The three variables of the terminfo search (TERMINFO, HOME,
// TERMINFO_DIRS) for the tests that search in-process: unset when made,
// set from "NAME=value" settings on request, and put back as they were
// when it goes.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace testkit {

class search_environment {
public:
    explicit search_environment(const std::vector<std::string> &settings = {});
    ~search_environment();
    search_environment(const search_environment &) = delete;
    search_environment &operator=(const search_environment &) = delete;

private:
    std::vector<std::pair<bool, std::string>> saved_;
};

}  // namespace testkit

#include "searched_line.h"

#include <cstdlib>
#include <utility>

#include "library/search_report.h"

namespace testkit {

std::string searched_line(const std::string &program, const fixture_db &db,
                          const std::vector<std::string> &env) {
    static constexpr const char *VARIABLES[] = {"TERMINFO", "HOME", "TERMINFO_DIRS"};
    std::vector<std::string> run_env = env;
    run_env.push_back(db.terminfo());
    std::vector<std::pair<bool, std::string>> saved;
    for (const char *name : VARIABLES) {
        const char *value = getenv(name);
        saved.emplace_back(value != nullptr, value != nullptr ? value : "");
        unsetenv(name);
        const std::string prefix = std::string(name) + "=";
        for (const std::string &setting : run_env) {
            if (setting.compare(0, prefix.size(), prefix) == 0) {
                setenv(name, setting.c_str() + prefix.size(), 1);
                break;
            }
        }
    }
    const std::string line = program + ": searched " + qe::search_list_text() + "\n";
    for (size_t i = 0; i < saved.size(); ++i) {
        if (saved[i].first) {
            setenv(VARIABLES[i], saved[i].second.c_str(), 1);
        } else {
            unsetenv(VARIABLES[i]);
        }
    }
    return line;
}

}  // namespace testkit

/*
 * Works out the expected message by putting the run's search variables into this process for a
 * moment and asking the library for its list.
 */
#include "searched_line.h"

#include "library/search_report.h"
#include "search_environment.h"

namespace testkit {

std::string searched_line(const std::string &program, const fixture_db &db,
                          const std::vector<std::string> &env) {
    std::vector<std::string> run_env = env;
    // Appended last, so a TERMINFO already in env comes first and wins.
    run_env.push_back(db.terminfo());
    // The first setting of each of the three variables, nothing else.
    std::vector<std::string> settings;
    for (const char *name : {"TERMINFO", "HOME", "TERMINFO_DIRS"}) {
        const std::string prefix = std::string(name) + "=";
        for (const std::string &setting : run_env) {
            if (setting.compare(0, prefix.size(), prefix) == 0) {
                settings.push_back(setting);
                break;
            }
        }
    }
    // Must stay alive until the list text is built; its destructor then restores the variables.
    const search_environment search(settings);
    return program + ": searched " + qe::search_list_text() + "\n";
}

}  // namespace testkit

// The installed database, read by our reader and by the system library:
// for every entry file (and every link to one) both must see the same names
// and the same value for every standard and extended capability.

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "entry/entry_reader.h"
#include "entry_writer.h"
#include "text/names_and_paths.h"
#include "loaded_entry.h"
#include "library/padding.h"
#include "text/program_file.h"
#include "text/small_file.h"
#include "library/preload_check.h"
#include "temp_dir.h"
#include "library/terminfo.h"
#include "library/tparm_analyze.h"

namespace {

const char *const INSTALLED_DIRS[] = {"/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo"};

struct entry_file {
    std::string database;  // the directory TERMINFO names
    std::string name;      // the file name, which the library looks up
    std::string path;
    bool link = false;
};

std::vector<std::string> directory_names(const std::string &path) {
    std::vector<std::string> names;
    DIR *dir = opendir(path.c_str());
    if (dir == nullptr) return names;
    while (const dirent *entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    closedir(dir);
    return names;
}

// The regular files and links in the subdirectories of `database`.
std::vector<entry_file> entry_files(const std::string &database) {
    std::vector<entry_file> files;
    for (const std::string &sub : directory_names(database)) {
        const std::string sub_path = database + "/" + sub;
        struct stat info;
        if (stat(sub_path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) continue;
        for (const std::string &name : directory_names(sub_path)) {
            const std::string path = sub_path + "/" + name;
            if (lstat(path.c_str(), &info) != 0) continue;
            if (S_ISREG(info.st_mode) || S_ISLNK(info.st_mode)) {
                files.push_back({database, name, path, S_ISLNK(info.st_mode)});
            }
        }
    }
    return files;
}

std::vector<entry_file> installed_entry_files(std::string &searched) {
    std::vector<entry_file> files;
    for (const char *database : INSTALLED_DIRS) {
        struct stat info;
        if (stat(database, &info) != 0 || !S_ISDIR(info.st_mode)) continue;
        searched += std::string(searched.empty() ? "" : ", ") + database;
        std::vector<entry_file> found = entry_files(database);
        files.insert(files.end(), found.begin(), found.end());
    }
    return files;
}

TEST(InstalledDatabase, OurReaderAndTheLibraryAgreeOnEveryEntry) {
    std::string searched;
    const std::vector<entry_file> files = installed_entry_files(searched);
    if (files.empty()) GTEST_SKIP() << "no installed terminfo database";

    constexpr size_t GENERIC_TYPE = 6;  // gn
    int links = 0, unreadable = 0, compared = 0;
    std::vector<std::string> not_loaded, generic;
    for (const entry_file &file : files) {
        if (file.link) ++links;
        qe::termtype record;
        int result = qe::read_entry_file(file.path.c_str(), &record);
        if (result <= 0) {
            ++unreadable;
            ADD_FAILURE() << file.path << ": our reader returns " << result;
            continue;
        }
        std::string error;
        if (!testkit::load_from_database(file.database, file.name, &error)) {
            // The library refuses generic types by design; any other refusal
            // is a disagreement.
            if (record.booleans[GENERIC_TYPE] == 1) {
                generic.push_back(file.path);
            } else {
                not_loaded.push_back(file.path + " (" + error + ")");
            }
            continue;
        }
        EXPECT_EQ(testkit::summary(testkit::differences_from_loaded(record)), "") << file.path;
        ++compared;
    }
    ti::release_terminal();

    std::string not_loaded_list;
    for (const std::string &path : not_loaded) not_loaded_list += "  " + path + "\n";
    EXPECT_TRUE(not_loaded.empty()) << "the library did not load:\n" << not_loaded_list;

    printf(
        "[ checked  ] %zu entry files (%d of them links) in %s: %d compared with the library, "
        "%zu generic types it does not load, %d unreadable, %zu refused otherwise\n",
        files.size(), links, searched.c_str(), compared, generic.size(), unreadable,
        not_loaded.size());
    for (const std::string &path : generic) printf("[ generic  ] %s\n", path.c_str());
    RecordProperty("entry_files", static_cast<int>(files.size()));
    RecordProperty("compared", compared);
    RecordProperty("generic_not_loaded", static_cast<int>(generic.size()));
}

// Listers read only the names: the names reader must accept every installed
// file the full reader accepts, with the same names.
TEST(InstalledDatabase, TheNamesReaderAgreesWithTheFullReaderOnEveryFile) {
    std::string searched;
    const std::vector<entry_file> files = installed_entry_files(searched);
    if (files.empty()) GTEST_SKIP() << "no installed terminfo database";
    qe::termtype names_only;  // one record for all, as a walk uses it
    for (const entry_file &file : files) {
        qe::termtype full;
        const int expected = qe::read_entry_file(file.path.c_str(), &full);
        EXPECT_EQ(qe::read_entry_file_names(file.path.c_str(), &names_only), expected) << file.path;
        EXPECT_EQ(names_only.names, full.names) << file.path;
        EXPECT_TRUE(names_only.strings.empty() && names_only.extended.empty()) << file.path;
        qe::_qe_free_termtype(&names_only);
    }
}

// The installed files follow the compact conventions our writer keeps, so
// writing back what we read gives the same bytes.
TEST(InstalledDatabase, OurWriterReproducesEveryInstalledFile) {
    std::string searched;
    const std::vector<entry_file> files = installed_entry_files(searched);
    if (files.empty()) GTEST_SKIP() << "no installed terminfo database";
    int reproduced = 0;
    for (const entry_file &file : files) {
        if (file.link) continue;
        const std::string original = testkit::read_file(file.path);
        qe::termtype record;
        if (qe::read_entry_file(file.path.c_str(), &record) <= 0) {
            ADD_FAILURE() << file.path << ": our reader refuses it";
            continue;
        }
        std::string bytes, error;
        EXPECT_TRUE(qe::encode_entry(record, bytes, &error)) << file.path << ": " << error;
        EXPECT_TRUE(bytes == original) << file.path << ": " << bytes.size() << " bytes written, "
                                       << original.size() << " installed";
        if (bytes == original) ++reproduced;
    }
    printf("[ checked  ] %d installed files written back byte for byte\n", reproduced);
}

// The check before loading rejects nothing the library loads: every
// installed name, looked up in its own database, is judged sound.
TEST(InstalledDatabase, ThePreloadCheckAcceptsEveryInstalledEntry) {
    std::string searched;
    const std::vector<entry_file> files = installed_entry_files(searched);
    if (files.empty()) GTEST_SKIP() << "no installed terminfo database";
    const char *saved = getenv("TERMINFO");
    const std::string saved_value = saved != nullptr ? saved : "";
    static qe::entry_buffer buffer;
    for (const entry_file &file : files) {
        setenv("TERMINFO", file.database.c_str(), 1);
        const qe::description_choice choice = qe::choose_description(file.name.c_str(), &buffer);
        EXPECT_TRUE(choice.found && choice.path == file.path)
            << file.path << " judged by " << choice.path << ", refused " << choice.refused;
    }
    if (saved != nullptr) {
        setenv("TERMINFO", saved_value.c_str(), 1);
    } else {
        unsetenv("TERMINFO");
    }
}

// The tparm guard passes every string of every installed entry, so each
// expands through the library exactly as it did without the guard.
TEST(InstalledDatabase, TheTparmGuardPassesEveryInstalledString) {
    std::string searched;
    const std::vector<entry_file> files = installed_entry_files(searched);
    if (files.empty()) GTEST_SKIP() << "no installed terminfo database";
    static char word[] = "7";
    size_t strings = 0;
    for (const entry_file &file : files) {
        if (file.link) continue;
        qe::termtype record;
        if (qe::read_entry_file(file.path.c_str(), &record) <= 0) continue;
        std::vector<const qe::string_value *> values;
        for (const qe::string_value &value : record.strings) values.push_back(&value);
        for (const qe::ext_capability &cap : record.extended) {
            if (cap.type == qe::cap_type::string) values.push_back(&cap.str);
        }
        for (const qe::string_value *value : values) {
            if (value->state != qe::value_state::present) continue;
            ++strings;
            const char *str = value->text.c_str();
            const char *refusal = qe::tparm_refusal(str);
            EXPECT_EQ(refusal, nullptr)
                << file.path << ": " << str << ": " << (refusal ? refusal : "");
            // Through the guarded call: a string the guard let pass gives text.
            char *takes_string[9];
            int highest = 0;
            qe::_qe_tparm_analyze(str, takes_string, &highest);
            intptr_t params[9];
            for (int k = 0; k < 9; ++k) {
                params[k] = takes_string[k] != nullptr ? reinterpret_cast<intptr_t>(word) : k + 1;
            }
            EXPECT_NE(ti::tparm9(str, params), nullptr) << file.path << ": " << str;
        }
    }
    printf("[ checked  ] %zu strings of the installed entries pass the tparm guard\n", strings);
}

// No installed description loses a delay: all its strings together, sent
// in one request, fit the bounds of padding.h, waited out or written as pad
// characters at the highest speed, and so does any number of requests.
TEST(InstalledDatabase, EveryInstalledDescriptionKeepsAllItsDelays) {
    std::string searched;
    const std::vector<entry_file> files = installed_entry_files(searched);
    if (files.empty()) GTEST_SKIP() << "no installed terminfo database";
    const qe::delay_form forms[] = {{true, 0}, {false, qe::speed_baud(B4000000)}};
    long most_ms = 0;
    std::string most;
    for (const entry_file &file : files) {
        if (file.link) continue;
        qe::termtype record;
        if (qe::read_entry_file(file.path.c_str(), &record) <= 0) continue;
        for (const qe::delay_form &form : forms) {
            for (int request = 0; request < 3; ++request) {
                qe::start_delay_request();
                for (const qe::string_value &value : record.strings) {
                    if (value.state != qe::value_state::present) continue;
                    std::string storage;
                    EXPECT_EQ(qe::within_delay_budget(value.text.c_str(), 1, form, storage),
                              value.text.c_str())
                        << file.path << ": " << value.text;
                }
            }
        }
        long ms = 0;
        for (const qe::string_value &value : record.strings) {
            size_t length = 0;
            for (const char *at = qe::find_padding(value.text.c_str(), &length); at != nullptr;
                 at = qe::find_padding(at + length, &length))
                ms += atol(at + 2);
        }
        if (ms > most_ms) most_ms = ms, most = file.path;
    }
    qe::start_delay_request();
    printf("[ checked  ] the most delay in one installed description: %ld ms, %s\n", most_ms,
           most.c_str());
}

// Every init and reset file an installed description names, when it
// exists, is one the programs send: a regular file within the limit.
TEST(InstalledDatabase, EveryInstalledInitAndResetFileIsSmallAndRegular) {
    std::string searched;
    const std::vector<entry_file> files = installed_entry_files(searched);
    if (files.empty()) GTEST_SKIP() << "no installed terminfo database";
    constexpr int INIT_FILE = 51, RESET_FILE = 125;  // if, rf
    std::vector<std::string> named;
    for (const entry_file &file : files) {
        if (file.link) continue;
        qe::termtype record;
        if (qe::read_entry_file(file.path.c_str(), &record) <= 0) continue;
        for (int slot : {INIT_FILE, RESET_FILE}) {
            const qe::string_value &value = record.strings[slot];
            if (value.state != qe::value_state::present) continue;
            named.push_back(file.name + ": " + value.text);
            struct stat info;
            if (stat(value.text.c_str(), &info) != 0) continue;  // not installed here
            EXPECT_TRUE(S_ISREG(info.st_mode)) << named.back();
            EXPECT_LE(static_cast<size_t>(info.st_size), qe::SMALL_FILE_LIMIT) << named.back();
        }
    }
    for (const std::string &line : named) printf("[ file     ] %s\n", line.c_str());
}

// No installed description loses its iprog by being run as a program: each
// one (there may be none) is an absolute path to an executable file.
TEST(InstalledDatabase, EveryInstalledInitProgramIsAProgram) {
    std::string searched;
    const std::vector<entry_file> files = installed_entry_files(searched);
    if (files.empty()) GTEST_SKIP() << "no installed terminfo database";
    constexpr int INIT_PROG = 138;  // iprog
    int with_program = 0;
    for (const entry_file &file : files) {
        if (file.link) continue;
        qe::termtype record;
        if (qe::read_entry_file(file.path.c_str(), &record) <= 0) continue;
        const qe::string_value &value = record.strings[INIT_PROG];
        if (value.state != qe::value_state::present) continue;
        ++with_program;
        const char *refusal = qe::program_refusal(value.text.c_str());
        // A program that is not installed here is no fault of the rule.
        if (refusal != nullptr && value.text[0] == '/' && access(value.text.c_str(), F_OK) != 0)
            continue;
        EXPECT_EQ(refusal, nullptr) << file.path << ": iprog=" << value.text << ": " << refusal;
    }
    printf("[ checked  ] %d of %zu installed entry files name an iprog\n", with_program,
           files.size());
}

}  // namespace

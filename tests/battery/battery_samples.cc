/*
 * Holds terminfo fixture sources as string constants, turns each into the bytes of a compiled
 * entry file, and gathers entry files of the installed database beside them. sample_entries ties
 * this together: it sends every fixture through compile_fixture, then adds files found by the two
 * directory walkers. Both routes read through read_prefix, which reports failure as an empty
 * string, so callers test for emptiness. The fixture texts have static storage, which keeps the
 * raw pointers in fixture_entry good after the calls return.
 */
#include "battery_samples.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "compile_terminfo.h"
#include "temp_dir.h"

namespace battery {

namespace {

const char BASIC[] =
    "qe-basic|qe-basic-alias|basic fixture terminal,\n"
    "\tam, xon, msgr,\n"
    "\tcols#80, it#8, lines#24,\n"
    "\tbel=^G, clear=\\E[H\\E[J, cr=\\r, cub1=^H, cud1=\\n,\n"
    "\tcup=\\E[%i%p1%d;%p2%dH, cuf=\\E[%p1%dC, el=\\E[K,\n"
    "\thts=\\EH, tbc=\\E[3g, ind=\\n, kbs=^H, nel=\\r\\n,\n"
    "\tis2=\\E[!p\\E[?3;4l, rs1=\\Ec, rs2=\\E[!p$<5>,\n"
    "\tsmcup=\\E[?1049h, rmcup=\\E[?1049l,\n";

const char EXTENDED[] =
    "qe-ext|extended capability fixture,\n"
    "\tam, AX, XT,\n"
    "\tcols#132, lines#43, U8#1,\n"
    "\tcr=\\r, hts=\\EH, tbc=\\E[3g,\n"
    "\tCs=\\E]12;%p1%s\\007, Ms=\\E]52;%p1%s;%p2%s\\007,\n"
    "\tE3=\\E[3J, kDC3=\\E[3;3~, Smulx=\\E[4:%p1%dm,\n";

// pairs#65536 is above 32767, the largest signed 16-bit number, so this entry needs 32-bit
// numbers. In setaf, colour 5 is below 8 and gives \E[35m, while 200 takes the other branch and
// gives \E[38;5;200m.
const char WIDE[] =
    "qe-wide|32-bit number fixture,\n"
    "\tcolors#256, pairs#65536,\n"
    "\tsetaf=\\E[%?%p1%{8}%<%t3%p1%d%e38;5;%p1%d%;m,\n"
    "\tuse=qe-basic,\n";

// The @ items come before the use= items because a capability already set or cancelled wins over
// one that use= brings in.
const char CANCELLED[] =
    "qe-cancel|fixture with cancelled values,\n"
    "\tam@, it@, smcup@, rmcup@, XT@,\n"
    "\tuse=qe-basic, use=qe-ext,\n";

// rep sends the character once and asks for the count less one, so x five times becomes x\E[4b. In
// csr, %i adds one to both rows, so 0 and 23 give \E[1;24r.
const char PARAMETERS[] =
    "qe-param|padding and parameter fixture,\n"
    "\tcols#100, lines#30,\n"
    "\tflash=\\E[?5h$<100/>\\E[?5l,\n"
    "\tsgr=\\E[0%?%p1%p6%|%t;1%;%?%p2%t;4%;%?%p1%p3%|%t;7%;m,\n"
    "\tpfkey=\\E[%p1%d;%p2%s~, pfxl=\\E[%p1%d;%p2%s;%p3%s~,\n"
    "\tcsr=\\E[%i%p1%d;%p2%dr, smglr=\\E[%i%p1%d;%p2%ds,\n"
    "\tmgc=\\E[?69l, smgl=\\E[s, smgr=\\E[t,\n"
    "\thts=\\EH, tbc=\\E[3g, rep=%p1%c\\E[%p2%{1}%-%db,\n";

// Backslashes are doubled because C++ takes one away: the source reader sees \020, not the control
// byte. The escaped comma in acsc keeps the field from ending there.
const char ESCAPES[] =
    "qe-esc|string escape fixture,\n"
    "\tacsc=+\\020\\,\\021-\\030.^Y0\\333`\\004a\\261,\n"
    "\tblink=\\e[5m, bold=\\0\\s\\^\\\\\\:, dl1=^?,\n"
    "\tcr=^M, hts=\\EH, tbc=\\E[3g, kf1=\\EOP, kf2=\\EOQ,\n";

const char BARE[] = "qe-bare,\n\tcols#0,\n";

}  // namespace

const std::vector<fixture_entry> &fixture_entries() {
    static const std::vector<fixture_entry> entries = [] {
        std::vector<fixture_entry> list;
        // These strings are static because the entries keep only their c_str() pointers. Each one
        // puts the entries named by use= in the same text, so the source compiles alone.
        static const std::string basic = BASIC;
        static const std::string wide = std::string(BASIC) + WIDE;
        static const std::string cancelled = std::string(BASIC) + EXTENDED + CANCELLED;
        list.push_back({"qe-basic", basic.c_str()});
        list.push_back({"qe-ext", EXTENDED});
        list.push_back({"qe-wide", wide.c_str()});
        list.push_back({"qe-cancel", cancelled.c_str()});
        list.push_back({"qe-param", PARAMETERS});
        list.push_back({"qe-esc", ESCAPES});
        list.push_back({"qe-bare", BARE});
        return list;
    }();
    return entries;
}

const char *fixture_source() {
    static const std::string all =
        std::string(BASIC) + EXTENDED + WIDE + CANCELLED + PARAMETERS + ESCAPES + BARE;
    return all.c_str();
}

bool compile_fixture(const fixture_entry &entry, std::string *bytes, std::string *error) {
    testkit::temp_dir dir;
    if (!testkit::compile_terminfo(dir.path(), entry.source, error)) return false;
    // The entry file sits in a subdirectory named by the first character of its name, so qe-basic
    // is read from q/qe-basic.
    std::string path = dir.path() + "/" + entry.name[0] + "/" + entry.name;
    *bytes = read_prefix(path, 1 << 20);
    if (bytes->empty()) {
        if (error != nullptr) *error = "no entry file " + path;
        return false;
    }
    return true;
}

namespace {

std::vector<std::string> regular_files_in(const std::string &directory) {
    std::vector<std::string> files;
    DIR *dir = opendir(directory.c_str());
    if (dir == nullptr) return files;
    while (dirent *item = readdir(dir)) {
        std::string path = directory + "/" + item->d_name;
        struct stat info;
        // The lstat test must come before S_ISREG, since info is filled only on success. lstat
        // does not follow links, so a linked alias is left out.
        if (item->d_name[0] != '.' && lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
            files.push_back(path);
        }
    }
    closedir(dir);
    return files;
}

std::vector<std::string> subdirectories_of(const std::string &directory) {
    std::vector<std::string> dirs;
    DIR *dir = opendir(directory.c_str());
    if (dir == nullptr) return dirs;
    while (dirent *item = readdir(dir)) {
        std::string path = directory + "/" + item->d_name;
        struct stat info;
        if (item->d_name[0] != '.' && lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
            dirs.push_back(path);
        }
    }
    closedir(dir);
    return dirs;
}

}  // namespace

std::vector<std::string> installed_entry_files() {
    std::vector<std::string> files;
    for (const char *location : {"/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo"}) {
        for (const std::string &sub : subdirectories_of(location)) {
            std::vector<std::string> found = regular_files_in(sub);
            files.insert(files.end(), found.begin(), found.end());
        }
    }
    // readdir gives no fixed order, so sorting makes the choice of samples repeatable on the same
    // database.
    std::sort(files.begin(), files.end());
    return files;
}

std::string read_prefix(const std::string &path, size_t limit) {
    std::string bytes;
    FILE *file = fopen(path.c_str(), "rb");
    if (file == nullptr) return bytes;
    char buffer[4096];
    size_t got;
    while (bytes.size() < limit && (got = fread(buffer, 1, sizeof buffer, file)) > 0) {
        // Trims the last block to the limit: with a limit of 5000, the first read adds 4096 bytes
        // and the second at most 904.
        bytes.append(buffer, std::min(got, limit - bytes.size()));
    }
    fclose(file);
    return bytes;
}

std::vector<sample_entry> sample_entries(size_t installed_limit, std::string *error) {
    std::vector<sample_entry> samples;
    for (const fixture_entry &fixture : fixture_entries()) {
        std::string bytes;
        if (!compile_fixture(fixture, &bytes, error)) return {};
        samples.push_back({fixture.name, bytes});
    }
    const char *const preferred[] = {"xterm-256color", "screen.xterm-256color",
                                     "linux",          "Eterm",
                                     "xterm-color",    "screen-bce",
                                     "dumb",           "vt100",
                                     "vt220",          "ansi",
                                     "rxvt",           "tmux-256color"};
    std::vector<std::string> files = installed_entry_files();
    std::vector<bool> taken(files.size(), false);
    // Adds file i once. An empty read or a file already taken adds nothing, so the even spread
    // below may land on a used file without making a duplicate.
    auto take = [&](size_t i) {
        std::string bytes = read_prefix(files[i], 1 << 16);
        if (bytes.empty() || taken[i]) return;
        taken[i] = true;
        samples.push_back({files[i].substr(files[i].rfind('/') + 1), bytes});
    };
    size_t installed = 0;
    for (const char *name : preferred) {
        for (size_t i = 0; i < files.size() && installed < installed_limit; ++i) {
            // The name must be the whole last path component, so vt100 matches v/vt100 but not a
            // file called xvt100. The size test comes first to keep the subtractions from
            // wrapping.
            if (files[i].size() > strlen(name) &&
                files[i].compare(files[i].size() - strlen(name), std::string::npos, name) == 0 &&
                files[i][files[i].size() - strlen(name) - 1] == '/' && !taken[i]) {
                take(i);
                ++installed;
                break;
            }
        }
    }
    if (installed < installed_limit && !files.empty()) {
        size_t rest = installed_limit - installed;
        // With 1000 files and 4 places left, this picks indexes 0, 250, 500 and 750. With fewer
        // files than places the indexes repeat and take drops the repeats.
        for (size_t k = 0; k < rest; ++k) take(k * files.size() / rest);
    }
    return samples;
}

}  // namespace battery

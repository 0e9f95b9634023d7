#include "library/db_locations.h"

#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <unordered_set>
#include <vector>

#include "text/hex_digits.h"

#ifndef QE_SYSTEM_TERMINFO_DIRS
#define QE_SYSTEM_TERMINFO_DIRS "/etc/terminfo:/lib/terminfo:/usr/share/terminfo"
#endif

namespace qe {

namespace {

using location_list = std::vector<std::string>;

// The locations of every iteration started since the last _qe_last_db. Each
// list is built whole when its iteration starts, from the environment of that
// moment, and kept so the strings handed out stay valid; a deque never moves
// the lists it holds. The caller's state is the list's number (1-based), its
// position the index of the next location.
std::deque<location_list> *iterations = nullptr;

const char *nonempty_env(const char *name) {
    const char *value = getenv(name);
    return value != nullptr && value[0] != '\0' ? value : nullptr;
}

// A list that takes each text once. A short list is scanned; past that a
// set keeps the adding linear, however long TERMINFO_DIRS is.
class unique_list {
public:
    void add(const char *text, size_t length) {
        std::string location(text, length);
        if (seen_.empty()) {
            for (const std::string &known : list_)
                if (known == location) return;
            if (list_.size() >= SCAN_LIMIT) seen_.insert(list_.begin(), list_.end());
        }
        if (!seen_.empty() && !seen_.insert(location).second) return;
        list_.push_back(std::move(location));
    }
    location_list take() { return std::move(list_); }

private:
    static constexpr size_t SCAN_LIMIT = 16;
    location_list list_;
    std::unordered_set<std::string> seen_;
};

// The length of the first element of a ':'-separated list.
size_t first_element_length(const char *list) { return strcspn(list, ":"); }

void add_elements(unique_list &out, const char *list, const char *empty_stands_for) {
    for (const char *start = list;;) {
        const size_t length = first_element_length(start);
        if (length > 0) {
            out.add(start, length);
        } else if (empty_stands_for != nullptr) {
            out.add(empty_stands_for, first_element_length(empty_stands_for));
        }
        if (start[length] == '\0') return;
        start += length + 1;
    }
}

int base64_digit(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

// Padded base64: groups of four, '=' only to fill the last one.
bool decode_base64(const char *text, std::string &bytes) {
    const size_t length = strlen(text);
    if (length == 0 || length % 4 != 0) return false;
    bytes.clear();
    bytes.reserve(length / 4 * 3);
    for (size_t k = 0; k < length; k += 4) {
        const bool last = k + 4 == length;
        int digits[4];
        int padding = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = text[k + static_cast<size_t>(i)];
            if (c == '=' && last && i >= 2) {
                digits[i] = 0;
                ++padding;
                continue;
            }
            if (padding > 0) return false;  // '=' then a digit
            digits[i] = base64_digit(c);
            if (digits[i] < 0) return false;
        }
        const unsigned group =
            static_cast<unsigned>(digits[0] << 18 | digits[1] << 12 | digits[2] << 6 | digits[3]);
        bytes.push_back(static_cast<char>(group >> 16));
        if (padding < 2) bytes.push_back(static_cast<char>(group >> 8 & 0xff));
        if (padding < 1) bytes.push_back(static_cast<char>(group & 0xff));
    }
    return true;
}

}  // namespace

bool searchable_name(const char *name) {
    if (name == nullptr || name[0] == '\0') return false;
    if (strcmp(name, ".") == 0 || strcmp(name, "..") == 0) return false;
    const size_t length = strcspn(name, "/");
    return name[length] == '\0' && length <= MAX_SEARCHED_NAME;
}

std::vector<std::string> database_locations() {
    const char *const system_list = QE_SYSTEM_TERMINFO_DIRS;
    unique_list out;
    if (const char *terminfo = nonempty_env("TERMINFO")) out.add(terminfo, strlen(terminfo));
    if (const char *home = getenv("HOME")) {
        const std::string path = std::string(home) + "/.terminfo";
        out.add(path.data(), path.size());
    }
    if (const char *dirs = nonempty_env("TERMINFO_DIRS")) add_elements(out, dirs, system_list);
    add_elements(out, system_list, nullptr);
    return out.take();
}

std::string entry_path(const std::string &location, const char *name) {
    std::string path;
    path.reserve(location.size() + 3 + strlen(name));
    path.append(location).append("/").append(name, 1).append("/").append(name);
    return path;
}

bool encoded_entry(std::string &bytes) {
    const char *terminfo = nonempty_env("TERMINFO");
    if (terminfo == nullptr) return false;
    if (strncmp(terminfo, "hex:", 4) == 0) {
        const char *hex = terminfo + 4;
        return hex[0] != '\0' && decode_hex(hex, strlen(hex), &bytes);
    }
    if (strncmp(terminfo, "b64:", 4) == 0) return decode_base64(terminfo + 4, bytes);
    return false;
}

void _qe_first_db(int *state, int *position) {
    if (state == nullptr || position == nullptr) return;
    if (iterations == nullptr) iterations = new std::deque<location_list>;
    iterations->push_back(database_locations());
    *state = static_cast<int>(iterations->size());
    *position = 0;
}

const char *_qe_next_db(int *state, int *position) {
    if (state == nullptr || position == nullptr || iterations == nullptr) return nullptr;
    if (*state < 1 || static_cast<size_t>(*state) > iterations->size()) return nullptr;
    const location_list &list = (*iterations)[static_cast<size_t>(*state - 1)];
    if (*position < 0 || static_cast<size_t>(*position) >= list.size()) return nullptr;
    return list[static_cast<size_t>((*position)++)].c_str();
}

void _qe_last_db() {
    delete iterations;
    iterations = nullptr;
}

}  // namespace qe

#include "use_report.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "helpers.h"
#include "visible_text.h"

namespace termlist {

namespace {

// The text the library's name comparison sees: up to the first NUL.
std::string_view c_text(const std::string &s) { return std::string_view(s.c_str()); }

}  // namespace

void report_uses(const qe::source_entry *head, FILE *out) {
    for (const qe::source_entry *entry = head; entry != nullptr; entry = entry->next) {
        if (entry->uses.empty()) continue;
        qe::write_visible(out, qe::_qe_first_name(entry->type.names.c_str()));
        putc(':', out);
        for (const qe::use_reference &use : entry->uses) {
            putc(' ', out);
            qe::write_visible(out, use.name.c_str());
        }
        putc('\n', out);
    }
}

void report_users(const qe::source_entry *head, FILE *out) {
    // Every entry's first name, and for every referenced name the entries
    // whose references give it: one element per reference, in list order.
    std::vector<std::string> first_names;
    std::unordered_map<std::string_view, std::vector<uint32_t>> users_by_name;
    for (const qe::source_entry *user = head; user != nullptr; user = user->next) {
        auto index = static_cast<uint32_t>(first_names.size());
        first_names.emplace_back(qe::_qe_first_name(user->type.names.c_str()));
        for (const qe::use_reference &use : user->uses) users_by_name[c_text(use.name)].push_back(index);
    }

    // A reference names E when its name equals one of E's "|"-separated
    // fields. Equal fields find the same user list, which must count once.
    std::vector<const std::vector<uint32_t> *> lists;
    std::vector<uint32_t> merged;
    uint32_t index = 0;
    for (const qe::source_entry *entry = head; entry != nullptr; entry = entry->next, ++index) {
        lists.clear();
        std::string_view names = c_text(entry->type.names);
        for (size_t start = 0;;) {
            size_t bar = names.find('|', start);
            std::string_view field = names.substr(start, bar == std::string_view::npos ? bar : bar - start);
            auto found = users_by_name.find(field);
            if (found != users_by_name.end()) lists.push_back(&found->second);
            if (bar == std::string_view::npos) break;
            start = bar + 1;
        }
        if (lists.empty()) continue;
        std::sort(lists.begin(), lists.end());
        lists.erase(std::unique(lists.begin(), lists.end()), lists.end());
        const std::vector<uint32_t> *users = lists.front();
        if (lists.size() > 1) {
            // Users print in list order; references of one user to several
            // of E's names print the same text, so their order among
            // themselves does not matter.
            merged.clear();
            for (const std::vector<uint32_t> *list : lists) merged.insert(merged.end(), list->begin(), list->end());
            std::sort(merged.begin(), merged.end());
            users = &merged;
        }
        qe::write_visible(out, first_names[index].c_str());
        putc(':', out);
        for (uint32_t user : *users) {
            putc(' ', out);
            qe::write_visible(out, first_names[user].c_str());
        }
        putc('\n', out);
    }
}

bool read_source_file(const char *source_file) {
    if (freopen(source_file, "r", stdin) == nullptr) return false;
    // A directory opens for reading here but yields nothing: refuse it
    // rather than report an empty file.
    struct stat info;
    if (fstat(fileno(stdin), &info) == 0 && S_ISDIR(info.st_mode)) return false;
    qe::_qe_set_source(qe::visible_string(source_file).c_str());  // the name the messages show
    qe::_qe_read_entry_source(stdin, nullptr, 0, 0, nullptr);
    return true;
}

}  // namespace termlist

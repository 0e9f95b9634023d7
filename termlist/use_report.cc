#include "use_report.h"

#include <sys/stat.h>

#include <cerrno>

#include <algorithm>
#include <cstring>

#include "text/name_set.h"
#include "text/names_and_paths.h"
#include "text/visible_text.h"

namespace termlist {

namespace {

constexpr size_t STORE_BLOCK = size_t{1} << 20;
constexpr uint32_t NONE = UINT32_MAX;

// A copy of the text up to its first NUL (what the library's name
// comparison sees) in the store's blocks.
const char *store_text(names_store &store, const char *text) {
    const size_t size = strlen(text) + 1;
    if (size > store.block_left) {
        const size_t block = size > STORE_BLOCK ? size : STORE_BLOCK;
        store.blocks.emplace_back(
            new char[block]);  // not cleared: every byte is written before use
        store.block_free = store.blocks.back().get();
        store.block_left = block;
    }
    char *copy = store.block_free;
    memcpy(copy, text, size);
    store.block_free += size;
    store.block_left -= size;
    return copy;
}

// The referenced names, each once, in a name set of their numbers: each
// name holds the first and the last of the uses that give it, and the uses
// of one name are chained in list order.
struct use_index {
    const names_store &store;
    qe::name_set names;
    std::vector<uint32_t> first, last, next_use;

    explicit use_index(const names_store &from) : store(from) {
        qe::clear_for(names, store.uses.size());
        first.reserve(store.uses.size());
        last.reserve(store.uses.size());
        next_use.assign(store.uses.size(), NONE);
        for (size_t u = 0; u < store.uses.size(); ++u) {
            const char *name = store.uses[u];
            const size_t slot = find(name, strlen(name));
            if (!qe::holds(names, slot)) {
                qe::put(names, slot, static_cast<uint32_t>(first.size()));
                first.push_back(static_cast<uint32_t>(u));
                last.push_back(static_cast<uint32_t>(u));
            } else {
                const uint32_t n = qe::number_at(names, slot);
                next_use[last[n]] = static_cast<uint32_t>(u);
                last[n] = static_cast<uint32_t>(u);
            }
        }
    }

    // The slot of the name: the one holding it, or the free one it would take.
    size_t find(const char *name, size_t length) const {
        return qe::find_slot(names, qe::name_hash(name, length), [&](uint32_t n) {
            const char *held = store.uses[first[n]];
            return strncmp(held, name, length) == 0 && held[length] == '\0';
        });
    }

    // The number of the name `length` bytes of `name` give, or NONE.
    uint32_t number_of(const char *name, size_t length) const {
        const size_t slot = find(name, length);
        return qe::holds(names, slot) ? qe::number_at(names, slot) : NONE;
    }
};

// The first name of a names string, in visible form.
void write_first_name(FILE *out, const char *names) {
    qe::write_visible(out, qe::_qe_first_name(names));
}

// The -u line of one entry, if it has use references.
void write_uses_line(const qe::source_entry &entry, FILE *out) {
    if (entry.uses.empty()) return;
    qe::write_visible(out, qe::_qe_first_name(entry.type.names.c_str()));
    putc(':', out);
    for (const qe::use_reference &use : entry.uses) {
        putc(' ', out);
        qe::write_visible(out, use.name.c_str());
    }
    putc('\n', out);
}

// The reader's per-entry hooks: the context is the report's stream, or the
// store that -U fills.
int write_and_drop(qe::source_entry *entry, void *out) {
    write_uses_line(*entry, static_cast<FILE *>(out));
    return 0;
}

int store_and_drop(qe::source_entry *entry, void *store) {
    add_to_store(*static_cast<names_store *>(store), *entry);
    return 0;
}

}  // namespace

void report_uses(const qe::source_entry *head, FILE *out) {
    for (const qe::source_entry *entry = head; entry != nullptr; entry = entry->next)
        write_uses_line(*entry, out);
}

void add_to_store(names_store &store, const qe::source_entry &entry) {
    const auto owner = static_cast<uint32_t>(store.entries.size());
    store.entries.push_back(store_text(store, entry.type.names.c_str()));
    for (const qe::use_reference &use : entry.uses) {
        store.uses.push_back(store_text(store, use.name.c_str()));
        store.use_owner.push_back(owner);
    }
}

void report_users_in(const names_store &store, FILE *out) {
    const use_index index(store);
    // A reference names E when its name equals one of E's "|"-separated
    // fields. Equal fields find the same name, whose users count once.
    std::vector<uint32_t> referenced;
    std::vector<uint32_t> users;
    for (const char *names : store.entries) {
        referenced.clear();
        for (const char *field = names;;) {
            const size_t length = strcspn(field, "|");
            const uint32_t n = index.number_of(field, length);
            if (n != NONE && std::find(referenced.begin(), referenced.end(), n) == referenced.end())
                referenced.push_back(n);
            if (field[length] == '\0') break;
            field += length + 1;
        }
        if (referenced.empty()) continue;
        users.clear();
        for (uint32_t n : referenced) {
            for (uint32_t u = index.first[n]; u != NONE; u = index.next_use[u])
                users.push_back(store.use_owner[u]);
        }
        // Each name's users come in list order; those of several names are
        // merged into it. References of one user to several of E's names
        // print the same text, so their order among themselves does not
        // matter.
        if (referenced.size() > 1) std::sort(users.begin(), users.end());
        write_first_name(out, names);
        putc(':', out);
        for (uint32_t user : users) {
            putc(' ', out);
            write_first_name(out, store.entries[user]);
        }
        putc('\n', out);
    }
}

void report_users(const qe::source_entry *head, FILE *out) {
    names_store store;
    for (const qe::source_entry *entry = head; entry != nullptr; entry = entry->next)
        add_to_store(store, *entry);
    report_users_in(store, out);
}

report_outcome write_use_report(const char *source_file, bool uses, FILE *out) {
    if (freopen(source_file, "r", stdin) == nullptr) return report_outcome::cannot_open;
    // A directory opens for reading here but yields nothing: refuse it
    // rather than report an empty file.
    struct stat info;
    if (fstat(fileno(stdin), &info) == 0 && S_ISDIR(info.st_mode)) {
        errno = EISDIR;
        return report_outcome::cannot_open;
    }
    const std::string shown = qe::visible_string(source_file);  // the name the messages show
    names_store store;
    const qe::entry_hook hook =
        uses ? qe::entry_hook{write_and_drop, out} : qe::entry_hook{store_and_drop, &store};
    const qe::source_counts counts = qe::read_source_stream(
        shown.c_str(), stdin, qe::MAX_SOURCE_SIZE, false, hook, qe::diagnostic_sink{});
    if (!uses) report_users_in(store, out);
    return counts.errors != 0 ? report_outcome::source_errors : report_outcome::done;
}

}  // namespace termlist

/*
 * Expands use= references depth first and keeps the finished record of each entry, so an entry
 * used many times is expanded once and then merged from its stored result. Merging fills a slot
 * only while it is absent, which makes the order of the merges decide which value wins. The entry
 * list, the states and the records share one index, and names are mapped to that index before any
 * resolving starts. Errors are counted and appended as text while the recursion runs.
 */
#include "use_resolver.h"

#include "text/names_and_paths.h"

#include <unordered_map>

#include "source/source_diagnostics.h"

namespace qe {

namespace {

// An entry that is working lies on the chain now being followed, so meeting it again means a loop.
// Done and failed are final.
enum class progress : unsigned char { waiting, working, done, failed };
// Unlike failed, too_deep depends on where the chain began and is not recorded as the entry's
// state.
enum class outcome : unsigned char { ok, failed, too_deep };

// A record being built, and which of its extended cancels have no type yet.
struct partial {
    termtype type;
    // A boolean cancel with a settled type looks just like one without, so the capability itself
    // cannot tell them apart and this flag has to.
    std::vector<bool> untyped;  // parallel to type.extended
};

struct resolver {
    const char *file_name;
    std::vector<const source_entry *> entries;
    // Holds the index of the first entry that has the name.
    std::unordered_map<std::string, size_t> by_name;
    std::vector<progress> state;
    std::vector<partial> records;
    std::string *messages;
    int errors = 0;

    void error(int line, const std::string &message) {
        ++errors;
        *messages += diagnostic_line(file_name, line, "error", message);
    }
    outcome resolve(size_t index, int depth);
};

// This form is read as a cancel without a type. The test holds for capabilities as written, not
// for merged ones, whose cancel may really be boolean.
bool is_untyped_cancel(const ext_capability &cap) {
    return cap.type == cap_type::boolean && cap.number == BOOLEAN_CANCELLED;
}

// Clears any string value; a cancelled string is marked by its state, the other types by the
// number.
void cancel_as(ext_capability &cap, cap_type type) {
    cap.type = type;
    cap.number = type == cap_type::number ? NUMBER_CANCELLED : BOOLEAN_CANCELLED;
    cap.str = string_value{};
    if (type == cap_type::string) cap.str.state = value_state::cancelled;
}

// Adds an extended capability unless the record has one of that name. An
// untyped cancel takes the type of the first definition it suppresses.
void take_extended(partial &into, const ext_capability &cap, bool untyped) {
    for (size_t i = 0; i < into.type.extended.size(); ++i) {
        if (into.type.extended[i].name != cap.name) continue;
        // After U8@, a definition U8#1 turns the entry into a cancelled number and its value is
        // not taken. A second untyped cancel changes nothing, so a later definition can still give
        // the type.
        if (into.untyped[i] && !untyped) {
            cancel_as(into.type.extended[i], cap.type);
            into.untyped[i] = false;
        }
        return;
    }
    into.type.extended.push_back(cap);
    into.untyped.push_back(untyped);
}

void take_written(partial &into, const source_entry &entry, const written_capability &w) {
    const termtype &from = entry.type;
    auto i = static_cast<size_t>(w.index);
    // The index counts in the extended list or in the standard array of the given type, depending
    // on this flag.
    if (w.extended) {
        take_extended(into, from.extended[i], is_untyped_cancel(from.extended[i]));
        return;
    }
    switch (w.type) {
        case cap_type::boolean:
            if (into.type.booleans[i] == BOOLEAN_ABSENT) into.type.booleans[i] = from.booleans[i];
            break;
        case cap_type::number:
            if (into.type.numbers[i] == NUMBER_ABSENT) into.type.numbers[i] = from.numbers[i];
            break;
        case cap_type::string:
            if (into.type.strings[i].state == value_state::absent)
                into.type.strings[i] = from.strings[i];
            break;
    }
}

void take_all(partial &into, const partial &from) {
    for (size_t i = 0; i < into.type.booleans.size(); ++i) {
        if (into.type.booleans[i] == BOOLEAN_ABSENT) into.type.booleans[i] = from.type.booleans[i];
    }
    for (size_t i = 0; i < into.type.numbers.size(); ++i) {
        if (into.type.numbers[i] == NUMBER_ABSENT) into.type.numbers[i] = from.type.numbers[i];
    }
    for (size_t i = 0; i < into.type.strings.size(); ++i) {
        if (into.type.strings[i].state == value_state::absent)
            into.type.strings[i] = from.type.strings[i];
    }
    for (size_t i = 0; i < from.type.extended.size(); ++i) {
        // The flag travels with the cancel, so one that came through a used entry can still get
        // its type from a later use.
        take_extended(into, from.type.extended[i], from.untyped[i]);
    }
}

// An entry too deep in one chain may still resolve from nearer the top, so
// only the entry resolved from depth 0 fails for depth; the ones below it
// are left to be resolved on their own.
outcome resolver::resolve(size_t index, int depth) {
    // A finished entry is answered here without walking its references again.
    if (state[index] == progress::done) return outcome::ok;
    if (state[index] == progress::failed) return outcome::failed;
    // Set before any reference is followed, so an entry that uses itself is caught too.
    state[index] = progress::working;
    const source_entry &entry = *entries[index];
    partial result;
    result.type = empty_termtype();
    result.type.names = entry.type.names;
    outcome status = outcome::ok;
    size_t next_written = 0;
    for (const use_reference &use : entry.uses) {
        // The position is the number of capabilities written before this use=. For "cols#132,
        // use=b" it is 1, so cols is taken first and the value from b finds the slot filled.
        while (next_written < use.position && next_written < entry.written.size()) {
            take_written(result, entry, entry.written[next_written++]);
        }
        auto found = by_name.find(use.name);
        if (found == by_name.end()) {
            error(use.line, "use=" + use.name + ": no such entry");
            status = outcome::failed;
            break;
        }
        size_t target = found->second;
        if (state[target] == progress::working) {
            error(use.line, "use=" + use.name + ": the references make a loop");
            status = outcome::failed;
            break;
        }
        // The entry at depth 64 may exist but may not use another.
        outcome used = depth >= MAX_USE_DEPTH ? outcome::too_deep : resolve(target, depth + 1);
        if (used == outcome::too_deep) {
            if (depth == 0) {
                error(use.line, "use=" + use.name + ": references nested more than " +
                                    std::to_string(MAX_USE_DEPTH) + " deep");
                used = outcome::failed;
            }
            // Passed up without a message; the entry at depth 0 makes the one report.
            status = used;
            break;
        }
        if (used == outcome::failed) {
            error(use.line, "use=" + use.name + ": that entry cannot be resolved");
            status = outcome::failed;
            break;
        }
        take_all(result, records[target]);
    }
    if (status != outcome::ok) {
        // Back to waiting, so the entry can be tried again as the start of its own chain.
        state[index] = status == outcome::too_deep ? progress::waiting : progress::failed;
        return status;
    }
    while (next_written < entry.written.size())
        take_written(result, entry, entry.written[next_written++]);
    // Stored only on success, and before the state says done.
    records[index] = std::move(result);
    state[index] = progress::done;
    return outcome::ok;
}

}  // namespace

int resolve_uses(const source_entry *head, const char *file_name,
                 std::vector<resolved_entry> *results, std::string *messages) {
    resolver r;
    r.file_name = file_name;
    r.messages = messages;
    for (const source_entry *e = head; e != nullptr; e = e->next) r.entries.push_back(e);
    for (size_t i = 0; i < r.entries.size(); ++i) {
        // A use= names any name of an entry but its description.
        for (const std::string &name : names_but_description(r.entries[i]->type.names))
            r.by_name.emplace(name, i);
    }
    r.state.assign(r.entries.size(), progress::waiting);
    r.records.resize(r.entries.size());

    results->clear();
    // Entries already settled through an earlier chain return at once, so their errors are not
    // reported twice.
    for (size_t i = 0; i < r.entries.size(); ++i) {
        resolved_entry out;
        out.source = r.entries[i];
        out.ok = r.resolve(i, 0) == outcome::ok;
        if (out.ok) {
            const partial &record = r.records[i];
            // Copied, not moved: entries later in the list may still merge this record.
            out.type = record.type;
            out.type.extended.clear();
            for (size_t k = 0; k < record.type.extended.size(); ++k) {
                // Untyped cancels are dropped only in the output, since until then a user of the
                // entry may still give them a type.
                if (!record.untyped[k]) out.type.extended.push_back(record.type.extended[k]);
            }
        }
        results->push_back(std::move(out));
    }
    return r.errors;
}

}  // namespace qe

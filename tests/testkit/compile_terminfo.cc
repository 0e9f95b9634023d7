/*
 * Turns source text into a database directory in four stages: read the text into the reader's
 * global list, look for names used twice, resolve the use= references, write the entries that
 * resolved. Each stage adds to one error count and one message string, so the diagnostics come out
 * in stage order and a fault in one entry does not stop the others. The global list is borrowed
 * for the duration of a call, so calls must not overlap in time.
 */
#include "compile_terminfo.h"

#include <map>

#include "entry_writer.h"
#include "source/source_reader.h"
#include "use_resolver.h"

namespace testkit {

namespace {

// The name the fixture's diagnostics carry.
constexpr const char *FIXTURE_NAME = "fixture";

// The reader's sink: context is the string that compile_terminfo passes along with this function,
// and the text is taken by its length.
void collect(const char *line, size_t length, void *context) {
    static_cast<std::string *>(context)->append(line, length);
}

// Every name but the description becomes a file or a link: two entries
// sharing one would overwrite each other in the database.
int report_name_clashes(const qe::source_entry *head, std::string *messages) {
    int errors = 0;
    std::map<std::string, int> first_line;
    for (const qe::source_entry *e = head; e != nullptr; e = e->next) {
        const std::string &names = e->type.names;
        size_t end = names.rfind('|');
        if (end == std::string::npos) end = names.size();
        size_t start = 0;
        // With "a|b|desc", end is 3, the last bar: the loop takes "a", then "b", and stops at
        // start 4, before the description. Without a bar the whole text counts as one name.
        while (start <= end) {
            size_t bar = names.find('|', start);
            if (bar == std::string::npos || bar > end) bar = end;
            std::string name = names.substr(start, bar - start);
            auto [it, fresh] = first_line.emplace(name, e->line);
            if (!fresh) {
                ++errors;
                *messages += std::string(FIXTURE_NAME) + ":" + std::to_string(e->line) +
                             ": error: name '" + name + "' already names the entry at line " +
                             std::to_string(it->second) + "\n";
            }
            start = bar + 1;
        }
    }
    return errors;
}

}  // namespace

bool compile_terminfo(const std::string &directory, const std::string &source, std::string *error) {
    // The reader's list and trace level are process-wide: set them aside so
    // the caller's own reading is not disturbed.
    qe::source_entry *saved_head = qe::_qe_head;
    unsigned saved_tracing = qe::_qe_tracing;
    qe::_qe_head = nullptr;
    qe::_qe_tracing = 0;

    std::string messages;
    int errors = qe::read_source_text(FIXTURE_NAME, source.data(), source.size(),
                                      qe::diagnostic_sink{collect, &messages})
                     .errors;

    errors += report_name_clashes(qe::_qe_head, &messages);
    std::vector<qe::resolved_entry> entries;
    errors += qe::resolve_uses(qe::_qe_head, FIXTURE_NAME, &entries, &messages);
    for (const qe::resolved_entry &entry : entries) {
        // Its errors are already in the count from resolve_uses.
        if (!entry.ok) continue;
        std::string why;
        if (!qe::write_entry(directory.c_str(), entry.type, &why)) {
            ++errors;
            messages += std::string(FIXTURE_NAME) + ":" + std::to_string(entry.source->line) +
                        ": error: cannot write the entry: " + why + "\n";
        }
    }

    // Free before the caller's head goes back, or the caller's entries would be freed in place of
    // these. It must also follow the write loop, which reads entry.source->line.
    qe::free_source_entries();
    qe::_qe_head = saved_head;
    qe::_qe_tracing = saved_tracing;
    if (error != nullptr) *error = messages;
    return errors == 0;
}

}  // namespace testkit

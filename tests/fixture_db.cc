/*
 * Compiles terminfo source text into a database directory. The reader turns the text into a
 * process-wide list of entries, the resolver merges the use= references into finished records, and
 * the writer stores each record that resolved. Diagnostics from the three steps gather in one
 * string, and a single error makes the result false. The reader's global state is set aside first
 * and put back last.
 */
#include "fixture_db.h"

#include "entry_writer.h"
#include "source_reader.h"
#include "use_resolver.h"

namespace testkit {

namespace {

// The name the fixture's diagnostics carry.
constexpr const char *FIXTURE_NAME = "fixture";

void collect(const char *line, size_t length, void *context) {
    static_cast<std::string *>(context)->append(line, length);
}

}  // namespace

bool compile_terminfo(const std::string &directory, const std::string &source, std::string *error) {
    // The reader's list, sink and trace level are process-wide: set them
    // aside so the caller's own reading is not disturbed.
    qe::source_entry *saved_head = qe::_qe_head;
    unsigned saved_tracing = qe::_qe_tracing;
    void *saved_context = nullptr;
    qe::diagnostic_sink saved_sink = qe::current_diagnostic_sink(&saved_context);
    // Copied, since the name is set anew below; the flag beside it tells an unset name from an
    // empty one.
    std::string saved_source = qe::current_source() != nullptr ? qe::current_source() : "";
    bool had_source = qe::current_source() != nullptr;
    qe::_qe_head = nullptr;
    qe::_qe_tracing = 0;

    std::string messages;
    qe::set_diagnostic_sink(collect, &messages);
    qe::_qe_set_source(FIXTURE_NAME);
    int errors = qe::read_source_text(source.data(), source.size());
    qe::set_diagnostic_sink(saved_sink, saved_context);

    std::vector<qe::resolved_entry> entries;
    errors += qe::resolve_uses(qe::_qe_head, FIXTURE_NAME, &entries, &messages);
    for (const qe::resolved_entry &entry : entries) {
        if (!entry.ok) continue;
        std::string why;
        if (!qe::write_entry(directory.c_str(), entry.type, &why)) {
            ++errors;
            messages += std::string(FIXTURE_NAME) + ":" + std::to_string(entry.source->line) +
                        ": error: cannot write the entry: " + why + "\n";
        }
    }

    // Frees the fixture's own list, so it has to run before the caller's head is put back and
    // after the loop above, which reads entry.source.
    qe::free_source_entries();
    qe::_qe_head = saved_head;
    qe::_qe_tracing = saved_tracing;
    qe::_qe_set_source(had_source ? saved_source.c_str() : nullptr);
    if (error != nullptr) *error = messages;
    return errors == 0;
}

}  // namespace testkit

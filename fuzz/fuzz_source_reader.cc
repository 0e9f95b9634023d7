// Fuzz target: the terminfo source reader, the use= resolution after it, and
// the writer and reader of compiled entries after that.
//
// Every parse must end (libFuzzer's -timeout catches a loop) without a
// memory fault, and every entry that resolves and that the writer can store
// must read back as the same record. Diagnostics go to a sink that only
// counts, as the fixture compiler's does; the low bits of the size choose a
// trace level and whether the text arrives as a stream.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "entry/entry_reader.h"
#include "entry_writer.h"
#include "record_compare.h"
#include "source/source_reader.h"
#include "entry/termtype.h"
#include "use_resolver.h"

namespace {

void count_line(const char *, size_t length, void *context) {
    *static_cast<size_t *>(context) += length;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    size_t diagnostic_bytes = 0;
    const qe::diagnostic_sink sink{count_line, &diagnostic_bytes};
    qe::_qe_tracing = static_cast<unsigned>(size & 3) << qe::TRACE_SHIFT;

    const char *text = reinterpret_cast<const char *>(data);
    if ((size & 4) != 0 && size > 0) {
        FILE *stream = fmemopen(const_cast<char *>(text), size, "r");
        if (stream != nullptr) {
            qe::read_source_stream("fuzz", stream, qe::MAX_SOURCE_SIZE, false, qe::entry_hook{},
                                   sink);
            fclose(stream);
        }
    } else {
        qe::read_source_text("fuzz", text, size, sink);
    }

    std::vector<qe::resolved_entry> resolved;
    std::string messages;
    qe::resolve_uses(qe::_qe_head, "fuzz", &resolved, &messages);
    for (const qe::resolved_entry &entry : resolved) {
        if (!entry.ok) continue;
        std::string bytes, error;
        if (!qe::encode_entry(entry.type, bytes, &error)) continue;
        qe::termtype again;
        if (qe::read_entry_bytes(reinterpret_cast<const unsigned char *>(bytes.data()),
                                 bytes.size(), &again) <= 0) {
            abort();  // the writer wrote what the reader refuses
        }
        if (!fuzzing::same_record(entry.type, again)) abort();
    }

    qe::free_source_entries();
    return 0;
}

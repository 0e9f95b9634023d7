// Fuzz target: the compiled-entry reader, over bytes in memory.
//
// Besides memory safety it checks what the callers rely on: a rejected entry
// leaves the record empty; an accepted one has every standard capability
// slot and a names string; the names-only reader that termlist lists with
// accepts exactly what the full reader accepts, with the same names; and an
// accepted record that the writer can store reads back the same (the writer
// orders extended capabilities by type and name, so those are compared in
// that order).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "entry/entry_reader.h"
#include "entry_writer.h"
#include "record_compare.h"
#include "entry/termtype.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    qe::termtype record;
    record.names = "left over";  // a rejected entry must clear it
    int result = qe::read_entry_bytes(data, size, &record);
    qe::termtype names_only;
    int names_result = qe::read_entry_bytes_names(data, size, &names_only);
    if ((result > 0) != (names_result > 0) || names_only.names != record.names) abort();
    if (result <= 0) {
        if (!fuzzing::empty_record(record)) abort();
        return 0;
    }
    if (record.names.empty()) abort();
    if (record.booleans.size() != qe::STANDARD_BOOLEANS ||
        record.numbers.size() != qe::STANDARD_NUMBERS ||
        record.strings.size() != qe::STANDARD_STRINGS) {
        abort();
    }

    std::string bytes, error;
    if (!qe::encode_entry(record, bytes, &error)) return 0;
    qe::termtype again;
    if (qe::read_entry_bytes(reinterpret_cast<const unsigned char *>(bytes.data()), bytes.size(),
                             &again) <= 0) {
        abort();  // the writer wrote what the reader refuses
    }
    if (!fuzzing::same_record(record, again)) abort();
    return 0;
}

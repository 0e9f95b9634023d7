#include "tparm_guard.h"

#include <cstdint>
#include <cstring>

#include "tparm_analyze.h"

namespace qe {

namespace {

// The verdicts on the strings checked last. A script expands the same few
// capability strings thousands of times, and the scan costs more than the
// comparison that recognises a string seen before: a string is known again
// by its address and its whole text, so a buffer that changed is scanned
// anew. Process-wide, as the library's own storage is; strings too long
// for a slot are scanned every time.
struct remembered_verdict {
    const char *str;
    const char *refusal;
    char text[128];
};
constexpr size_t REMEMBERED = 16;
remembered_verdict remembered[REMEMBERED];

}  // namespace

const char *tparm_refusal(const char *str) {
    if (str == nullptr) return nullptr;
    remembered_verdict &slot = remembered[(reinterpret_cast<uintptr_t>(str) >> 3) % REMEMBERED];
    if (slot.str == str && strcmp(slot.text, str) == 0) return slot.refusal;
    const char *refusal = scan_tparm(str).refusal;
    const size_t length = strlen(str);
    if (length < sizeof slot.text) {
        memcpy(slot.text, str, length + 1);
        slot.str = str;
        slot.refusal = refusal;
    }
    return refusal;
}

}  // namespace qe

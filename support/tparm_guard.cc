#include "tparm_guard.h"

#include "tparm_analyze.h"

namespace qe {

const char *tparm_refusal(const char *str) { return scan_tparm(str).refusal; }

}  // namespace qe

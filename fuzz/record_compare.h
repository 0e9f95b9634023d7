// Comparison of two entry records for the fuzz targets' read-back checks.
#pragma once

#include "entry/termtype.h"

namespace fuzzing {

// True when both hold the same names and values. The writer stores extended
// capabilities ordered by type and name, so those are compared in that order.
bool same_record(const qe::termtype &a, const qe::termtype &b);

// A record the readers leave after a failure: nothing in it.
bool empty_record(const qe::termtype &t);

}  // namespace fuzzing

// Strings the terminfo library cannot expand safely by itself, whatever the
// parameters: it reads or writes through a wild pointer on some that push
// %p0, a parameter the language does not have ("%p0%s%s%s%s%l"), and on some
// that pop its small stack empty and then push ("%s%s%s%s%s%s%p1"). Those are
// the library's own faults (docs/hardening.md); the targets that expand
// strings leave such strings out so that they keep looking for faults of ours.
#pragma once

namespace fuzzing {

// True when `str` pushes parameter 0, may pop more than it pushed, or goes
// deeper than a small stack holds.
bool library_misreads(const char *str);

}  // namespace fuzzing

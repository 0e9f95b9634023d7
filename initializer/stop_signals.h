// A rescue that does not stop half done. In reset mode the job-control
// stop signals (SIGTSTP from the keyboard's suspend character, SIGTTIN,
// SIGTTOU) are ignored from the start until the final line settings are
// written: a shell that saw its job stop would put back the broken
// settings it had saved for itself, and after fg nothing would write the
// sane ones again. A stop signal sent meanwhile is lost, not delayed.
#pragma once

namespace varn {

// Ignores the three signals, keeping what was there before. A second call
// before release_stop_signals does nothing.
void hold_stop_signals();

// Puts the previous handling back; nothing when they were not held.
void release_stop_signals();

// Whether they are held now.
bool stop_signals_held();

}  // namespace varn

/*
 * Swaps the handling of the three job-control stop signals for SIG_IGN and later restores what
 * sigaction recorded, with one flag pairing the two calls.
 */
#include "stop_signals.h"

#include <signal.h>

#include <cstddef>

namespace varn {

namespace {

const int STOP_SIGNALS[] = {SIGTSTP, SIGTTIN, SIGTTOU};
constexpr size_t STOP_SIGNAL_COUNT = sizeof STOP_SIGNALS / sizeof STOP_SIGNALS[0];

// What each signal had before hold_stop_signals, and whether it holds now.
struct held_signals {
    struct sigaction previous[STOP_SIGNAL_COUNT];
    bool held = false;
};
held_signals held;

}  // namespace

void hold_stop_signals() {
    // Without this return, a second hold would record SIG_IGN as the previous handling, and
    // release would then leave the signals ignored.
    if (held.held) return;
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    for (size_t i = 0; i < STOP_SIGNAL_COUNT; ++i)
        sigaction(STOP_SIGNALS[i], &ignore, &held.previous[i]);
    held.held = true;
}

void release_stop_signals() {
    if (!held.held) return;
    for (size_t i = 0; i < STOP_SIGNAL_COUNT; ++i)
        sigaction(STOP_SIGNALS[i], &held.previous[i], nullptr);
    held.held = false;
}

bool stop_signals_held() { return held.held; }

}  // namespace varn

#include "stop_signals.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

using namespace varn;

sighandler_t handler_of(int sig) {
    struct sigaction now {};
    sigaction(sig, nullptr, &now);
    return now.sa_handler;
}

extern "C" void note_signal(int) {}

// Held, the three are ignored; released, each has what it had before,
// a handler of the caller's included.
TEST(StopSignals, HeldThenGivenBack) {
    struct sigaction own {};
    own.sa_handler = note_signal;
    sigemptyset(&own.sa_mask);
    struct sigaction before {};
    sigaction(SIGTTOU, &own, &before);
    hold_stop_signals();
    hold_stop_signals();  // a second hold keeps the first one's record
    EXPECT_TRUE(stop_signals_held());
    for (int sig : {SIGTSTP, SIGTTIN, SIGTTOU}) EXPECT_EQ(handler_of(sig), SIG_IGN) << sig;
    release_stop_signals();
    EXPECT_FALSE(stop_signals_held());
    EXPECT_EQ(handler_of(SIGTSTP), SIG_DFL);
    EXPECT_EQ(handler_of(SIGTTIN), SIG_DFL);
    EXPECT_EQ(handler_of(SIGTTOU), note_signal);
    sigaction(SIGTTOU, &before, nullptr);
}

// A child that holds them is not stopped by SIGTSTP, and once released the
// signal sent meanwhile does not stop it later.
TEST(StopSignals, ASuspendWhileHeldIsLost) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        hold_stop_signals();
        const char byte = 'h';
        if (write(ready[1], &byte, 1) != 1) _exit(2);
        usleep(100 * 1000);  // the signal arrives now
        release_stop_signals();
        usleep(100 * 1000);
        _exit(0);
    }
    close(ready[1]);
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    close(ready[0]);
    kill(child, SIGTSTP);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, WUNTRACED), child);
    EXPECT_TRUE(WIFEXITED(status)) << "stopped: " << WIFSTOPPED(status);
    if (WIFSTOPPED(status)) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
    }
}

}  // namespace

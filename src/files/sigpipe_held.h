#pragma once

#include <csignal>
#include <ctime>
#include <pthread.h>

namespace flowrig {

// While it lives, a write into a pipe whose reader went away fails with EPIPE
// instead of ending the program with SIGPIPE. The signal is held for this thread
// only, and one raised meanwhile is taken back before it is let through again.
class SigpipeHeld {
public:
    SigpipeHeld()
    {
        sigemptyset(&pipe_);
        sigaddset(&pipe_, SIGPIPE);
        sigset_t pending;
        sigpending(&pending);
        already_pending_ = sigismember(&pending, SIGPIPE) == 1;
        pthread_sigmask(SIG_BLOCK, &pipe_, &old_);
    }
    ~SigpipeHeld()
    {
        if (!already_pending_) {
            timespec none{0, 0};
            while (sigtimedwait(&pipe_, nullptr, &none) == SIGPIPE) {
            }
        }
        pthread_sigmask(SIG_SETMASK, &old_, nullptr);
    }
    SigpipeHeld(const SigpipeHeld&) = delete;
    SigpipeHeld& operator=(const SigpipeHeld&) = delete;

private:
    sigset_t pipe_{};
    sigset_t old_{};
    bool already_pending_ = false;
};

} // namespace flowrig

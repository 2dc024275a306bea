#include "console/stop_signals.h"

#include <atomic>
#include <csignal>
#include <unistd.h>

namespace {

std::atomic<int> receivedSignal{0};
static_assert(std::atomic<int>::is_always_lock_free, "a signal handler may touch only a lock-free atomic");

/// Only what is safe in a signal handler: an atomic, write() and _exit().
extern "C" void onStopSignal(int signal)
{
    int none = 0;
    if (receivedSignal.compare_exchange_strong(none, signal))
        return;
    constexpr char message[] = "\nEnded at once by a second signal: the tables hold the years committed before.\n";
    [[maybe_unused]] const ssize_t written = write(STDOUT_FILENO, message, sizeof message - 1);
    _exit(StopSignals::exitCode(signal));
}

} // namespace

namespace StopSignals {

void install()
{
    struct sigaction action = {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART; // a read or write that the signal interrupts goes on
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

int received()
{
    return receivedSignal.load();
}

const char* name(int signal)
{
    return signal == SIGINT ? "SIGINT" : signal == SIGTERM ? "SIGTERM" : "a signal";
}

int exitCode(int signal)
{
    return 128 + signal;
}

} // namespace StopSignals

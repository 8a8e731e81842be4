#include "stop_signals.h"

#include <csignal>

#include <signal.h>

namespace ondulor {

namespace {
volatile std::sig_atomic_t received = 0;

void on_stop_signal(int signal) {
    if (received == 0) received = signal;
}
}  // namespace

void catch_stop_signals() {
    struct sigaction action {};
    action.sa_handler = on_stop_signal;
    sigemptyset(&action.sa_mask);
    // The first signal asks for an orderly end; the handler is then gone, so
    // that a second one ends a program that does not listen.
    action.sa_flags = SA_RESETHAND;
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(signal, &action, nullptr);
}

int stop_signal() { return received; }

std::optional<std::uint16_t> StoppableKeys::poll() {
    if (stop_signal() != 0) return std::nullopt;
    return keys_.poll();
}

void StoppableKeys::idle() {
    if (stop_signal() == 0) keys_.idle();
}

}  // namespace ondulor

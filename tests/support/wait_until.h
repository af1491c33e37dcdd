// Waiting for something that happens elsewhere (the window system, the sound
// device's mixer) without guessing how long it takes: the condition is polled
// until it holds or a deadline passes, so a quick machine goes on at once and
// a busy one still gets there.
#pragma once

#include <chrono>
#include <thread>

namespace koravel_test {

// Generous on purpose: reaching it means the condition will not come true.
constexpr std::chrono::milliseconds kWaitTimeout{3000};

// Calls `condition` until it returns true or `timeout` has passed; true when
// it held. Between calls it sleeps a millisecond, so as not to take the
// processor from whatever it is waiting for.
template <class Condition>
bool WaitUntil(Condition condition, std::chrono::milliseconds timeout = kWaitTimeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace koravel_test

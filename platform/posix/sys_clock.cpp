#include "sys_clock.h"

#include <time.h>

#include <cerrno>

namespace {

int64_t SystemClock() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

Sys_ClockFunction g_clock = SystemClock;
// Read during static initialisation, so "since start" means since the program started.
const int64_t g_systemStart = SystemClock();

}  // namespace

int64_t Sys_MonotonicNanoseconds() { return g_clock(); }

int64_t Sys_NanosecondsSinceStart() {
    // An injected clock starts wherever its test wants it to.
    return g_clock == SystemClock ? SystemClock() - g_systemStart : g_clock();
}

void Sys_SetClockForTesting(Sys_ClockFunction clock) { g_clock = clock ? clock : SystemClock; }

void Sys_SleepMilliseconds(unsigned milliseconds) {
    if (g_clock != SystemClock)
        return;
    timespec wait{static_cast<time_t>(milliseconds / 1000), static_cast<long>(milliseconds % 1000) * 1000000};
    while (nanosleep(&wait, &wait) != 0 && errno == EINTR) {
    }
}

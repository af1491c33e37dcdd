// The monotonic clock under every engine timer. Tests may put a clock of
// their own in its place.
#pragma once

#include <cstdint>

using Sys_ClockFunction = int64_t (*)();

// Nanoseconds on a clock that never goes back; zero lies at some unspecified moment.
int64_t Sys_MonotonicNanoseconds();

// Nanoseconds since the program started (since the clock was first read, at the latest).
int64_t Sys_NanosecondsSinceStart();

// Replaces the clock; null restores the system clock.
void Sys_SetClockForTesting(Sys_ClockFunction clock);

// Sleeps on the system clock; returns at once while a test clock is in place,
// since the test's time only moves when the test moves it.
void Sys_SleepMilliseconds(unsigned milliseconds);

/*
 * Measures the time between successive ZAV_UpdateFPS calls and returns its inverse as the frame
 * rate: 0.02 seconds gives 50. ZAV_InitFPS has to run first, since it sets the time origin and the
 * scale; with rate_inv still 0, the measuring loop would never end.
 */
#include "core/zav_fps.h"

#include <cstdint>

#include "sys_clock.h"

namespace {

// The counter ticks in nanoseconds.
constexpr int64_t kCounterFrequency = 1000000000;

int64_t startclock = 0;
int64_t endclock = 0;
double rate_inv = 0.0;
double framestart = 0.0;
double frameend = 0.0;
double frametime = 0.0;
double fixedFrameRate = 0.0;

}  // namespace

bool ZAV_InitFPS() {
    rate_inv = 1.0 / static_cast<double>(kCounterFrequency);
    startclock = Sys_MonotonicNanoseconds();
    endclock = startclock;
    framestart = 0.0;
    frameend = 0.0;
    frametime = 0.0;
    return true;
}

double ZAV_StartFPS() {
    endclock = Sys_MonotonicNanoseconds();
    return static_cast<double>(endclock - startclock) * rate_inv;
}

double ZAV_UpdateFPS() {
    if (fixedFrameRate > 0)
        return fixedFrameRate;
    // Wait for the counter to move, so a frame never lasts zero seconds.
    do {
        frameend = ZAV_StartFPS();
    } while (frameend == framestart);
    frametime = frameend - framestart;
    framestart = frameend;
    return 1.0 / frametime;
}

// Zero and negative rates are both stored as 0, which switches ZAV_UpdateFPS back to the clock.
void ZAV_SetFrameRateForTesting(double framesPerSecond) { fixedFrameRate = framesPerSecond > 0 ? framesPerSecond : 0; }

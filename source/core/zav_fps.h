// Frame timer: the length of every frame, measured on the high-resolution clock.
#pragma once

bool ZAV_InitFPS();
double ZAV_StartFPS();
double ZAV_UpdateFPS();

// For tests: ZAV_UpdateFPS returns exactly this rate at once, without waiting
// for the clock to move (a test clock moves only once a frame); 0 measures again.
void ZAV_SetFrameRateForTesting(double framesPerSecond);

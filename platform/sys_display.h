// The primary display: its modes, the desktop's own mode and the gamma ramp.
#pragma once

#include <cstdint>
#include <vector>

struct Sys_DisplayMode {
    int width = 0;
    int height = 0;
    int bits = 0;     // bytes per pixel times 8, as the original platform counted them
    int refresh = 0;  // hertz; a display that does not say is taken as 60
};

// The full-screen modes of the primary display in SDL's order (largest first).
bool Sys_GetDisplayModes(std::vector<Sys_DisplayMode>& modes);
// Tests put a list of their own in place of the display's; null restores it.
void Sys_SetDisplayModesForTesting(const std::vector<Sys_DisplayMode>* modes);

// The desktop's mode of the primary display; false (and zeros) without one.
bool Sys_GetDesktopMode(int& width, int& height, int& bits);

// 3 x 256 levels, red, green, blue; entry i is the output for input level i.
using Sys_GammaRamp = uint16_t[3][256];
// The window's ramp. False without a window, and for a ramp of zeros: written
// back at close, such a ramp would blank the screen.
bool Sys_GetGammaRamp(Sys_GammaRamp ramp);
// False without a window or when the display refuses the ramp.
bool Sys_SetGammaRamp(const Sys_GammaRamp ramp);
// Tests put a ramp of their own in place of the window's: reads give it (zeros
// read as unknown), writes replace it. Null gives the window's back.
void Sys_SetGammaRampForTesting(Sys_GammaRamp* ramp);

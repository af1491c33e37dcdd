/*
 * Lists the modes of the first display, reports the desktop mode and reads or sets the window's
 * gamma ramp through SDL. Tests can put their own mode list or ramp in place of SDL's, and those
 * are consulted before SDL is touched. The ramp functions need an existing window; the mode
 * functions start video themselves.
 */
#include "sys_display.h"

#include <SDL.h>

#include <cstring>

#include "sys_sdl.h"

namespace {

// Both pointers are borrowed: what they point to must outlive its use here, and null returns to
// SDL.
const std::vector<Sys_DisplayMode>* g_testModes = nullptr;
Sys_GammaRamp* g_testRamp = nullptr;

// Checks the brightest entry of each channel; three zeros there mean a ramp that shows black.
bool IsBlank(const Sys_GammaRamp ramp) { return ramp[0][255] == 0 && ramp[1][255] == 0 && ramp[2][255] == 0; }

// The refresh rate a display reports as 0 ("unknown"): Xvfb does, and the
// game only lists modes of 60 Hz and more.
const int kUnknownRefresh = 60;

Sys_DisplayMode Describe(const SDL_DisplayMode& mode) {
    Sys_DisplayMode out;
    out.width = mode.w;
    out.height = mode.h;
    // SDL_BITSPERPIXEL says 24 for a 32-bit pixel without alpha; the original counted 32.
    out.bits = static_cast<int>(SDL_BYTESPERPIXEL(mode.format)) * 8;
    out.refresh = mode.refresh_rate > 0 ? mode.refresh_rate : kUnknownRefresh;
    return out;
}

}  // namespace

bool Sys_GetDisplayModes(std::vector<Sys_DisplayMode>& modes) {
    modes.clear();
    if (g_testModes) {
        modes = *g_testModes;
        return true;
    }
    if (!Sys_VideoInit())
        return false;
    // A negative count is SDL's error: the loop does not run and the result is false. A mode that
    // cannot be read is skipped without failing the list.
    const int count = SDL_GetNumDisplayModes(0);
    for (int i = 0; i < count; ++i) {
        SDL_DisplayMode mode;
        if (SDL_GetDisplayMode(0, i, &mode) == 0)
            modes.push_back(Describe(mode));
    }
    return count >= 0;
}

void Sys_SetDisplayModesForTesting(const std::vector<Sys_DisplayMode>* modes) { g_testModes = modes; }

bool Sys_GetDesktopMode(int& width, int& height, int& bits) {
    width = height = bits = 0;
    if (!Sys_VideoInit())
        return false;
    SDL_DisplayMode mode;
    const bool found = SDL_GetDesktopDisplayMode(0, &mode) == 0;
    if (found) {
        const Sys_DisplayMode desktop = Describe(mode);
        width = desktop.width;
        height = desktop.height;
        bits = desktop.bits;
    }
    return found;
}

bool Sys_GetGammaRamp(Sys_GammaRamp ramp) {
    if (g_testRamp) {
        // The size comes from the type because the parameter is only a pointer here. A blank ramp
        // is still copied out, though the result is false.
        memcpy(ramp, *g_testRamp, sizeof(Sys_GammaRamp));
        return !IsBlank(ramp);
    }
    SDL_Window* window = Sys_SdlWindow();
    if (!window || SDL_GetWindowGammaRamp(window, ramp[0], ramp[1], ramp[2]) != 0)
        return false;
    return !IsBlank(ramp);
}

bool Sys_SetGammaRamp(const Sys_GammaRamp ramp) {
    if (g_testRamp) {
        memcpy(*g_testRamp, ramp, sizeof(Sys_GammaRamp));
        return true;
    }
    SDL_Window* window = Sys_SdlWindow();
    return window && SDL_SetWindowGammaRamp(window, ramp[0], ramp[1], ramp[2]) == 0;
}

void Sys_SetGammaRampForTesting(Sys_GammaRamp* ramp) { g_testRamp = ramp; }

// The display's full-screen modes, listed once for the resolution menu, and the
// brightness and gamma curves of the window's gamma ramp.
#include <cmath>
#include <new>
#include <vector>

#include "sys_display.h"
#include "core/zav.h"

// Owned by this file: allocated in ZAV_InitVideoResolution and released in
// ZAV_FreeVideoResolution. Pointer and count change together, so a null list goes with a count of
// 0.
zav_video_mode* zav_video_resolution = nullptr;
int zav_video_resolution_max = 0;

namespace {

bool Qualifies(const Sys_DisplayMode& mode, int minWidth, int minHeight, int minBits, int minFrequency) {
    // Compared as unsigned numbers, so a negative minimum lets nothing through.
    return static_cast<unsigned>(mode.width) >= static_cast<unsigned>(minWidth) &&
           static_cast<unsigned>(mode.height) >= static_cast<unsigned>(minHeight) &&
           static_cast<unsigned>(mode.bits) >= static_cast<unsigned>(minBits) &&
           static_cast<unsigned>(mode.refresh) >= static_cast<unsigned>(minFrequency);
}

// Frequency is left out on purpose of the match: 1920x1080x32 at 60 and at 144 count as one entry.
bool SameShape(const zav_video_mode& kept, const Sys_DisplayMode& mode) {
    return kept.width == mode.width && kept.height == mode.height && kept.bits == mode.bits;
}

bool InList(int i) { return i >= 0 && i < zav_video_resolution_max; }

// One curve drives all three channels, so the ramp changes lightness without tinting the picture.
bool ApplyCurve(uint16_t (&curve)[256]) {
    Sys_GammaRamp ramp;
    for (int channel = 0; channel < 3; ++channel)
        for (int i = 0; i < 256; ++i)
            ramp[channel][i] = curve[i];
    return Sys_SetGammaRamp(ramp);
}

float Clamp01(float value) { return value < 0.0f ? 0.0f : value > 1.0f ? 1.0f : value; }

}  // namespace

// Filters the display's modes, drops repeated shapes and publishes the rest as the menu list.
// Every false return comes before the old list is touched, so a failed call leaves the earlier
// list and its indices usable.
bool ZAV_InitVideoResolution(int minWidth, int minHeight, int minBits, int minFrequency) {
    std::vector<Sys_DisplayMode> modes;
    if (!Sys_GetDisplayModes(modes))
        return false;
    // Of each width x height x bits the first listed frequency stays.
    std::vector<zav_video_mode> kept;
    for (const Sys_DisplayMode& mode : modes) {
        if (!Qualifies(mode, minWidth, minHeight, minBits, minFrequency))
            continue;
        bool seen = false;
        for (const zav_video_mode& k : kept)
            seen = seen || SameShape(k, mode);
        if (!seen)
            kept.push_back({mode.width, mode.height, mode.bits, mode.refresh});
    }
    if (kept.empty())
        return false;
    zav_video_mode* list = new (std::nothrow) zav_video_mode[kept.size()];
    if (!list)
        return false;
    for (size_t i = 0; i < kept.size(); ++i)
        list[i] = kept[i];
    // Frees the old list only now that the new one is complete; freeing also zeroes the count, so
    // both globals have to be set after it.
    ZAV_FreeVideoResolution();
    zav_video_resolution = list;
    zav_video_resolution_max = static_cast<int>(kept.size());
    return true;
}

int ZAV_GetVideoResolutionMax() { return zav_video_resolution_max; }
// This and the next three getters answer -1 for a bad index, which before a successful init means
// every index.
int ZAV_GetVideoResolutionW(int i) { return InList(i) ? zav_video_resolution[i].width : -1; }
int ZAV_GetVideoResolutionH(int i) { return InList(i) ? zav_video_resolution[i].height : -1; }
int ZAV_GetVideoResolutionD(int i) { return InList(i) ? zav_video_resolution[i].bits : -1; }
int ZAV_GetVideoResolutionF(int i) { return InList(i) ? zav_video_resolution[i].frequency : -1; }

// Finds the first entry of this size, whatever its depth. No match gives the count, one past the
// last index, so callers compare with ZAV_GetVideoResolutionMax.
int ZAV_CompareVideoResolution(int width, int height) {
    for (int i = 0; i < zav_video_resolution_max; ++i)
        if (zav_video_resolution[i].width == width && zav_video_resolution[i].height == height)
            return i;
    return zav_video_resolution_max;
}

void ZAV_FreeVideoResolution() {
    delete[] zav_video_resolution;
    zav_video_resolution = nullptr;
    zav_video_resolution_max = 0;
}

bool ZAV_SetBrightness(float brightness) {
    // Linear: 0 gives half output at full input, 0.5 about the identity, 1 saturates from input 172.
    const int level = static_cast<int>(Clamp01(brightness) * 255);
    uint16_t curve[256];
    for (int i = 0; i < 256; ++i) {
        // Brightness 0.5 gives level 127 and a step of 255, so input 255 maps to 65025.
        const int value = (level + 128) * i;
        // Capped before narrowing: at brightness 1, input 255 gives 383 * 255 = 97665, which would
        // wrap to a dark 32129.
        curve[i] = static_cast<uint16_t>(value > 65535 ? 65535 : value);
    }
    return ApplyCurve(curve);
}

bool ZAV_SetGamma(float gamma) {
    // Gamma 0 is dark (exponent 4.47), 1 bright (0.23); the identity lies near 0.8176.
    const float darkest = 4.465243f, brightest = 0.2270855f;
    // Interpolates the exponent linearly and backwards, since a smaller exponent is brighter:
    // gamma 0.5 gives about 2.35.
    const float exponent = (darkest - brightest) * (1.0f - Clamp01(gamma)) + brightest;
    uint16_t curve[256];
    for (int i = 0; i < 256; ++i) {
        // Offset by one so input runs from 1/256 to exactly 1; the last entry thus reaches full
        // output at any exponent.
        const float input = static_cast<float>(i + 1) / 256.0f;
        const double value = std::pow(input, exponent) * 65535 + 0.5;
        // The added 0.5 rounds to nearest, but lifts the last entry to 65535.5, hence the upper
        // cap.
        curve[i] = static_cast<uint16_t>(value < 0 ? 0 : value > 65535 ? 65535 : value);
    }
    return ApplyCurve(curve);
}

float ZAV_GetDefaultGamma() { return static_cast<float>(ZAV_StoreGammaArray[0][0]); }

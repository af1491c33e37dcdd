// Feeds arbitrary bytes to the "ini.gam" reader on a display whose largest
// mode is 1920 x 1080, then derives what start-up makes from the settings (the
// window and the low-resolution passes), and checks that every size and count
// is one the game can work with.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "core/zav.h"
#include "shell/render.h"
#include "shell/settings.h"
#include "sys_display.h"

namespace {

const int kLargestWidth = 1920, kLargestHeight = 1080;

// The mode table start-up fills before the file is read.
void ListDisplayModes() {
    static const std::vector<Sys_DisplayMode> modes = {
        {kLargestWidth, kLargestHeight, 32, 60}, {1280, 720, 32, 60}, {1024, 768, 32, 60}};
    Sys_SetDisplayModesForTesting(&modes);
    if (!ZAV_InitVideoResolution(0, 0, 32, 60))
        abort();
    CheckResolutions();
}

void BuiltInSettings() {
    scwidth = 1024, scheight = 768;
    antialias = 0;
    GFXDETAILS = 2, texturedetails = 1;
    DRAWRANGE = 300, MAXTREESRANGE = 150;
    FX_PCF_QUALITY = 2048;
}

bool Within(int value, int first, int last) { return value >= first && value <= last; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool listed = (ListDisplayModes(), true);
    (void)listed;
    BuiltInSettings();
    LoadOptionsFromBytes(data, size);
    CheckResolutions();
    SetLowPassSizes();

    if (!Within(scwidth, 1, kLargestWidth) || !Within(scheight, 1, kLargestHeight))
        abort();
    if (!Within(rozmx, 1, scwidth) || !Within(rozmy, 1, scheight))
        abort();
    if (!Within(menures, 0, maxresolutions - 1))
        abort();
    if (antialias != -1 && antialias != 0 && antialias != 8)
        abort();
    if (!Within(GFXDETAILS, 0, 2) || !Within(texturedetails, 0, 2))
        abort();
    if ((DRAWRANGE != 100 && DRAWRANGE != 200 && DRAWRANGE != 300) || MAXTREESRANGE * 2 != DRAWRANGE)
        abort();
    if (FX_PCF_QUALITY != 2048 && FX_PCF_QUALITY != 4096)
        abort();
    return 0;
}

// Feeds arbitrary bytes to the "ini.gam" reader and checks that the window
// size it leaves is one a window can have.
#include <cstdint>
#include <cstdlib>

#include "main.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    scwidth = 1024;
    scheight = 768;
    LoadOptionsFromBytes(data, size);
    if (scwidth < 1 || scwidth > MAX_SCREEN_SIZE || scheight < 1 || scheight > MAX_SCREEN_SIZE)
        abort();
    if (FX_PCF_QUALITY != 2048 && FX_PCF_QUALITY != 4096)
        abort();
    return 0;
}

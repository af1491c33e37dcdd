// Stand-ins for the loading screen's frame and the intro video player, which
// are being written beside the boot loader; the game's tests link these until
// the real ones are in the game library, and then this file goes. A loading
// frame here is what the real one is to the harness: one event pump and one
// buffer swap. No video opens.
#include "core/zav.h"
#include "main.h"

void loadingtab() {
    ZAV_Event events{};
    ZAV_GetEvent(events);
    ZAV_SwapBuffers();
}

bool AVPlayerOpen(AVPlayer* player, const char*, const char*) {
    player->m_state = 0;
    return false;
}

void AVPlayerLoop(AVPlayer*, int, int) {}

// Koravel start-up. The game shell is not built yet: for now the program says
// what it found on this machine, opens the game's window, shows it cleared to
// the sky's colour for a moment and closes it again.
#include <GL/gl.h>

#include <cstdio>

#include "core/zav.h"
#include "core/zav_fps.h"

namespace {

const int kWidth = 1280, kHeight = 720;
// Shown this long for a person; a run nobody watches only proves the window works.
const uint32_t kShowMilliseconds = 2000;
const int kUnattendedFrames = 10;

void ShowWindowForAMoment(bool unattended) {
    ZAV_Event events{};
    const uint32_t start = ZAV_GetTime();
    for (int frame = 0;; ++frame) {
        ZAV_GetEvent(events);
        if (ZAV_GetMessage() == ZAV_MSG_WIN_CLOSE || ZAV_GetKeyboardEvent(27))
            break;
        if (unattended ? frame >= kUnattendedFrames : ZAV_GetTime() - start >= kShowMilliseconds)
            break;
        glViewport(0, 0, ZAV_WIN_W, ZAV_WIN_H);
        glClearColor(0.45f, 0.62f, 0.85f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        ZAV_SwapBuffers();
        ZAV_Delay(16);
    }
}

}  // namespace

int main() {
    if (!ZAV_InitFPS()) {
        fprintf(stderr, "Error: no high-resolution timer\n");
        return 1;
    }
    char os[ZAV_OS_NAME_SIZE];
    char cpu[ZAV_PROCESSOR_NAME_SIZE] = "Unknown";
    ZAV_GetOSName(os);
    ZAV_GetProcessorName(cpu);
    char userFolder[ZAV_MAX_PATH] = "";
    ZAV_GetSystemPath(userFolder);
    printf("Koravel\n%s\n%s\nPer-user folder: %s/Koravel\n", os, cpu, userFolder);

    const bool unattended = ZAV_IsUnattended();
    if (unattended && !ZAV_HasDisplay()) {
        printf("No display: the window is not opened.\n");
        return 0;
    }
    if (!ZAV_OpenWindow("Koravel", kWidth, kHeight, 32, 0)) {
        fprintf(stderr, "Error: the window could not be opened\n");
        return 1;
    }
    const int width = ZAV_WIN_W, height = ZAV_WIN_H;
    ShowWindowForAMoment(unattended);
    ZAV_CloseWindow();
    printf("Window opened at %d x %d and closed.\n", width, height);
    printf("The game itself is not playable yet: this build holds the engine's window and input.\n");
    return 0;
}

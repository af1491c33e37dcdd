// The in-play frame: measured, simulated, drawn, swapped. Each step is a
// function of its own so that it can be timed and read on its own.
#include <GL/glew.h>

#include "core/zav_fps.h"
#include "main.h"
#include "missions.h"
#include "physic.h"

namespace {

void MeasureFrame() {
    fps = static_cast<float>(ZAV_UpdateFPS());
    g_time_real = ZAV_GetTime();
    if (!g_pause)
        g_timer = g_time_real - g_time_pause;
    UpdateTimeScale(fps);
}

void RefreshWorldEvery200Ms() {
    updatetime2 += g_rt * 0.0166667f;
    if (updatetime2 > 0.2f) {
        UpdateTrees();
        UpdateBuildings();
        updatetime2 -= 0.2f;
    }
}

// The lights the scene adds are counted afresh every frame.
void ResetFrameLights() {
    g_light_max = 0;
    g_visible_light = false;
}

void PresentFrame() {
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    ZAV_SwapBuffers();
}

// The base zone asks for the menu from inside the scene; it opens only once
// the frame is on the screen, never halfway through a pass.
void OpenMenuAskedForByTheBase() {
    if (!g_base_zone_menu_pending)
        return;
    g_base_zone_menu_pending = false;
    ShowMenu(false);
}

}  // namespace

void RunPlayFrame() {
    MeasureFrame();
    PlayerInputUpdate();
    UpdateGame();
    RefreshWorldEvery200Ms();
    ResetFrameLights();
    PresentFrame();
    OpenMenuAskedForByTheBase();
}

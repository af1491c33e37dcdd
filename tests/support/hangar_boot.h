// The part of the program's start-up that the hangar screens stand on, for GL
// tests on the generated data: texts, shaders, sounds (OpenAL Soft's null
// device), fonts, the boot loader's textures and models, the screen-size
// render targets, map 1's data, helicopter type 0 with its preview models,
// the mission state and the cascaded shadows. Run it from the data folder with
// the suite's window open; FreeHangarBoot undoes what it made.
#pragma once

#include <GL/glew.h>

#include "image/zav_image.h"
#include "main.h"
#include "missions.h"
#include "physic.h"

namespace koravel_test {

// Boots for a window of width x height; false when something essential failed.
inline bool BootForHangar(int width, int height) {
    scwidth = width;
    scheight = height;
    devmode = true;  // no intro videos
    SetDefaultOGLSettings(width, height);
    LoadLocal();
    LoadIngameText();
    LoadTutorialText();
    g_useFBO = InitFBO();
    LoadShaders();
    ZAV_Ms3d_Init(true);
    ZAV_Ms3d_EnableShadow(false);
    ZAV_Ms3d_EnableShadowCache(true);
    ZAV_Ms3d_EnableShadowVBO(true);
    if (ZAV_InitSound())
        ZAV_InitSoundSource(24);
    if (!InitPhysic())
        return false;
    PlayerInputInit();
    ZAV_SetInverseAlpha(true);
    ZAV_InitTextureManager();

    LoadFonts();

    glEnable(GL_CULL_FACE);
    glCullFace(GL_FRONT);
    InitGameTime();
    loadingstart();
    loading();
    CreateRenderTargets();
    LoadMapData(1);
    level = 1;
    numheli = 0;
    remlastheli = 0;
    LoadVehicleData(0, 0, false);
    LoadVehicleModelForMenu(0, true, 0);
    InitMission();
    ZAV_CascadedShadowInit(12500, 100, 12500, g_cascaded_shadow_size);
    ZAV_CascadedShadowAssignUpdate(UpdateFrustum);
    glViewport(0, 0, width, height);
    return font_script != 0 && b_model[100].GetNumGroups() > 0;
}

inline void FreeHangarBoot() {
    ZAV_MissionPartFree();
    for (ZAV_Ms3d_model& m : m_model)
        m.Unload();
    for (ZAV_Ms3d_model& m : b_model)
        m.Unload();
    for (ZAV_Ms3d_model& m : c_model)
        m.Unload();
    for (ZAV_Ms3d_model& m : menu_model)
        m.Unload();
    for (ZAV_ActorSource& a : g_actor_source)
        a.m_model.Unload();
    for (ZAV_ActorAnimationSource& a : g_actor_animation_source)
        a.m_model.Unload();
    for (ZAV_Sound& s : sfx)
        ZAV_FreeSound(s);
    for (ZAV_Sound& s : music)
        ZAV_FreeSound(s);
    KillScreenFBO();
    KillMenuFBO();
    RemoveShaders();
    PlayerInputFree();
    HelicopterUnloadDefinition();
    FreePhysic();
    ZAV_FreeTextureManager();
    ZAV_CloseSound();
    devmode = false;
}

}  // namespace koravel_test

// The game as start-up leaves it just before its first screen, built in the
// test's own process on the generated data: texts, shaders, sound on the null
// device, physics, input, textures and fonts, the boot loading with its
// sounds and models, the render targets the screens draw through, and map 1
// with helicopter type 0. The same calls in the same order as GameMain makes
// them, less the window (the suite's), the mode scan and the settings file,
// the editor window and the mouse capture; keep it in step with GameMain.
//
// For the tests of the screens and the level start, which need everything a
// player's run has: derive from BootedGameTest, which boots once per suite in
// a window of the size given to BootSuite, from the runtime folder, with the
// per-user folder in a temporary folder. Each test gets a fresh harness. What
// the boot made lives until the process ends.
#pragma once

#include <GL/glew.h>
#include <GL/glu.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "core/zav.h"
#include "flight/dlc.h"
#include "flight/physics.h"
#include "flight/ships.h"
#include "flight/vehicles.h"
#include "game_harness.h"
#include "gl/zav_cascadedshadow.h"
#include "gl/zav_gl.h"
#include "gl_window.h"
#include "image/zav_image.h"
#include "menus/menus.h"
#include "missions/missions.h"
#include "model/zav_ms3d_model.h"
#include "shell/clock.h"
#include "shell/daylight.h"
#include "shell/font.h"
#include "shell/input.h"
#include "shell/loading.h"
#include "shell/render.h"
#include "shell/settings.h"
#include "shell/shell.h"
#include "shell/texts.h"
#include "shell/textures.h"
#include "sound/zav_sound_openal.h"
#include "test_support.h"
#include "user_folder.h"
#include "world/buildings.h"
#include "world/render_targets.h"
#include "world/shaders.h"
#include "world/world.h"

namespace koravel_test {

namespace booted_game_detail {

inline void PushPixelProjection() {
    glDisable(GL_DEPTH_TEST);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0, scwidth, 0, scheight, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glEnable(GL_CULL_FACE);
    glCullFace(GL_FRONT);
}

inline void PopPixelProjection() {
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glEnable(GL_DEPTH_TEST);
}

}  // namespace booted_game_detail

// width x height is the suite's window. False when a stage the screens need
// did not come up (no sound device, no physics).
inline bool BootAsStartUp(int width, int height) {
    using namespace booted_game_detail;
    scwidth = width;
    scheight = height;
    fullscreen = false;
    GFXDETAILS = 0;
    texturedetails = 0;
    InitFPS();
    SetDefaultOGLSettings(width, height);
    LoadLocal();
    LoadIngameText();
    LoadTutorialText();
    g_useFBO = InitFBO();
    DLC_Reset();
    DLC_CheckFile();
    LoadShaders();
    ZAV_Ms3d_Init(true);
    ZAV_Ms3d_EnableShadow(false);
    ZAV_Ms3d_EnableShadowCache(true);
    ZAV_Ms3d_EnableShadowVBO(true);
    quadric = gluNewQuadric();
    gluQuadricNormals(quadric, GLU_SMOOTH);
    gluQuadricTexture(quadric, GL_TRUE);
    if (!ZAV_InitSound())
        return false;
    ZAV_InitSoundSource(24);
    if (!InitPhysic())
        return false;
    PlayerInputInit();
    ZAV_InitAnisotropy();
    ZAV_SetInverseAlpha(true);
    ZAV_InitTextureManager();
    LoadFonts();
    PushPixelProjection();
    for (ZAV_DynamicObject& building : g_physic_building) {
        building.m_mass = 0;
        building.m_physic = nullptr;
        building.m_collision_type = -1;
    }
    InitGameTime();
    loadingstart();
    GenerateWorldBuffers();
    loading();
    ZAV_RemoveTexture(gTexture[0]);
    gTexture[0] = 0;
    CreateRenderTargets();
    LoadMapData(1);
    LoadVehicleData(0, 0, false);
    ShipInit();
    firstload = true;
    PopPixelProjection();
    InitMission();
    ZAV_CascadedShadowInit(12500, 100, 12500, g_cascaded_shadow_size);
    ZAV_CascadedShadowAssignUpdate(UpdateFrustum);
    musicmenu = false;
    CheckAuthors();
    return true;
}

class BootedGameTest : public GLWindowTest {
protected:
    // From the suite's SetUpTestSuite.
    static void BootSuite(int width, int height) {
        OpenSuiteWindow(width, height);
        if (!FileExists(Runtime() + "/gfx/maps/map01/map.ini"))
            return;
        EXPECT_TRUE(PumpUntil([] { return ZAV_WIN_STATUS; })) << "the window never got the keyboard";
        folder_ = new ScopedUserFolder;
        EXPECT_EQ(chdir(Runtime().c_str()), 0);
        GameHarness boot_harness;  // fixed seed and clock for the boot as well
        booted_ = BootAsStartUp(width, height);
    }

    void SetUp() override {
        if (!booted_)
            GTEST_SKIP() << "no generated data in " << Runtime() << ", or start-up did not come up";
        GLWindowTest::SetUp();
        harness.reset();
        harness = std::make_unique<GameHarness>();
    }

    void TearDown() override {
        harness.reset();
        done = false;
    }

    // Whether BootSuite brought the game up (the tests skip otherwise).
    static bool Booted() { return booted_; }
    static std::string Runtime() { return KORAVEL_RUNTIME_DIR; }
    static std::vector<std::string> Log() { return LogLines(*folder_); }
    static const ScopedUserFolder& UserFolder() { return *folder_; }

    std::unique_ptr<GameHarness> harness;

private:
    static inline ScopedUserFolder* folder_ = nullptr;
    static inline bool booted_ = false;
};

}  // namespace koravel_test

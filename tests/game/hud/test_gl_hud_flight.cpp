// The HUD step over a flight of the generated helicopter under Xvfb: after
// simulated frames the top strip, the gauge cluster, the minimap and the
// cockpit panel all show, each where it belongs.
#include <gtest/gtest.h>

#include <GL/glew.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "flight/flight.h"
#include "flight/player.h"
#include "flight_level.h"
#include "game_harness.h"
#include "gl_window.h"
#include "hud/instruments.h"
#include "in_folder.h"
#include "math/dMatrix.h"
#include "math/dVector.h"
#include "menus/map.h"
#include "missions/missions.h"
#include "model/zav_ms3d_model.h"
#include "ms3d_load.h"
#include "physics/zav_physic.h"
#include "scene_target.h"
#include "shell/daylight.h"
#include "shell/input.h"
#include "shell/loading.h"
#include "shell/models.h"
#include "shell/profiles.h"
#include "shell/render.h"
#include "shell/settings.h"
#include "shell/shell.h"
#include "shell/textures.h"
#include "shell/time_scale.h"
#include "simulation_frame.h"
#include "solid_texture.h"
#include "test_support.h"

namespace {

using koravel_test::NearRgb;
using koravel_test::ReadPixel;
using koravel_test::SolidTexture;
using Pixel = std::array<uint8_t, 4>;

constexpr int kW = 800, kH = 600;

const Pixel kGreen = {0, 255, 0, 255};
const Pixel kBlue = {0, 0, 255, 255};
const Pixel kYellow = {255, 255, 0, 255};
const Pixel kCyan = {0, 255, 255, 255};

// Fixture for drawing the instruments over a simulated flight. The textures a test makes are
// collected in made_, so TearDown can delete them in one pass and then zero the global slots that
// still hold their names.
class InstrumentsInFlight : public koravel_test::GLWindowTest {
protected:
    static void SetUpTestSuite() { OpenSuiteWindow(kW, kH); }
    void SetUp() override {
        GLWindowTest::SetUp();
        scwidth = kW;
        scheight = kH;
        hudposition = 0;
        g_rt = 1;
        player = gracz{};
        player.nosteer = 1;
        g_player_active = false;
        g_mission_in_progress = false;
        editmode = false;
    }
    void TearDown() override {
        for (GLuint t : made_)
            glDeleteTextures(1, &t);
        for (unsigned int& slot : gTexture)
            slot = 0;
        // These globals were given names from made_ too, so after the deletion they would refer to
        // textures that no longer exist.
        gt_map_target = gt_map_arrow = minimaptex = 0;
        g_map = false;
    }
    GLuint Solid(const Pixel& p, uint8_t alpha = 255) {
        made_.push_back(SolidTexture(p[0], p[1], p[2], alpha));
        return made_.back();
    }
    // Every picture clear but the ones the test looks for.
    void Pictures() {
        const GLuint clear = Solid({0, 0, 0, 0}, 0);
        // The clear picture has to go in first: this loop writes the whole table and would wipe
        // out the coloured slots set below.
        for (unsigned int& slot : gTexture)
            slot = clear;
        gt_map_target = gt_map_arrow = clear;
        gTexture[80] = Solid(kGreen);  // panel background
        gTexture[30] = Solid(kYellow);  // speed face
        gTexture[75] = Solid(kBlue);    // clock bar
        minimaptex = Solid(kCyan);
    }
    std::vector<GLuint> made_;
};

TEST_F(InstrumentsInFlight, HudStepShowsStripClusterMinimapAndPanel) {
    koravel_test::TempDir scratch;
    koravel_test::GameHarness harness;
    harness.PrefillTimeScale();
    // The level is given the path of scratch, which is declared earlier and is therefore destroyed
    // after the level.
    koravel_test::FlightLevel level(KORAVEL_RUNTIME_DIR, scratch.path());
    ASSERT_TRUE(level.ok());
    PlayerInputInit();
    PlayerInitDefaultInputKeyboard();
    // Half a second of a climb along the nose.
    for (int frame = 0; frame < 30; ++frame) {
        // The matrix is read again in every frame, so the velocity of 20 along m_right plus 5
        // upwards follows the hull as it turns. Setting it anew keeps the climb going whatever the
        // last step did to the speed.
        const dMatrix m = ZAV_PhysicBodyGetMatrix(level.hull());
        ZAV_PhysicBodySetLinearVelocity(level.hull(), m.m_right.Scale(20) + dVector(0, 5, 0, 0));
        koravel_test::SimulationFrame(harness);
    }

    koravel_test::ResetMs3dModule(true);  // the disk draws from its buffers
    koravel_test::InFolder(KORAVEL_RUNTIME_DIR, [] { ASSERT_TRUE(g_model_defaultdisk.Load("models/disk.ms3d")); });
    // The solid pictures go in after the flight and before the HUD is drawn, so each read below
    // can tell one instrument by its colour.
    Pictures();
    koravel_test::BeginHudFrame(kW, kH);
    g_map = true;

    // The shell's HUD step, the camera inside.
    int h = 0, m = 0, s = 0;
    CockpitClockTime(possx, h, m, s);
    DrawTimMeter(ZAV_PhysicBodyGetAngleXYZ(level.hull()).m_x, h, m, s);
    DrawCockpitCircles(true, h, m, s);
    RenderMap();

    // In the 800 x 600 window this reads (440, 546) for the clock bar; the next line reads (746,
    // 84), 30 pixels to the right of the speed gauge's centre at x 716.
    EXPECT_TRUE(NearRgb(ReadPixel(kW / 2 + 40, static_cast<int>(0.91f * kH)), kBlue));
    EXPECT_TRUE(NearRgb(ReadPixel(static_cast<int>(kW - 0.14f * kH) + 30, static_cast<int>(0.14f * kH)), kYellow));
    EXPECT_TRUE(NearRgb(ReadPixel(155, 125), kCyan, 40));
    const std::vector<uint8_t> panel = koravel_test::ReadTextureRGBA(cockpittex);
    // Byte offset of the panel's texel (183, 170): rows are kW texels long and a texel has four
    // bytes, so (170 * 800 + 183) * 4 = 544732.
    const size_t at = (static_cast<size_t>(kH / 4 + 20) * kW + kW / 6 + 50) * 4;
    EXPECT_TRUE(NearRgb({panel[at], panel[at + 1], panel[at + 2], 255}, kGreen));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    koravel_test::EndHudFrame();
    // The disk draws from the module's buffers, so it is unloaded before the module is reset.
    g_model_defaultdisk.Unload();
    PlayerInputFree();
    koravel_test::ResetMs3dModule();
}

}  // namespace

// The airplane drawn with the game's own programs: the colour pass through
// the helicopter's program and the deferred lights' normal pass both cover
// the pixels where the airplane projects, and leave no GL error behind.
#include <GL/glew.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <string>
#include <vector>

#include "flight/airplane.h"
#include "flight/airplane_definition.h"
#include "flight/dlc.h"
#include "flight/physics.h"
#include "flight/player.h"
#include "gl_window.h"
#include "ms3d_load.h"
#include "physic_fixtures.h"
#include "shell/camera.h"
#include "shell/settings.h"
#include "shell/shell.h"
#include "soft_physic_fixtures.h"
#include "test_support.h"
#include "user_folder.h"
#include "world/postprocess.h"
#include "world/shaders.h"
#include "world/world.h"

namespace {

using koravel_test::Ms3dFixture;

Ms3dFixture Box(float x0, float y0, float z0, float x1, float y1, float z1) {
    const float lo[3] = {x0, y0, z0}, hi[3] = {x1, y1, z1};
    return koravel_test::BoxMs3d(lo, hi);
}

// The clear colour: neither program writes pure magenta.
const std::array<uint8_t, 4> kMagenta = {255, 0, 255, 255};

class AirplaneDrawTest : public koravel_test::GLWindowTest {
protected:
    static void SetUpTestSuite() { OpenSuiteWindow(800, 600); }
    void SetUp() override {
        GLWindowTest::SetUp();
        ASSERT_NE(getcwd(oldFolder_, sizeof oldFolder_), nullptr);
        ASSERT_EQ(chdir(game_.path().c_str()), 0);
        ASSERT_EQ(symlink((std::string(KORAVEL_RUNTIME_DIR) + "/shader").c_str(), "shader"), 0);
        scwidth = 800;
        scheight = 600;
        LoadShaders();
        ASSERT_NE(fx_heli, 0u);
        ASSERT_NE(fx_normal, 0u);
        koravel_test::ResetMs3dModule(true);
        Ms3dFixture body = Box(-3, -0.5f, -1, 3, 0.5f, 1);
        Ms3dFixture::Joint wheelJoint;
        wheelJoint.name = "wheel";
        wheelJoint.position[1] = -1;
        body.joints.push_back(wheelJoint);
        ASSERT_TRUE(koravel_test::WriteMs3d(body, game_.file("body.ms3d")));
        ASSERT_TRUE(koravel_test::WriteMs3d(Box(-0.5f, -0.2f, -5, 0.5f, 0.2f, 5), game_.file("wing.ms3d")));
        ASSERT_TRUE(koravel_test::WriteMs3d(Box(-0.3f, -0.3f, -0.1f, 0.3f, 0.3f, 0.1f), game_.file("wheel.ms3d")));
        koravel_test::WriteBytes(game_.file("plane.ini"),
                                 "#mass 1000\n#collision BOX\n#model body.ms3d\n#max_part 2\n"
                                 "#part_model 0 wing.ms3d\n#part_model 1 wheel.ms3d wheel\n#part_pivot 1 2 0 0\n"
                                 "#part_joint 1 -1 20\n");
        koravel_test::WriteBytes(game_.file("plane_phy.ini"), "#linear_speed 1\n");
        m_dynamicsWorld = &physics_.world;
        const std::string entry = "#plane ./";
        DLC_AirplaneListText(entry.c_str(), static_cast<int>(entry.size()));
        mapstartx = mapstartz = 100;
        mapstartr = 0;
        AddPhysicPlane(0);
        ASSERT_NE(g_plane_object.m_physic, nullptr);
        ASSERT_NE(g_plane_object.m_part[1].m_physic, nullptr);

        // The camera 20 units in front of the airplane's nose, looking back at it.
        glViewport(0, 0, 800, 600);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glFrustum(-1, 1, -0.75, 0.75, 1, 500);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        gluLookAt(120, 2, 100, 100, 2, 100, 0, 1, 0);
        glEnable(GL_DEPTH_TEST);
        while (glGetError() != GL_NO_ERROR) {
        }
    }
    void TearDown() override {
        ZAV_FreePlaneObject(&g_plane_object);
        g_plane_object.m_mass = 0;
        g_plane_object.m_collision_type = 0;
        DLC_Free();
        m_dynamicsWorld = nullptr;
        RemoveShaders();
        koravel_test::ResetMs3dModule();
        ASSERT_EQ(chdir(oldFolder_), 0);
    }
    static void Clear() {
        glClearColor(1, 0, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    // Seen from 20 units ahead, about 20 pixels a unit: the body in the middle,
    // the wing part out at the side, the wheel part under the body; a corner
    // of the view stays clear.
    static void ExpectDrawn(const char* pass) {
        SCOPED_TRACE(pass);
        EXPECT_FALSE(koravel_test::NearRgb(koravel_test::ReadPixel(400, 300), kMagenta)) << "body";
        EXPECT_FALSE(koravel_test::NearRgb(koravel_test::ReadPixel(460, 300), kMagenta)) << "wing part";
        EXPECT_FALSE(koravel_test::NearRgb(koravel_test::ReadPixel(400, 280), kMagenta)) << "wheel part";
        EXPECT_TRUE(koravel_test::NearRgb(koravel_test::ReadPixel(20, 20), kMagenta)) << "background";
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        GLint program = -1;
        glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        EXPECT_EQ(program, 0);
    }

    koravel_test::ScopedUserFolder user_;
    koravel_test::TempDir game_;
    koravel_test::SoftPhysicWorld physics_;
    char oldFolder_[4096] = {};
};

TEST_F(AirplaneDrawTest, ColourPassDrawsBodyAndParts) {
    Clear();
    ZAV_RenderPlaneObject(&g_plane_object, 0, 0, 0, 0);
    ExpectDrawn("colour");
}

TEST_F(AirplaneDrawTest, NormalPassDrawsBodyAndParts) {
    Clear();
    DrawVehiclesPlaneNormal();
    ExpectDrawn("normals");
}

}  // namespace

// The deferred lights' normal image of a frame holds the airplane while it is
// flown (the terrain and sky leave white), so lights shade it by its own normals.
TEST_F(AirplaneDrawTest, NormalImageOfTheLightsHoldsTheFlownAirplane) {
    if (!g_deferred_light)
        GTEST_SKIP() << "no deferred lights on this GL";
    g_visible_light = true;
    cinematicmode = editmode = g_player_active = false;
    g_camera_mode = 0;
    cam = camera{};
    cam.x = 120, cam.y = 2, cam.z = 100;
    cam.rotx = -90;  // looking down -x, at the airplane's nose
    g_perspective = 60, minpersp = 0.05f, maxpersp = 2000;
    auto centre = [] {
        std::vector<uint8_t> pixels(static_cast<size_t>(g_fbo_deferred_light_w) * g_fbo_deferred_light_h * 4);
        glBindTexture(GL_TEXTURE_2D, gt_normal);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        const size_t at = (static_cast<size_t>(g_fbo_deferred_light_h / 2) * g_fbo_deferred_light_w +
                           g_fbo_deferred_light_w / 2) * 4;
        return std::array<uint8_t, 4>{pixels[at], pixels[at + 1], pixels[at + 2], 255};
    };
    const std::array<uint8_t, 4> white = {255, 255, 255, 255};
    for (bool flown : {false, true}) {
        SCOPED_TRACE(flown ? "flown" : "not flown");
        g_heli_dlc.airplane1.enable = flown;
        DeferredLightsRenderNormal();
        EXPECT_EQ(koravel_test::NearRgb(centre(), white), !flown);
    }
    // This fixture has no screen target for the pass to go back to.
    while (glGetError() != GL_NO_ERROR) {
    }
    g_heli_dlc.airplane1.enable = false;
    g_visible_light = false;
    cam = camera{};
}

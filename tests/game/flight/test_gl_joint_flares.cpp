// Joint lights drawn on a real context at 800 x 600 with the game's flare
// program: one batch lights the pixels at its lights and nowhere else, and
// the matrix form's strength, view test and near lights per placement.
#include <GL/glew.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "flight/joint_lights.h"
#include "gl/zav_gl.h"
#include "image/zav_image.h"
#include "flight/vehicles.h"
#include "gl_window.h"
#include "in_folder.h"
#include "math/dMatrix.h"
#include "math/dVector.h"
#include "missions/missions.h"
#include "missions/walkers.h"
#include "model/zav_ms3d_model.h"
#include "ms3d_load.h"
#include "physic_fixtures.h"
#include "scene_target.h"
#include "shell/camera.h"
#include "shell/daylight.h"
#include "shell/settings.h"
#include "shell/shell.h"
#include "shell/textures.h"
#include "test_support.h"
#include "texture_state.h"
#include "world/postprocess.h"
#include "world/render_targets.h"
#include "world/shaders.h"

namespace {

using koravel_test::Ms3dFixture;

const int kWidth = 800, kHeight = 600;
const int kFlareTexture = 132;

// A small box with a light joint of each given comment at each position.
Ms3dFixture LightBox(const std::vector<std::pair<std::string, koravel_test::Point3>>& lights) {
    Ms3dFixture f = koravel_test::BoxModel({-4, -1, -1}, {4, 1, 1});
    f.commentsSubVersion = 1;
    for (size_t i = 0; i < lights.size(); ++i) {
        Ms3dFixture::Joint joint;
        joint.name = "light" + std::to_string(i);
        joint.position[0] = lights[i].second.x;
        joint.position[1] = lights[i].second.y;
        joint.position[2] = lights[i].second.z;
        f.joints.push_back(joint);
        f.jointComments.push_back({static_cast<int32_t>(i), lights[i].first});
    }
    return f;
}

// A flare picture whose glow (u up to 0.125) is solid white and whose streaks
// (the rest) are clear, so each light shows as one square in its colour.
GLuint GlowOnlyTexture() {
    uint8_t texels[8 * 4] = {255, 255, 255, 255};
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 8, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
    glBindTexture(GL_TEXTURE_2D, 0);
    return texture;
}

// The flare picture with the settings the boot loads it with.
GLuint LoadFlarePicture(const std::string& path) {
    ZAV_Enable(ZAV_MIPMAP);
    ZAV_SetFilter(GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR);
    ZAV_SetWrap(GL_REPEAT);
    ZAV_SetInverseAlpha(true);
    const GLuint texture = ZAV_LoadTexture(path.c_str());
    ZAV_SetInverseAlpha(false);
    return texture;
}

class JointFlareDraw : public koravel_test::GLWindowTest {
protected:
    static void SetUpTestSuite() { OpenSuiteWindow(kWidth, kHeight); }

    void SetUp() override {
        GLWindowTest::SetUp();
        data_ = KORAVEL_RUNTIME_DIR;
        if (!koravel_test::FileExists(data_ + "/shader/singleflare.frag"))
            GTEST_SKIP() << "no GLSL files laid out in " << data_ << "/shader";
        scwidth = kWidth;
        scheight = kHeight;
        koravel_test::InFolder(data_, LoadShaders);
        ASSERT_EQ(g_shader_failed, 0);
        GenJointFlaresData();
        colour_ = koravel_test::EmptyColourTexture(kWidth, kHeight);
        koravel_test::MakeSceneTarget(colour_, kWidth, kHeight);
        gTexture[kFlareTexture] = GlowOnlyTexture();
        koravel_test::ResetMs3dModule();
        cam = camera{};
        mnoznik = 1;
        ef_con = 0;
        g_light_max = 0;
        g_joint_flare = joint_flare{};
    }
    void TearDown() override {
        if (!koravel_test::FileExists(data_ + "/shader/singleflare.frag"))
            return;
        glDeleteTextures(1, &gTexture[kFlareTexture]);
        gTexture[kFlareTexture] = 0;
        koravel_test::FreeSceneTarget();
        glDeleteTextures(1, &colour_);
        KillJointFlaresData();
        RemoveShaders();
        g_joint_flare = joint_flare{};
        g_light_max = 0;
    }

    // Loads the model and lists its lights; every named group is switched on
    // with the colour given.
    void Load(const Ms3dFixture& f, const std::vector<std::array<float, 3>>& colours) {
        ASSERT_TRUE(koravel_test::LoadMs3d(model_, f, dir_.path() + "/lights.ms3d"));
        AssignJointFlare(&list_, &model_);
        for (int g = 0; g < g_joint_flare.group_max; ++g) {
            const std::array<float, 3> c = colours[static_cast<size_t>(g) % colours.size()];
            JointFlareGroupSetOn(g, true);
            JointFlareGroupSetSize(g, 0.2f);
            JointFlareGroupSetColor(g, c[0], c[1], c[2], 1);
        }
    }

    // A black frame with far depth, the camera at the origin looking down -z.
    static void BeginFrame() {
        glBindFramebuffer(GL_FRAMEBUFFER, sFBO);
        glViewport(0, 0, kWidth, kHeight);
        glClearColor(0, 0, 0, 1);
        glDepthMask(GL_TRUE);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        glDisable(GL_CULL_FACE);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        gluPerspective(60, static_cast<double>(kWidth) / kHeight, 0.5, 2000);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        g_Frustum.UpdateFrustum();
    }

    static std::array<int, 2> Project(const dVector& p) {
        GLdouble model[16], projection[16], x = 0, y = 0, z = 0;
        GLint viewport[4];
        glGetDoublev(GL_MODELVIEW_MATRIX, model);
        glGetDoublev(GL_PROJECTION_MATRIX, projection);
        glGetIntegerv(GL_VIEWPORT, viewport);
        gluProject(p.m_x, p.m_y, p.m_z, model, projection, viewport, &x, &y, &z);
        return {static_cast<int>(x), static_cast<int>(y)};
    }

    std::string data_;
    GLuint colour_ = 0;
    koravel_test::TempDir dir_;
    ZAV_Ms3d_model model_;
    user_joint_flare list_{};
};

TEST_F(JointFlareDraw, ABatchLightsThePixelsAtItsLightsInTheirColours) {
    Load(LightBox({{"#flare_group0_num0", {-3, 0, 0}}, {"#flare_group1_num0", {3, 0, 0}}}), {{1, 0, 0}, {0, 1, 0}});
    BeginFrame();
    const dMatrix m = koravel_test::At(0, 0, -30);
    JointFlareRender(&list_, &model_, m, 1);
    EXPECT_EQ(ffmaxvbo, 2 * 3 * 4) << "three quads per light in one draw";
    EXPECT_EQ(g_light_max, 2) << "both lights are near";

    struct spot {
        const char* name;
        std::array<int, 2> at;
        bool red, green;
    };
    const std::vector<spot> spots = {
        {"red light", Project(dVector(-3, 0, -30, 1)), true, false},
        {"green light", Project(dVector(3, 0, -30, 1)), false, true},
        {"between them, above", Project(dVector(0, 2, -30, 1)), false, false},
        {"a corner", {5, 5}, false, false},
    };
    for (const spot& s : spots) {
        SCOPED_TRACE(s.name);
        const std::array<uint8_t, 4> p = koravel_test::ReadPixel(s.at[0], s.at[1]);
        EXPECT_EQ(p[0] > 40, s.red) << int(p[0]);
        EXPECT_EQ(p[1] > 40, s.green) << int(p[1]);
    }
}

// A load's sling leaves blending off before the helicopter's lights are
// drawn: the lights still lay only their picture over the scene (a point on
// a streak, where the picture is clear, keeps the grey behind it), and the
// caller's blending is given back as it was.
TEST_F(JointFlareDraw, LightsDrawnAfterBlendingWasSwitchedOffStillBlend) {
    Load(LightBox({{"#flare_group0_num0", {0, 0, 0}}}), {{1, 0, 0}});
    BeginFrame();
    glClearColor(0.5f, 0.5f, 0.5f, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_BLEND);
    JointFlareRender(&list_, &model_, koravel_test::At(0, 0, -30), 1);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    const std::array<int, 2> onStreak = Project(dVector(1.5f, 0, -30, 1)), atLight = Project(dVector(0, 0, -30, 1));
    EXPECT_NEAR(koravel_test::ReadPixel(onStreak[0], onStreak[1])[1], 128, 8)
        << "the streak's clear texels covered the scene";
    EXPECT_GT(koravel_test::ReadPixel(atLight[0], atLight[1])[0], 200) << "the light itself";
}

std::vector<uint8_t> ReadFrame() {
    std::vector<uint8_t> pixels(static_cast<size_t>(kWidth) * kHeight * 4);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

// Held draws give the picture of each object's lights drawn in turn, in one
// draw: two objects whose red and green lights overlap, laid over each other
// by their alpha, so that another order would be another picture.
TEST_F(JointFlareDraw, HeldDrawsAreThePictureOfTheDrawsInTurnInOneDraw) {
    Load(LightBox({{"#flare_group0_num0", {0, 0, 0}}, {"#flare_group1_num0", {0.2f, 0, 0}}}), {{1, 0, 0}, {0, 1, 0}});
    for (int g = 0; g < 2; ++g)
        JointFlareGroupSetColor(g, g == 0, g == 1, 0, 0.2f);
    const dMatrix first = koravel_test::At(0, 0, -30), second = koravel_test::At(0.3f, 0, -30);
    const auto drawInOrder = [this](const dMatrix& a, const dMatrix& b) {
        BeginFrame();
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        JointFlareRender(&list_, &model_, a, 1);
        JointFlareRender(&list_, &model_, b, 1);
    };
    drawInOrder(first, second);
    const std::vector<uint8_t> inTurn = ReadFrame();

    ffmaxvbo = 0;
    HoldJointFlareDraws();
    drawInOrder(first, second);
    EXPECT_EQ(ffmaxvbo, 0) << "nothing drawn while held";
    DrawHeldJointFlares();
    EXPECT_EQ(ffmaxvbo, 2 * 2 * 3 * 4) << "both objects' quads in one draw";
    EXPECT_EQ(ReadFrame(), inTurn);

    drawInOrder(second, first);
    EXPECT_NE(ReadFrame(), inTurn) << "the scene shows the order of the draws";
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
}

// The matrix form: group 4 shines at half strength unless the vehicle moves
// (flag 1); a model outside the view adds nothing; one past 100 units no light.
TEST_F(JointFlareDraw, TheMatrixFormsStrengthViewTestAndNearLights) {
    Load(LightBox({{"#flare_group4_num0", {0, 0, 0}}}), {{1, 0, 0}});
    struct row {
        const char* name;
        dMatrix placement;
        int flag;
        int vertices;
        bool light;
        float power;  // of the light, as a share of full strength
    };
    const std::vector<row> rows = {
        {"moving", koravel_test::At(0, 0, -30), 1, 12, true, 1},
        {"standing", koravel_test::At(0, 0, -30), 0, 12, true, 0.5f},
        {"behind the camera", koravel_test::At(0, 0, 30), 1, 0, false, 0},
        {"far", koravel_test::At(0, 0, -150), 1, 12, false, 0},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        BeginFrame();
        g_light_max = 0;
        ffmaxvbo = 0;
        JointFlareRender(&list_, &model_, r.placement, r.flag);
        EXPECT_EQ(ffmaxvbo, r.vertices);
        EXPECT_EQ(g_light_max, r.light ? 1 : 0);
        if (r.light) {
            EXPECT_NEAR(g_light[0].m_power, 0.8f * r.power, 1e-5f);
        }
    }
}

// The game's own flare picture, made and loaded as the boot loads it
// (mipmapped, repeating). A light seen from across a quay, or a helicopter's
// lights from its pad: along each streak the light only fades outwards from
// the light. The streak's quads are twenty times longer than tall, so their
// picture was read from its smallest levels, where the glow beside the
// streak and the line's own average spread over them: each streak ended in
// a grey block with hard edges.
TEST_F(JointFlareDraw, AStreakFadesAwayFromItsLightWithoutABlockAtItsEnds) {
    const std::string picture = data_ + "/gfx/lightflare.png";
    if (!koravel_test::FileExists(picture))
        GTEST_SKIP() << "no generated data in " << data_;
    const koravel_test::ScopedTextureState textureSettings;
    ASSERT_TRUE(ZAV_InitTextureManager());
    glDeleteTextures(1, &gTexture[kFlareTexture]);
    gTexture[kFlareTexture] = LoadFlarePicture(picture);
    ASSERT_NE(gTexture[kFlareTexture], 0u);
    Load(LightBox({{"#flare_group0_num0", {0, 0, 0}}}), {{0.25f, 0.25f, 0.25f}});
    for (const float distance : {20.0f, 40.0f, 70.0f}) {
        SCOPED_TRACE("a light " + std::to_string(int(distance)) + " units away");
        BeginFrame();
        const dMatrix at = koravel_test::At(0, 0, -distance);
        JointFlareRender(&list_, &model_, at, 1);
        const std::array<int, 2> light = Project(dVector(0, 0, -distance, 1));
        const std::vector<uint8_t> frame = ReadFrame();
        for (const int side : {-1, 1}) {
            int brightest = 255, rise = 0, lit = 0;
            for (int x = light[0] + side * 4; x >= 0 && x < kWidth; x += side) {
                int here = 0;
                for (int y = light[1] - 6; y <= light[1] + 6; ++y)
                    here = std::max<int>(here, frame[(static_cast<size_t>(y) * kWidth + x) * 4]);
                lit += here > 8;
                rise = std::max(rise, here - brightest);
                brightest = std::min(brightest, here);
            }
            EXPECT_GT(lit, 10) << "a streak to side " << side;
            EXPECT_LE(rise, 3) << "the streak to side " << side << " brightens again away from its light";
        }
    }
    ZAV_FreeTextureManager();  // it gives its textures back
    gTexture[kFlareTexture] = 0;
}

// The walkers' lights: only vehicles shine, a braking one (move 1) with group 4
// at full strength.
TEST_F(JointFlareDraw, WalkerVehiclesShineAndPedestriansDoNot) {
    Load(LightBox({{"#flare_group4_num0", {0, 0, 0}}}), {{1, 0, 0}});
    const Ms3dFixture lights = LightBox({{"#walker_flare_group4_num0", {0, 0, 0}}});
    struct walker {
        bool vehicle;
        int move;
        float x;
    };
    const walker walkers[] = {{true, 1, -5}, {false, 0, 5}};
    g_walker_max = 2;
    for (int i = 0; i < 2; ++i) {
        t_actor_walker& w = g_walker[i];
        ASSERT_TRUE(koravel_test::LoadMs3d(w.m_actor.m_model, lights, dir_.path() + "/walker.ms3d"));
        AssignJointFlareWalker(&w.m_joint_flare, &w.m_actor.m_model);
        w.m_vehicle = walkers[i].vehicle;
        w.m_vehicle_move = walkers[i].move;
        w.m_matrix = koravel_test::At(walkers[i].x, 0, -30);
    }
    BeginFrame();
    ActorWalkerRenderJointFlare();
    EXPECT_EQ(g_light_max, 1) << "the vehicle's light only";
    if (g_light_max == 1) {
        EXPECT_NEAR(g_light[0].m_matrix.m_posit.m_x, -5, 1e-3f);
        EXPECT_NEAR(g_light[0].m_power, 0.8f, 1e-5f) << "braking: full strength";
    }
    for (int i = 0; i < 2; ++i) {
        g_walker[i].m_actor.m_model.Unload();
        g_walker[i].m_joint_flare = user_joint_flare{};
        g_walker[i].m_vehicle = false;
    }
    g_walker_max = 0;
}

}  // namespace

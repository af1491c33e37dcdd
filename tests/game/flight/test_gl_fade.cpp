// The overlays of the in-play frame, read back: the fade quad over a white
// picture (in edit mode the centre marker), and the physics debug view that
// counts and colours the awake bodies.
#include <gtest/gtest.h>

#include <GL/glew.h>

#include <BulletSoftBody/btSoftBodyRigidBodyCollisionConfiguration.h>
#include <BulletSoftBody/btSoftRigidDynamicsWorld.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <vector>

#include "core/zav.h"
#include "flight/physics.h"
#include "gl_window.h"
#include "model/zav_ms3d_model.h"
#include "physics/GL_ShapeDrawer.h"
#include "physics/zav_physic.h"
#include "shell/clock.h"
#include "shell/fade.h"
#include "shell/settings.h"
#include "shell/shell.h"
#include "shell/textures.h"
#include "solid_texture.h"

namespace {

using Pixel = std::array<uint8_t, 4>;

using koravel_test::SolidTexture;

// Compares colour only, each channel within 5 of the expected value, and ignores alpha. The slack
// absorbs rounding: half of 255 is 127.5, which may be stored as 127 or 128.
bool Near(const Pixel& p, int r, int g, int b) {
    return std::abs(p[0] - r) < 6 && std::abs(p[1] - g) < 6 && std::abs(p[2] - b) < 6;
}

// The overlay is driven through globals, so SetUp and TearDown both put the fade, its texture,
// edit mode and pause back to neutral. Globals outside that set, such as the marker texture, the
// physics world and the shape drawer, must be reset by the test that sets them.
class OverlayTest : public koravel_test::GLWindowTest {
protected:
    static void SetUpTestSuite() { OpenSuiteWindow(kSize, kSize); }
    void SetUp() override {
        GLWindowTest::SetUp();
        scwidth = scheight = kSize;
        ZAV_WIN_W = ZAV_WIN_H = kSize;
        g_game_fade = 0;
        g_game_fade_texture = 0;
        editmode = false;
        g_pause = false;
        glEnable(GL_TEXTURE_2D);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glColor4f(1, 1, 1, 1);
    }
    void TearDown() override {
        editmode = false;
        g_pause = false;
        g_game_fade = 0;
        g_game_fade_texture = 0;
    }
    // The frame so far: white, in the pixel projection the frame loop gives the overlay.
    static void WhitePicture() {
        // One unit is one pixel with the origin at the bottom left, matching the coordinates
        // ReadPixel takes.
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0, kSize, 0, kSize, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glClearColor(1, 1, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    static Pixel Centre() { return koravel_test::ReadPixel(kSize / 2, kSize / 2); }
    // Far enough from the centre to miss the edit mode marker, so it tells a full-window quad from
    // the marker alone.
    static Pixel Corner() { return koravel_test::ReadPixel(3, 3); }

    static const int kSize = 64;
};

TEST_F(OverlayTest, TheFadeDarkensByItsOpacity) {
    struct FadeCase {
        float opacity;
        int grey;
    };
    // Black blended over white leaves 255 * (1 - opacity): 0.5 gives about 128 and 1 gives 0. Zero
    // and negative opacity must both leave the picture untouched.
    for (const FadeCase& c : {FadeCase{0, 255}, FadeCase{-0.5f, 255}, FadeCase{0.5f, 128}, FadeCase{1, 0}}) {
        SCOPED_TRACE(c.opacity);
        // Repainted for each case, since a fade blended over the previous result would darken it
        // twice.
        WhitePicture();
        g_game_fade = c.opacity;
        RenderFade();
        EXPECT_TRUE(Near(Corner(), c.grey, c.grey, c.grey)) << int(Corner()[0]);
        EXPECT_TRUE(Near(Centre(), c.grey, c.grey, c.grey));
    }
}

TEST_F(OverlayTest, ACapturedFrameFadesInsteadOfBlack) {
    g_game_fade_texture = SolidTexture(255, 0, 0);
    for (const float opacity : {0.5f, 1.0f}) {
        SCOPED_TRACE(opacity);
        WhitePicture();
        g_game_fade = opacity;
        RenderFade();
        // White and the red texture both have full red, so red stays 255 at any opacity; only
        // green and blue drop, to 128 at half and 0 at full.
        const int other = opacity == 1.0f ? 0 : 128;
        EXPECT_TRUE(Near(Centre(), 255, other, other)) << int(Centre()[1]);
    }
    GLuint texture = g_game_fade_texture;
    glDeleteTextures(1, &texture);
}

TEST_F(OverlayTest, EditModeShowsOnlyTheMarkerAndNotWhilePaused) {
    gt_map_target = SolidTexture(0, 0, 255);
    editmode = true;
    // Full opacity would turn the corner black if the fade were drawn, so a white corner proves
    // edit mode skips it.
    g_game_fade = 1;
    WhitePicture();
    RenderFade();
    EXPECT_TRUE(Near(Centre(), 0, 0, 255)) << "the marker on the centre";
    EXPECT_TRUE(Near(Corner(), 255, 255, 255)) << "no fade in edit mode";
    // A ten pixel marker centred on column 32 ends near column 37, so column 39 must still be
    // white.
    EXPECT_TRUE(Near(koravel_test::ReadPixel(kSize / 2 + 7, kSize / 2), 255, 255, 255)) << "ten pixels wide";

    // The fade is still 1 here, so a white centre shows that pausing hides the marker without
    // bringing the fade back.
    g_pause = true;
    WhitePicture();
    RenderFade();
    EXPECT_TRUE(Near(Centre(), 255, 255, 255));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    glDeleteTextures(1, &gt_map_target);
    gt_map_target = 0;
}

// ---- the physics debug view -------------------------------------------------------------

struct DebugWorld {
    // Declaration order matters: the world is built from the members above it, and destruction
    // runs in reverse, so bodies go before the motion states and the shape they point to.
    btSoftBodyRigidBodyCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btSoftRigidDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    btBoxShape box{btVector3(0.5f, 0.5f, 0.5f)};
    std::vector<std::unique_ptr<btDefaultMotionState>> states;
    // Held by pointer so that growing the vector leaves the addresses registered with the world
    // unchanged.
    std::vector<std::unique_ptr<btRigidBody>> bodies;

    // A unit box at x in the given activation state, without user data.
    btRigidBody* Add(float x, int activation) {
        btTransform at;
        at.setIdentity();
        at.setOrigin(btVector3(x, 0, 0));
        states.push_back(std::make_unique<btDefaultMotionState>(at));
        bodies.push_back(std::make_unique<btRigidBody>(1.0f, states.back().get(), &box));
        world.addRigidBody(bodies.back().get());
        // Set after the body joins the world, and forced because setActivationState refuses to
        // leave the two DISABLE states.
        bodies.back()->forceActivationState(activation);
        return bodies.back().get();
    }
    // The bodies are destroyed before the world, so they must leave it first or it would hold
    // dangling pointers.
    ~DebugWorld() {
        for (auto& body : bodies)
            world.removeRigidBody(body.get());
    }
};

// Red pixels in the columns x0..x1 of the window.
int RedPixels(int x0, int x1, int size) {
    // Counts x0 up to but not including x1 over the full height. The green and blue limits keep
    // white pixels from counting as red.
    std::vector<uint8_t> rgba(static_cast<size_t>(size) * size * 4);
    glReadPixels(0, 0, size, size, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    int red = 0;
    for (int y = 0; y < size; ++y)
        for (int x = x0; x < x1; ++x) {
            const uint8_t* p = &rgba[(static_cast<size_t>(y) * size + x) * 4];
            red += p[0] > 200 && p[1] < 60 && p[2] < 60 ? 1 : 0;
        }
    return red;
}

TEST_F(OverlayTest, DebugPhysicCountsAndReddensOnlyAwakeBodies) {
    DebugWorld debug;
    debug.Add(-2.0f, ACTIVE_TAG);
    debug.Add(2.0f, ISLAND_SLEEPING);
    // The bodies at 0 cover columns 28..36, outside both ranges checked for red, so they affect
    // only the count.
    debug.Add(0, WANTS_DEACTIVATION);
    debug.Add(0, DISABLE_DEACTIVATION);
    debug.Add(0, DISABLE_SIMULATION);
    // The terrain's shape has a switch of its own.
    zav_physic_user_data terrain;
    terrain.command = 2;
    debug.Add(0, ACTIVE_TAG)->setUserPointer(&terrain);
    m_dynamicsWorld = &debug.world;
    GL_ShapeDrawer drawer;
    drawer.enableTexture(false);
    m_shapeDrawer = &drawer;

    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Eight units over 64 pixels make 8 pixels a unit: the left edge at -2.5 lands on column (-2.5
    // + 4) * 8 = 12.
    glOrtho(-4, 4, -4, 4, -10, 10);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glColor4f(1, 1, 1, 1);
    DebugPhysic(false, false, true, false);

    EXPECT_EQ(g_activeBodies, 3) << "states 1 and 4, the terrain's too";
    // The box at -2 covers window columns 12..20, the one at 2 columns 44..52.
    EXPECT_GT(RedPixels(8, 24, kSize), 0) << "the awake box is red";
    EXPECT_EQ(RedPixels(40, 56, kSize), 0) << "the sleeping one is not";

    DebugPhysic(false, true, false, false);
    // Still 3 rather than 6: the count starts afresh on each call, and these different switches do
    // not change it.
    EXPECT_EQ(g_activeBodies, 3);
    m_dynamicsWorld = nullptr;
    DebugPhysic(false, true, true, true);
    EXPECT_EQ(g_activeBodies, 0) << "no world, nothing counted";
    // The drawer is a local, so the global pointer is cleared before it goes out of scope.
    m_shapeDrawer = nullptr;
}

}  // namespace

// The maps drawn under Xvfb with one solid colour per picture: the minimap's
// elevation picture shows only inside its window, nothing at all while the
// minimap is off or has no aircraft, and the hangar map puts a helipad icon at its bin and gives
// the framebuffers back as the hangar had them.
#include <gtest/gtest.h>

#include <GL/glew.h>
#include <btBulletDynamicsCommon.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "flight/flight.h"
#include "flight/physics.h"
#include "flight/player.h"
#include "gl_window.h"
#include "in_folder.h"
#include "math/dVector.h"
#include "menus/map.h"
#include "menus/menus.h"
#include "missions/missions.h"
#include "model/zav_ms3d_model.h"
#include "ms3d_load.h"
#include "physic_fixtures.h"
#include "physics/zav_physic.h"
#include "scene_target.h"
#include "shell/camera.h"
#include "shell/loading.h"
#include "shell/models.h"
#include "shell/render.h"
#include "shell/settings.h"
#include "shell/textures.h"
#include "shell/time_scale.h"
#include "solid_texture.h"
#include "world/world.h"

namespace {

using koravel_test::NearRgb;
using koravel_test::ReadPixel;
using koravel_test::SolidTexture;
using Pixel = std::array<uint8_t, 4>;

constexpr int kW = 800, kH = 600;
constexpr int kCentre = 125;  // the minimap window's centre
const std::string kRuntime = KORAVEL_RUNTIME_DIR;

const Pixel kCyan = {0, 255, 255, 255};
const Pixel kYellow = {255, 255, 0, 255};
const Pixel kGrey = {64, 64, 64, 255};

class MapsDraw : public koravel_test::GLWindowTest {
protected:
    static void SetUpTestSuite() { OpenSuiteWindow(kW, kH); }
    void SetUp() override {
        GLWindowTest::SetUp();
        scwidth = kW;
        scheight = kH;
        koravel_test::ResetMs3dModule(true);  // the disk draws from its buffers
        ASSERT_TRUE(InitPhysic());
        koravel_test::InFolder(kRuntime, [] { ASSERT_TRUE(g_model_defaultdisk.Load("models/disk.ms3d")); });
        // The helicopter at the map's centre.
        g_helicopter.m_physic = new ZAV_PhysicRigid(m_dynamicsWorld, new btBoxShape(btVector3(1, 1, 2)), 1000,
                                                    koravel_test::At(6250, 100, 6250));
        clear_ = SolidTexture(0, 0, 0, 0);
        for (unsigned int& slot : gTexture)
            slot = clear_;
        gt_map_target = gt_map_arrow = clear_;
        minimaptex = Solid(kCyan);
        g_workstation = dVector(6250, 0, 6250, 1);
        g_mission_in_progress = false;
        g_player_active = false;
        cam = {};
        g_rt = 1;
        // Drawn as in play: into the screen target, whose depth has stencil bits.
        frame_ = koravel_test::EmptyColourTexture(kW, kH);
        koravel_test::MakeSceneTarget(frame_, kW, kH);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        PushScreenProjection();
        glEnable(GL_TEXTURE_2D);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }
    void TearDown() override {
        PopScreenProjection();
        glDisable(GL_BLEND);
        glDisable(GL_ALPHA_TEST);
        koravel_test::FreeSceneTarget();
        glDeleteTextures(1, &frame_);
        delete g_helicopter.m_physic;
        g_helicopter.m_physic = nullptr;
        FreePhysic();
        g_model_defaultdisk.Unload();
        for (GLuint t : made_)
            glDeleteTextures(1, &t);
        made_.clear();
        glDeleteTextures(1, &clear_);
        for (unsigned int& slot : gTexture)
            slot = 0;
        gt_map_target = gt_map_arrow = minimaptex = topomap = 0;
        g_map = false;
        minimap_disk = true;
        mapdesc = {};
        koravel_test::ResetMs3dModule();
    }
    GLuint Solid(const Pixel& p) {
        made_.push_back(SolidTexture(p[0], p[1], p[2]));
        return made_.back();
    }

    GLuint clear_ = 0, frame_ = 0;
    std::vector<GLuint> made_;
};

TEST_F(MapsDraw, ElevationShowsOnlyInsideTheWindow) {
    const struct {
        bool disk;
        int dx, dy;  // from the window's centre
        bool cyan;
    } cases[] = {
        {true, 30, 0, true},      // inside, clear of the ring
        {true, -30, 40, true},
        {true, 98, 98, false},    // the square's corner, outside the disk
        {true, 0, 97, false},     // just beyond the disk's 95
        {false, 98, 98, true},    // the square window keeps its corners
        {false, 103, 0, false},   // the backdrop's rim beyond the cut at 100
    };
    g_map = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.disk << " " << c.dx << ", " << c.dy);
        glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        minimap_disk = c.disk;
        RenderMap();
        EXPECT_EQ(NearRgb(ReadPixel(kCentre + c.dx, kCentre + c.dy), kCyan, 40), c.cyan);
    }
}

// The minimap clears its stencil only around its window: a stencil left at 1
// elsewhere by earlier drawing must not let the map's wide quads through there.
TEST_F(MapsDraw, AStencilLeftSetOutsideTheWindowLetsNoMapThrough) {
    g_map = true;
    for (const bool disk : {true, false}) {
        SCOPED_TRACE(disk ? "disk" : "square");
        minimap_disk = disk;
        glClearStencil(1);
        glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        glClearStencil(0);
        RenderMap();
        EXPECT_TRUE(NearRgb(ReadPixel(kCentre + 30, kCentre), kCyan, 40)) << "the map inside";
        for (const auto& outside : {std::array<int, 2>{kCentre + 120, kCentre}, {kCentre, kCentre + 120},
                                    {kW - 10, kH - 10}, {kW / 2, kH / 2}})
            EXPECT_FALSE(NearRgb(ReadPixel(outside[0], outside[1]), kCyan, 40))
                << "at " << outside[0] << ", " << outside[1];
    }
}

TEST_F(MapsDraw, MinimapOffOrWithoutAnAircraftChangesNoPixel) {
    const struct {
        const char* name;
        bool map, aircraft;
    } cases[] = {{"minimap off", false, true}, {"no flown body", true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        g_map = c.map;
        ZAV_PhysicRigid* hull = g_helicopter.m_physic;
        if (!c.aircraft)
            g_helicopter.m_physic = nullptr;
        glClearColor(0.25f, 0.5f, 0.75f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        std::vector<uint8_t> before(250 * 250 * 4), after(250 * 250 * 4);
        glReadPixels(0, 0, 250, 250, GL_RGBA, GL_UNSIGNED_BYTE, before.data());
        RenderMap();
        glReadPixels(0, 0, 250, 250, GL_RGBA, GL_UNSIGNED_BYTE, after.data());
        g_helicopter.m_physic = hull;
        EXPECT_EQ(before, after);
    }
}

TEST_F(MapsDraw, HangarMapIconAtItsBinAndFramebuffersAsFound) {
    texturemenu = koravel_test::EmptyColourTexture(kW, kH);
    gt_hangar_map = koravel_test::EmptyColourTexture(kW, kH);
    InitMenuFBO();
    topomap = Solid(kGrey);
    gTexture[25] = Solid(kYellow);  // the places' icons
    mapdesc.helipads[0] = mapdesc.helipads[1] = 0.5f;  // pixel (400, 300): bin (8, 6)
    mapdesc.hpile = 2;

    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    std::array<float, 16> projection{}, modelview{};
    glGetFloatv(GL_PROJECTION_MATRIX, projection.data());
    glGetFloatv(GL_MODELVIEW_MATRIX, modelview.data());

    RenderMapToTexture();

    const std::vector<uint8_t> map = koravel_test::ReadTextureRGBA(gt_hangar_map);
    auto at = [&](int x, int y) {
        const size_t i = (static_cast<size_t>(y) * kW + x) * 4;
        return Pixel{map[i], map[i + 1], map[i + 2], 255};
    };
    const float bin = 1000.0f / 22;
    EXPECT_TRUE(NearRgb(at(static_cast<int>(8 * bin), static_cast<int>(6 * bin)), kYellow));
    EXPECT_TRUE(NearRgb(at(100, 500), kGrey));

    GLint bound = -1, attached = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    EXPECT_EQ(bound, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, mFBO);
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0,
                                          GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &attached);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    EXPECT_EQ(static_cast<GLuint>(attached), texturemenu);
    GLint viewportAfter[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewportAfter);
    EXPECT_EQ(std::vector<GLint>(viewportAfter, viewportAfter + 4), std::vector<GLint>(viewport, viewport + 4));
    std::array<float, 16> projectionAfter{}, modelviewAfter{};
    glGetFloatv(GL_PROJECTION_MATRIX, projectionAfter.data());
    glGetFloatv(GL_MODELVIEW_MATRIX, modelviewAfter.data());
    EXPECT_EQ(projectionAfter, projection);
    EXPECT_EQ(modelviewAfter, modelview);

    KillMenuFBO();
    glDeleteTextures(1, &texturemenu);
    glDeleteTextures(1, &gt_hangar_map);
    texturemenu = gt_hangar_map = 0;
}

}  // namespace

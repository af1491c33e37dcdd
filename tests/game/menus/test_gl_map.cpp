// The maps drawn under Xvfb with one solid colour per picture: the minimap's
// elevation picture shows only inside its window, nothing at all while the
// minimap is off or has no aircraft, and the hangar map puts a helipad icon at its bin and gives
// the framebuffers back as the hangar had them. Then the minimap with the
// game's own pictures, as a player reads it: a target close ahead and the
// way home after a mission. With KORAVEL_MINIMAP_PNG naming a folder, those
// pictures are written there too.
#include <gtest/gtest.h>

#include <GL/glew.h>
#include <btBulletDynamicsCommon.h>

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "flight/flight.h"
#include "flight/physics.h"
#include "flight/player.h"
#include "gl/zav_gl.h"
#include "gl_window.h"
#include "image_files.h"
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
#include "shell/font.h"
#include "shell/loading.h"
#include "shell/models.h"
#include "shell/render.h"
#include "shell/settings.h"
#include "shell/textures.h"
#include "shell/time_scale.h"
#include "solid_texture.h"
#include "test_support.h"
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

// ---- the minimap with the game's own pictures ------------------------------------------------

// A read-back of the minimap's corner, rows bottom first.
constexpr int kCorner = 300;
struct Corner {
    std::vector<uint8_t> rgba = std::vector<uint8_t>(kCorner * kCorner * 4);
    Pixel at(int x, int y) const {
        const size_t i = (static_cast<size_t>(y) * kCorner + x) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2], 255};
    }
};

class MinimapPictures : public MapsDraw {
protected:
    void SetUp() override {
        MapsDraw::SetUp();
        ASSERT_TRUE(ZAV_InitTextureManager());
        koravel_test::InFolder(kRuntime, [this] {
            // The game reads its pictures with the alpha inverted.
            ZAV_SetInverseAlpha(true);
            const std::pair<unsigned int*, const char*> pictures[] = {
                {&minimaptex, "gfx/maps/map01/elev.png"}, {&gt_map_target, "gfx/maps/map_target.png"},
                {&gt_map_arrow, "gfx/maps/map_arrow.png"}, {&gTexture[106], "gfx/meters/map.png"},
                {&gTexture[125], "gfx/stripes.png"}};
            for (const auto& [slot, file] : pictures) {
                *slot = ZAV_LoadTexture(file);
                ASSERT_NE(*slot, 0u) << file;
                loaded_.push_back(*slot);
            }
            ZAV_Disable(ZAV_MIPMAP);
            ZAV_SetFilter(GL_LINEAR, GL_LINEAR);
            const unsigned int font = LoadFont("gfx/fonts/font_script.png", static_cast<int>(kW * 48 * 0.001f));
            ZAV_Enable(ZAV_MIPMAP);
            ZAV_SetFilter(GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR);
            ZAV_SetInverseAlpha(false);
            ASSERT_NE(font, 0u);
        });
        // The helicopter's nose points south, and the camera behind it turns the map
        // so that ahead is up.
        cam.rotx = 180;
        ResetMissionPart(&part_);
        part_.m_type = 1;
        g_mission.m_part = &part_;
        g_mission.m_part_max = 1;
        g_mission.m_part_num = 0;
        g_map = true;
    }
    void TearDown() override {
        KillFonts();
        for (unsigned int texture : loaded_)
            ZAV_RemoveTexture(texture);
        ZAV_FreeTextureManager();
        g_mission.m_part = nullptr;
        g_mission.m_part_max = g_mission.m_part_num = 0;
        g_mission_in_progress = false;
        MapsDraw::TearDown();
    }
    void AddTarget(float x, float z) {
        game_missions_part_target_t& t = part_.m_target[part_.m_target_max++];
        t.m_point[0] = x;
        t.m_point[2] = z;
    }
    static Corner Draw() {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        RenderMap();
        Corner corner;
        glReadPixels(0, 0, kCorner, kCorner, GL_RGBA, GL_UNSIGNED_BYTE, corner.rgba.data());
        return corner;
    }
    // The picture for a person to look at, when a folder is named for it.
    static void Keep(const Corner& corner, const std::string& name) {
        const char* folder = std::getenv("KORAVEL_MINIMAP_PNG");
        if (!folder)
            return;
        std::vector<unsigned char> rgb;
        for (int y = kCorner - 1; y >= 0; --y)
            for (int x = 0; x < kCorner; ++x)
                for (int c = 0; c < 3; ++c)
                    rgb.push_back(corner.at(x, y)[static_cast<size_t>(c)]);
        koravel_test::WriteBytes(std::string(folder) + "/" + name + ".png",
                                 koravel_test::PngPicture(kCorner, kCorner, 3, rgb));
    }

    game_missions_part_t part_;
    std::vector<unsigned int> loaded_;
};

// The pixels of `with` that differ from `without` inside a box, and their centre.
struct Changed {
    int count = 0;
    float x = 0, y = 0;
};
Changed ChangedPixels(const Corner& with, const Corner& without, int x0, int y0, int x1, int y1,
                      const std::function<bool(int, int)>& inside = nullptr) {
    Changed changed;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            if ((!inside || inside(x, y)) && !NearRgb(with.at(x, y), without.at(x, y), 24)) {
                ++changed.count;
                changed.x += static_cast<float>(x);
                changed.y += static_cast<float>(y);
            }
    if (changed.count > 0) {
        changed.x /= static_cast<float>(changed.count);
        changed.y /= static_cast<float>(changed.count);
    }
    return changed;
}

// At 600 pixels high a world unit is 0.096 pixels, and the arrow and a
// target each reach 15 pixels either way. A swimmer 45 units ahead lay under
// the arrow; a target 990 units ahead, 95 pixels out, lay under the frame,
// half cut off by the window and with no pointer on the rim. Neither showed
// its distance: labels came only past 1094 units.
TEST_F(MinimapPictures, ATargetCloseInOrUnderTheRingShowsWithItsDistance) {
    const struct {
        const char* name;
        float ahead;         // world units
        bool besideArrow;    // else pointed at from the rim
    } scenes[] = {{"target_45_units_ahead", 45, true}, {"target_990_units_ahead", 990, false}};
    g_mission_in_progress = true;
    const Corner without = Draw();
    for (const auto& scene : scenes) {
        SCOPED_TRACE(scene.name);
        part_.m_target_max = 0;
        AddTarget(6250, 6250 + scene.ahead);
        const Corner with = Draw();
        Keep(with, scene.name);
        auto ring = [](float from, float to) {
            return [from, to](int x, int y) {
                const float r = std::hypot(static_cast<float>(x - kCentre), static_cast<float>(y - kCentre));
                return r >= from && r < to;
            };
        };
        // The label at the rim ahead, 110 pixels up and reading to the right.
        EXPECT_GT(ChangedPixels(with, without, kCentre, kCentre + 108, kCentre + 60, kCentre + 132).count, 30);
        if (scene.besideArrow) {
            // The marker inside the ring: well clear of the arrow, straight ahead.
            const Changed marker = ChangedPixels(with, without, 45, 45, 205, 205, ring(0, 75));
            EXPECT_GT(marker.count, 200);
            EXPECT_GT(marker.y - kCentre, 22) << "the marker's middle, up from the window's centre";
            EXPECT_NEAR(marker.x, kCentre, 4);
        } else {
            // The pointer's left half, beside the label, outside the frame.
            EXPECT_GT(ChangedPixels(with, without, kCentre - 15, kCentre + 100, kCentre - 3, kCentre + 130,
                                    ring(106, 130))
                          .count,
                      20);
        }
    }
}

// Mission 8 ends on the cape pad, 5.4 km from the base zone: the base zone's
// pointer and distance read in its own green, where red ones read as the
// finished target's.
TEST_F(MinimapPictures, AfterTheMissionTheWayHomeReadsGreen) {
    g_mission_in_progress = false;
    AddTarget(6250, 6250 + 45);  // the last target, reached
    part_.m_target[0].m_done = true;
    g_workstation = dVector(6250, 0, 6250 - 5396, 1);  // behind the helicopter: down the turned map
    const Corner corner = Draw();
    Keep(corner, "after_the_mission");
    int red = 0, green = 0;
    for (int y = 0; y < kCentre - 95; ++y)
        for (int x = kCentre - 30; x < kCentre + 90; ++x) {
            const Pixel p = corner.at(x, y);
            red += p[0] > 150 && p[1] < 110 ? 1 : 0;
            green += p[1] > 150 && p[0] < 110 ? 1 : 0;
        }
    EXPECT_EQ(red, 0);
    EXPECT_GT(green, 30);
}

}  // namespace

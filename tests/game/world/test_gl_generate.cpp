// The level build on a real context: map 01 end to end with its log, twice
// over; the height picture's resample in a small window and in a large one;
// a map folder without a height picture; the loading screen on its clock
// through a build.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <BulletSoftBody/btSoftRigidDynamicsWorld.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#include "core/zav.h"
#include "editor/editor.h"
#include "flight/physics.h"
#include "flight/player.h"
#include "gl/zav_gl.h"
#include "gl_window.h"
#include "image/zav_image.h"
#include "in_folder.h"
#include "missions/missions.h"
#include "physics/zav_physic.h"
#include "shell/loading.h"
#include "shell/settings.h"
#include "soft_physic_fixtures.h"
#include "sys_window.h"
#include "test_support.h"
#include "user_folder.h"
#include "world/buildings.h"
#include "world/terrain.h"
#include "world/vegetation.h"
#include "world/world.h"

namespace {

using koravel_test::InFolder;

const std::string kRuntime = KORAVEL_RUNTIME_DIR;
const std::string kMap = "gfx/maps/map01/";

void NoLoadingFrame() {}

int g_build_steps = 0, g_swaps = 0;
void CountBuildStep() { ++g_build_steps; }
void CountSwap() { ++g_swaps; }

// What one build left: the heights, the buildings, the bodies, the trees and the grass.
struct World {
    std::vector<float> heights;
    std::vector<float> buildings;
    int bodies = 0;
    int trees = 0;
    int grassCells = 0;
};

World Snapshot() {
    World w;
    for (int j = 0; j < TERRAIN_CELLS; ++j)
        for (int k = 0; k < TERRAIN_CELLS; ++k) {
            w.heights.push_back(pole[j][k].y);
            w.grassCells += pole[j][k].maxgrass > 0 ? 1 : 0;
        }
    for (int i = 0; i < MAXBUILDINGS; ++i)
        w.buildings.insert(w.buildings.end(), {building[i].x, building[i].y, building[i].z, float(building[i].typ)});
    w.bodies = m_dynamicsWorld->getNumCollisionObjects();
    w.trees = MAXTREES;
    return w;
}

// The log's lines from `from` on that are among `wanted`, in the order written.
std::vector<std::string> StepLines(const std::vector<std::string>& log, const std::vector<std::string>& wanted) {
    std::vector<std::string> found;
    for (const std::string& line : log)
        if (std::find(wanted.begin(), wanted.end(), line) != wanted.end())
            found.push_back(line);
    return found;
}

// Fire takes only where the level grew trees, so every cell a map's missions
// set burning lies in the woods: a bucket mission whose fire never caught
// could be neither put out nor finished.
void ExpectEveryMissionFireInTheWoods(int map) {
    for (int mission = 1; mission <= 9; ++mission) {
        char path[64];
        snprintf(path, sizeof path, "data/eng/map%02d/mission%d.txt", map, mission);
        if (!koravel_test::FileExists(kRuntime + "/" + path))
            continue;
        SCOPED_TRACE(path);
        bool prepared = false;
        InFolder(kRuntime, [&] { prepared = ZAV_MissionPrepare(path); });
        ASSERT_TRUE(prepared);
        for (int p = 0; p < g_mission.m_part_max; ++p) {
            const game_missions_part_t& part = g_mission.m_part[p];
            for (int i = 0; i < part.m_pole_fire_max; ++i) {
                const int x = part.m_pole_fire[i].m_x, z = part.m_pole_fire[i].m_z;
                EXPECT_TRUE(pole[x][z].tree) << "part " << p << ": no trees in cell (" << x << ", " << z << ")";
            }
        }
        ZAV_MissionPartFree();
    }
}

// A build needs the world's buffers, a physics world, the texture manager and
// the per-user folder for its log.
class GenerateLevelTest : public koravel_test::GLWindowTest {
protected:
    static void SetUpTestSuite() { OpenSuiteWindow(800, 600); }

    void SetUp() override {
        GLWindowTest::SetUp();
        scwidth = 800;
        scheight = 600;
        m_dynamicsWorld = &physics_.world;
        ASSERT_TRUE(ZAV_InitTextureManager());
        GenTerrainData();
        ZAV_Srand(31);
    }

    void TearDown() override {
        delete g_physic_terrain;
        g_physic_terrain = nullptr;
        for (int i = 0; i < BUILDINGS_MAX; ++i) {
            delete g_physic_building[i].m_physic;
            g_physic_building[i] = ZAV_DynamicObject{};
        }
        MAXBUILDINGS = g_building_level_max = 0;
        RemoveTreeBoxes();
        PlayerDelete();
        MAXTREES = 0;
        m_dynamicsWorld = nullptr;
        KillTerrainData();
        gt_heightmap = 0;
        ZAV_FreeTextureManager();
        GLWindowTest::TearDown();
    }

    koravel_test::SoftPhysicWorld physics_;
    koravel_test::ScopedUserFolder user_;
};

TEST_F(GenerateLevelTest, MapOneLogsItsStepsInOrderAndBuildsTheSameWorldTwice) {
    if (!koravel_test::FileExists(kRuntime + "/" + kMap + "heightmap.png"))
        GTEST_SKIP() << "no generated map 01 in " << kRuntime;
    g_building_index = 7;  // a selection left from another map
    InFolder(kRuntime, [] { GenerateLevel(1, NoLoadingFrame); });
    const World first = Snapshot();
    EXPECT_EQ(g_building_index, -1);
    EXPECT_GT(first.trees, 1000);
    EXPECT_GT(first.grassCells, 1000);
    EXPECT_GT(MAXBUILDINGS, 100);
    EXPECT_EQ(first.bodies, MAXBUILDINGS + 2) << "the buildings, the terrain and the pilot";
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    const std::vector<std::string> steps = {
        "adding gendata",   "building map",        "building height",     "adding buildings",
        "building collision", "Generating collision", "Collision generated", "Loading collision",
        "Collision loaded", "adding trees",        "adding clouds",       "thinking",
        "update",           "building physics",    "helicopter",          "created",
        "set flares done",  "rope created",        "player created",      "trees collision created",
        "generate completed"};
    const std::vector<std::string> log = koravel_test::LogLines(user_);
    EXPECT_EQ(StepLines(log, steps), steps);
    EXPECT_NE(std::find(log.begin(), log.end(), "adding trees =  " + std::to_string(first.trees)), log.end());
    EXPECT_NE(std::find(log.begin(), log.end(), "buildings on level:  " + std::to_string(MAXBUILDINGS)), log.end());
    EXPECT_EQ(std::find(log.begin(), log.end(), "no heightmap.png"), log.end());
    ExpectEveryMissionFireInTheWoods(1);

    // Trees and grass follow the random sequence; the ground and the buildings do not.
    ZAV_Srand(99);
    InFolder(kRuntime, [] { GenerateLevel(1, NoLoadingFrame); });
    const World second = Snapshot();
    EXPECT_EQ(second.heights, first.heights);
    EXPECT_EQ(second.buildings, first.buildings);
    EXPECT_EQ(second.bodies, first.bodies);
}

// Maps 02 to 06 build their levels from their own files: woods, grass and
// buildings, every building a body, and none of the steps missing a file.
TEST_F(GenerateLevelTest, EveryOtherMapBuildsItsLevel) {
    for (int map = 2; map <= 6; ++map) {
        const std::string folder = "gfx/maps/map0" + std::to_string(map) + "/";
        SCOPED_TRACE(folder);
        if (!koravel_test::FileExists(kRuntime + "/" + folder + "heightmap.png"))
            GTEST_SKIP() << "no generated " << folder << " in " << kRuntime;
        InFolder(kRuntime, [map] { GenerateLevel(map, NoLoadingFrame); });
        const World world = Snapshot();
        EXPECT_GT(world.trees, 1000);
        EXPECT_GT(world.grassCells, 1000);
        EXPECT_GT(MAXBUILDINGS, 50);
        EXPECT_EQ(world.bodies, MAXBUILDINGS + 2) << "the buildings, the terrain and the pilot";
        // The log gathers every build of this test: one more completed build per map.
        const std::vector<std::string> log = koravel_test::LogLines(user_);
        EXPECT_EQ(std::count(log.begin(), log.end(), "generate completed"), map - 1);
        EXPECT_EQ(std::find(log.begin(), log.end(), "no heightmap.png"), log.end());
        ExpectEveryMissionFireInTheWoods(map);
        // A fresh world for the next map, as between two tests.
        TearDown();
        SetUp();
    }
}

// The build counts each of its steps (several hundred: the tree walks alone
// give one per 501 trees) as an item of the loading screen, which draws on its
// clock: at items of 10 ms against its 1/30 s, the first item and then one in
// four, not a frame per step.
TEST_F(GenerateLevelTest, TheLoadingScreenDrawsBetweenTheStepsOnItsClock) {
    if (!koravel_test::FileExists(kRuntime + "/" + kMap + "heightmap.png"))
        GTEST_SKIP() << "no generated map 01 in " << kRuntime;
    g_build_steps = 0;
    InFolder(kRuntime, [] { GenerateLevel(1, CountBuildStep); });
    ASSERT_GT(g_build_steps, 100);

    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, 800, 0, 600, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    SetLoadingItemTimeForTesting(10000000);
    g_swaps = 0;
    Sys_SetSwapHookForTesting(CountSwap);
    InFolder(kRuntime, [] { GenerateLevel(1); });
    Sys_SetSwapHookForTesting(nullptr);
    SetLoadingItemTimeForTesting(0);
    // A few more items than steps: the flown vehicle's parts load as items of their own.
    EXPECT_GE(g_swaps, 1 + (g_build_steps - 1) / 4) << g_build_steps << " steps";
    EXPECT_LT(g_swaps, g_build_steps / 3) << g_build_steps << " steps";

    const std::vector<std::string> log = koravel_test::LogLines(user_);
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), "generate completed");
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GenerateLevelTest, WithoutAHeightPictureTheGroundIsFlatAt25) {
    koravel_test::TempDir folder;
    ASSERT_EQ(system(("mkdir -p " + folder.file("gfx/maps/map07")).c_str()), 0);
    InFolder(folder.path(), [] { GenerateLevel(7, NoLoadingFrame); });
    for (int j = 0; j < TERRAIN_CELLS; ++j)
        for (int k = 0; k < TERRAIN_CELLS; ++k) {
            ASSERT_FLOAT_EQ(pole[j][k].y, 25) << j << ", " << k;
            ASSERT_EQ(pole[j][k].maxgrass, 0) << j << ", " << k;
        }
    EXPECT_EQ(MAXTREES, 0);
    EXPECT_EQ(MAXBUILDINGS, 0);
    ASSERT_NE(g_physic_terrain, nullptr);
    const std::vector<std::string> log = koravel_test::LogLines(user_);
    EXPECT_NE(std::find(log.begin(), log.end(), "no heightmap.png"), log.end());
    EXPECT_EQ(log.back(), "generate completed");
}

// The resample of map 01's height picture in a window of the given size.
std::vector<unsigned char> ResampleInWindow(int width, int height) {
    std::vector<unsigned char> samples(HEIGHT_SAMPLE_BYTES, 0);
    koravel_test::ScopedGLWindow window(width, height);
    EXPECT_TRUE(window.ok());
    if (!window.ok() || !ZAV_InitTextureManager())
        return samples;
    ZAV_Enable(ZAV_MIPMAP);
    ZAV_SetFilter(GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR);
    InFolder(kRuntime, [&] {
        const unsigned int picture = ZAV_LoadTexture((kMap + "heightmap.png").c_str());
        EXPECT_NE(picture, 0u);
        EXPECT_TRUE(ResampleHeightPicture(picture, samples.data()));
    });
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], width) << "the window's viewport comes back";
    ZAV_FreeTextureManager();
    return samples;
}

TEST(HeightResample, ASmallWindowReadsTheSameTerrainAsALargeOne) {
    if (!koravel_test::FileExists(kRuntime + "/" + kMap + "heightmap.png"))
        GTEST_SKIP() << "no generated map 01 in " << kRuntime;
    const std::vector<unsigned char> small = ResampleInWindow(320, 240);
    const std::vector<unsigned char> large = ResampleInWindow(800, 600);
    EXPECT_EQ(small, large);
    // The picture's corners are sea and its middle land: nothing of the white clear colour is left.
    EXPECT_FALSE(std::all_of(small.begin(), small.end(), [](unsigned char v) { return v == 255; }));
    const size_t topRight = (size_t(HEIGHT_SAMPLES - 1) * HEIGHT_SAMPLES + HEIGHT_SAMPLES - 1) * 3;
    EXPECT_LT(small[topRight], 255);

    // Sample row k is the picture's row counted from its bottom: the nearest
    // texels agree closely that way up and not upside down.
    ZAV_surface* picture = ZAV_LoadImage((kRuntime + "/" + kMap + "heightmap.png").c_str());
    ASSERT_NE(picture, nullptr);
    double upright = 0, flipped = 0;
    int n = 0;
    for (int j = 5; j < HEIGHT_SAMPLES; j += 10)
        for (int k = 5; k < HEIGHT_SAMPLES; k += 10, ++n) {
            const int column = j * picture->w / HEIGHT_SAMPLES, fromBottom = k * picture->h / HEIGHT_SAMPLES;
            auto texel = [&](int row) {
                return double(picture->data[size_t(row) * picture->r + size_t(column) * picture->c]);
            };
            const double sample = small[(size_t(k) * HEIGHT_SAMPLES + size_t(j)) * 3];
            upright += std::fabs(sample - texel(picture->h - 1 - fromBottom));
            flipped += std::fabs(sample - texel(fromBottom));
        }
    ZAV_FreeSurface(picture);
    EXPECT_LT(upright / n, 2.0);
    EXPECT_GT(flipped, 3 * upright);
}

}  // namespace

// Map 01's world as a player sees it over the town: the generated heights
// with the buildings of the generated "bdgs.ini" flattening their ground, the
// generated models loaded through map 01's model list, water with foam,
// chimney smoke, clouds, rain and birds, all drawn with the laid-out programs
// and their binders into a scene target as the frame does.
//
// KORAVEL_WORLD_SCENE_PNG=<file> writes the picture there.
#include <GL/glew.h>
#include <GL/glu.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "core/zav.h"
#include "flight/physics.h"
#include "flight/wind.h"
#include "gl/zav_gl.h"
#include "gl_window.h"
#include "image/zav_image.h"
#include "image_files.h"
#include "in_folder.h"
#include "model/zav_ms3d_model.h"
#include "physics/zav_physic.h"
#include "scene_target.h"
#include "shell/camera.h"
#include "shell/clock.h"
#include "shell/daylight.h"
#include "shell/loading.h"
#include "shell/models.h"
#include "shell/settings.h"
#include "shell/shell.h"
#include "shell/textures.h"
#include "shell/time_scale.h"
#include "soft_physic_fixtures.h"
#include "solid_texture.h"
#include "test_support.h"
#include "texture_state.h"
#include "user_folder.h"
#include "world/buildings.h"
#include "world/particles.h"
#include "world/render_targets.h"
#include "world/sea_depth.h"
#include "world/shaders.h"
#include "world/sky.h"
#include "world/terrain.h"
#include "world/world.h"

namespace {

using koravel_test::InFolder;
using koravel_test::SolidTexture;

const int kWidth = 800, kHeight = 600;
const int kAtlas = 44, kClouds = 40, kRain = 41, kBirds = 73;
const std::string kRuntime = KORAVEL_RUNTIME_DIR;
const std::string kMap = "gfx/maps/map01/";

void NoLoadingFrame() {}

using Pixels = std::vector<uint8_t>;

Pixels ReadFrame() {
    Pixels rgba(static_cast<size_t>(kWidth) * kHeight * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return rgba;
}

// The frame as an RGB picture, top row first.
std::vector<unsigned char> TopFirstRgb(const Pixels& rgba) {
    std::vector<unsigned char> rgb(static_cast<size_t>(kWidth) * kHeight * 3);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            for (int c = 0; c < 3; ++c)
                rgb[(static_cast<size_t>(kHeight - 1 - y) * kWidth + x) * 3 + c] =
                    rgba[(static_cast<size_t>(y) * kWidth + x) * 4 + c];
    return rgb;
}

// Map 01's heights from its height picture: nearest texel, (grey * 0.25 - 1)
// * 25, the map's z running up from the picture's bottom row (the generator
// places the buildings of "bdgs.ini" on the ground it drew that way).
bool FillGridFromHeightPicture(const std::string& file) {
    ZAV_surface* image = ZAV_LoadImage(file.c_str());
    if (!image)
        return false;
    for (int i = 0; i < TERRAIN_GRID; ++i)
        for (int j = 0; j < TERRAIN_GRID; ++j) {
            float height = 0;
            if (i < TERRAIN_CELLS && j < TERRAIN_CELLS) {
                const int u = i * image->w / TERRAIN_CELLS, v = image->h - 1 - j * image->h / TERRAIN_CELLS;
                const unsigned char* p =
                    image->data + static_cast<size_t>(v) * image->r + static_cast<size_t>(u) * image->c;
                height = ((p[0] + p[1] + p[2]) / 3.0f * 0.25f - 1) * 25;
            }
            pole[i][j] = poletko{0, 25.0f * i, height, 25.0f * j, 10000, false, false, false, false};
            foam[i][j] = piana{25.0f * i, 0, 25.0f * j};
        }
    ZAV_FreeSurface(image);
    return true;
}

void ComputeNormals() {
    for (int i = 0; i < TERRAIN_CELLS - 2; ++i)
        for (int j = 0; j < TERRAIN_CELLS - 2; ++j)
            for (int k = 0; k < 2; ++k) {
                const int a = i + k, b = j + k;
                CalculateNormals(pole[a][b].x, pole[a][b].y, pole[a][b].z, pole[a + 1][b].x, pole[a + 1][b].y,
                                 pole[a + 1][b].z, pole[a + 1][b + 1].x, pole[a + 1][b + 1].y, pole[a + 1][b + 1].z,
                                 i, j, k);
            }
}

// The terrain textures the drawers bind; those the map has no picture for
// get a plain one.
std::vector<unsigned int*> TerrainTextureGlobals() {
    return {&grasstexture,   &terrainnormaltexture, &rocktexture,  &rocknormaltexture, &sandtexture,
            &roadmaptexture, &dirttexture,          &dirttexture,  &dirtnormaltexture, &detailtexture,
            &detailNtexture, &groundtexture,        &texturerefl,  &texturerefr,       &gt_heightmap,
            &gTexture[19],   &gTexture[20],         &gTexture[24], &gTexture[78],      &gTexture[104],
            &gTexture[131],  &gTexture[93],         &gTexture[136], &gTexture[129],    &gTexture[35],
            &reflections};
}

// What the scene shows; each layer can be left out to see what it adds.
enum Layer {
    kTerrain = 1,
    kWater = 2,
    kBuildingLayer = 4,
    kSmoke = 8,
    kCloudLayer = 16,
    kRainLayer = 32,
    kBirdLayer = 64,
    kAll = 127
};

class WorldSceneTest : public koravel_test::GLWindowTest {
protected:
    static void SetUpTestSuite() { OpenSuiteWindow(kWidth, kHeight); }

    void SetUp() override {
        GLWindowTest::SetUp();
        if (!koravel_test::FileExists(kRuntime + "/shader/terrain.frag"))
            GTEST_SKIP() << "no GLSL files laid out in " << kRuntime << "/shader";
        if (!koravel_test::FileExists(kRuntime + "/" + kMap + "bdgs.ini") ||
            !koravel_test::FileExists(kRuntime + "/" + kMap + "model.txt"))
            GTEST_SKIP() << "no generated map 01 in " << kRuntime << "/" << kMap;
        ready_ = true;
        scwidth = kWidth;
        scheight = kHeight;
        terrain_tex_scale = 1;
        ZAV_SetInverseAlpha(true);  // as the game's start-up: the pictures carry plain alpha
        InFolder(kRuntime, LoadShaders);
        ASSERT_EQ(g_shader_failed, 0);
        for (unsigned int* texture : TerrainTextureGlobals())
            saved_.push_back(*texture);
        GenTerrainData();
        GenFlaresData();
        GenCloudsData();
        GenBirdsData();
        colour_ = koravel_test::EmptyColourTexture(kWidth, kHeight);
        koravel_test::MakeSceneTarget(colour_, kWidth, kHeight);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        ASSERT_TRUE(ZAV_InitTextureManager());
        InFolder(kRuntime, [this] {
            LoadTextures();
            BuildWorld();
        });
    }

    void TearDown() override {
        if (ready_) {
            for (int i = 0; i < BUILDINGS_MAX; ++i) {
                delete g_physic_building[i].m_physic;
                g_physic_building[i] = ZAV_DynamicObject{};
            }
            MAXBUILDINGS = g_building_level_max = 0;
            for (int i = 0; i < MAXBUILDMODEL; ++i)
                b_model[i].Unload();
            m_dynamicsWorld = nullptr;
            ZAV_Ms3d_Free();
            koravel_test::FreeSceneTarget();
            glDeleteTextures(1, &colour_);
            for (GLuint t : plain_)
                glDeleteTextures(1, &t);
            ZAV_FreeTextureManager();
            const std::vector<unsigned int*> globals = TerrainTextureGlobals();
            for (size_t k = 0; k < saved_.size(); ++k)
                *globals[k] = saved_[k];
            for (int slot : {kAtlas, kClouds, kRain, kBirds})
                gTexture[slot] = 0;
            ResetFlares();
            KillTerrainData();
            KillFlaresData();
            KillCloudsData();
            KillBirdsData();
            RemoveShaders();
            ZAV_SetInverseAlpha(false);
        }
        GLWindowTest::TearDown();
    }

    GLuint Plain(uint8_t r, uint8_t g, uint8_t b) {
        plain_.push_back(SolidTexture(r, g, b));
        return plain_.back();
    }

    // The map's own pictures where it has them, the boot loader's water and sky pictures.
    void LoadTextures() {
        const GLuint grey = Plain(128, 128, 255);
        for (unsigned int* texture : TerrainTextureGlobals())
            *texture = grey;
        ZAV_Enable(ZAV_MIPMAP);
        ZAV_SetFilter(GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR);
        ZAV_SetWrap(GL_REPEAT);
        const std::pair<unsigned int*, std::string> files[] = {
            {&grasstexture, kMap + "terrain/grass.dds"},
            {&sandtexture, kMap + "terrain/sand.png"},
            {&rocktexture, kMap + "terrain/rock.dds"},
            {&dirttexture, kMap + "terrain/dirt.png"},
            {&groundtexture, kMap + "terrain/ground.png"},
            {&terrainnormaltexture, kMap + "heightmap_NRM_NRM.png"},
            {&gTexture[20], "gfx/water/normal01.png"},
            {&gTexture[19], "gfx/water/dudv.png"},
            {&gTexture[24], "gfx/water/normal02.png"},
            {&gTexture[78], "gfx/water/water2.png"},
            {&gTexture[kAtlas], "gfx/flares/flares.png"},
            {&gTexture[kClouds], "gfx/clouds.png"},
            {&gTexture[kRain], "gfx/rain.png"},
            {&gTexture[kBirds], "gfx/bird.png"},
            {&gTexture[35], "gfx/env.dds"},
            {&gTexture[93], "gfx/env4.dds"},
        };
        for (const auto& f : files) {
            *f.first = ZAV_LoadTexture(f.second.c_str());
            EXPECT_NE(*f.first, 0u) << f.second;
        }
        texturerefl = texturerefr = Plain(110, 150, 190);
        roadmaptexture = Plain(0, 0, 0);
        gTexture[104] = Plain(255, 255, 255);  // no cloud or cascade shadows
        gTexture[136] = Plain(0, 0, 0);        // dry walls
        gTexture[129] = Plain(128, 128, 128);
        reflections = gTexture[93];
    }

    // The camera over the town's centre, above the roofs, looking east over
    // the town and the low land behind it toward the harbour and the sea.
    static void PlaceCamera() {
        cam = camera{};
        cam.x = 7500;
        cam.y = 160;
        cam.z = 6420;
        cam.rotx = 95;
        cam.roty = 9;
    }

    void BuildWorld() {
        ASSERT_TRUE(FillGridFromHeightPicture(kMap + "heightmap.png"));
        // Map 01's models, the buildings among them, through the boot loader's
        // list, in vertex buffers as the game's start-up asks.
        ZAV_Ms3d_Init(true);
        ZAV_LoadList((kMap + "model.txt").c_str(), false);
        m_dynamicsWorld = &physics_.world;
        LoadLevelBuildings(1, NoLoadingFrame);  // flattens the ground around each building
        ASSERT_GT(MAXBUILDINGS, 100);
        ComputeNormals();
        PlaceCamera();
        UpdateVegTerrain2();
        UpdateTerrain();
        UpdateLowTerrain();
        UpdateFoam();
        UpdateSeaDepth();
        BuildWaterVBO();

        ZAV_Srand(2024);
        srand(2024);
        g_rt = 1;
        g_pause = false;
        wind = {300, 6};
        mnoznik = 0;
        atmtype = 0;

        skyboxchange = 0.6f;
        GenerateClouds();
        UpdateCloudsRange();
        UpdateClouds();

        // Light rain scattered over the map as the level build scatters it.
        raindensity = 0.1f;
        ScatterRain([] {});
        CountRain();
        UpdateRainRange();
        UpdateRain();

        // The flock, a few of it crossing above the town ahead.
        AddBirds();
        for (int i = 0; i < 12; ++i) {
            const float d = 60 + static_cast<float>(i * 12);
            bird[i] = birds{cam.x + d, cam.y + 15 + static_cast<float>(i % 4) * 6,
                            cam.z + static_cast<float>(i * 7 - 40), cam.x + 400, cam.z, static_cast<float>(i * 30), 0};
        }
        for (int i = 0; i < 3; ++i)
            UpdateBirds();

        // Chimney smoke builds up over a few seconds of frames.
        for (int frame = 0; frame < 200; ++frame) {
            UpdateFlares();
            if (frame % 4 == 0)
                UpdateBuildings();
            UpdateMathFlares();
        }
        UpdateBuildings();
        UpdateFlares();
        UpdateFlaresVBO();
        ASSERT_GT(fmaxvbo, 0) << "no chimney smokes";
        g_pause = true;  // the rain's scroll holds still between the renders
    }

    static void ApplyCamera() {
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        gluPerspective(g_perspective, static_cast<double>(kWidth) / kHeight, minpersp, maxpersp);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glRotatef(cam.roty, 1, 0, 0);
        glRotatef(cam.rotx, 0, 1, 0);
        glTranslatef(-cam.x, -cam.y, -cam.z);
        g_Frustum.UpdateFrustum();
    }

    // The main pass's order: opaque terrain and buildings, water and foam,
    // clouds, birds, particles, rain.
    static Pixels Render(int layers) {
        glBindFramebuffer(GL_FRAMEBUFFER, sFBO);
        glViewport(0, 0, kWidth, kHeight);
        glClearColor(0.55f, 0.68f, 0.85f, 1);
        glDepthMask(GL_TRUE);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_FRONT);
        glDisable(GL_BLEND);
        ApplyCamera();
        if (layers & kTerrain)
            DrawTerrain();
        if (layers & kBuildingLayer)
            DrawBuildings(1, false, 1, 1);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        if (layers & kWater) {
            DrawWater(1);
            glDepthMask(GL_FALSE);
            useFoam(watertimer);
            DrawFoam();
            glDepthMask(GL_TRUE);
        }
        if (layers & kCloudLayer)
            DrawClouds(0.5f);
        if (layers & kBirdLayer)
            RenderBirds();
        if (layers & kSmoke)
            DrawFlaresVBO();
        if (layers & kRainLayer)
            DrawRain();
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "layers " << layers;
        const Pixels frame = ReadFrame();
        glDisable(GL_BLEND);
        glDisable(GL_DEPTH_TEST);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return frame;
    }

    static int Differing(const Pixels& a, const Pixels& b) {
        int n = 0;
        for (size_t i = 0; i < a.size(); i += 4)
            n += std::abs(a[i] - b[i]) + std::abs(a[i + 1] - b[i + 1]) + std::abs(a[i + 2] - b[i + 2]) > 12 ? 1 : 0;
        return n;
    }

    bool ready_ = false;
    koravel_test::SoftPhysicWorld physics_;
    GLuint colour_ = 0;
    std::vector<unsigned int> saved_;
    std::vector<GLuint> plain_;
};

// Mean colour of a band of rows (fractions of the height from the top).
struct Rgb {
    float r, g, b;
};
Rgb MeanColour(const Pixels& frame, float top, float bottom) {
    double sum[3] = {0, 0, 0};
    int count = 0;
    for (int y = static_cast<int>((1 - bottom) * kHeight); y < static_cast<int>((1 - top) * kHeight); ++y)
        for (int x = 0; x < kWidth; x += 3, ++count)
            for (int c = 0; c < 3; ++c)
                sum[c] += frame[(static_cast<size_t>(y) * kWidth + x) * 4 + c];
    return {static_cast<float>(sum[0] / count), static_cast<float>(sum[1] / count),
            static_cast<float>(sum[2] / count)};
}

TEST_F(WorldSceneTest, IslandTownSeaAndSky) {
    const Pixels all = Render(kAll);
    if (const char* path = std::getenv("KORAVEL_WORLD_SCENE_PNG"))
        koravel_test::WriteBytes(path, koravel_test::PngPicture(kWidth, kHeight, 3, TopFirstRgb(all)));

    struct Case {
        Layer layer;
        const char* name;
        int min_pixels;
    } cases[] = {{kTerrain, "terrain", 20000},   {kWater, "water and foam", 2000}, {kBuildingLayer, "buildings", 5000},
                 {kSmoke, "chimney smoke", 300}, {kCloudLayer, "clouds", 2000},    {kRainLayer, "rain", 200},
                 {kBirdLayer, "birds", 50}};
    for (const Case& c : cases)
        EXPECT_GT(Differing(all, Render(kAll & ~c.layer)), c.min_pixels) << c.name;

    // The sky at the top is blue above red; the ground at the bottom is not.
    const Rgb sky = MeanColour(all, 0, 0.1f);
    EXPECT_GT(sky.b, sky.r + 20) << sky.r << " " << sky.g << " " << sky.b;
    EXPECT_GT(sky.b, 120);
    const Rgb ground = MeanColour(all, 0.9f, 1);
    EXPECT_LT(ground.b, ground.g + 10) << ground.r << " " << ground.g << " " << ground.b;
    EXPECT_LT(ground.b, 200);
}

}  // namespace

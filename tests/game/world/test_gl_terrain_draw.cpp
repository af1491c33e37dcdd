// The terrain, foam and water drawers on llvmpipe: the GL state they leave,
// flat land drawn without seams, and a picture of map 01's island.
#include <GL/glew.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "flight/wind.h"
#include "gl/zav_gl.h"
#include "gl_window.h"
#include "image/zav_image.h"
#include "image_files.h"
#include "in_folder.h"
#include "model/zav_ms3d_model.h"
#include "shell/camera.h"
#include "shell/clock.h"
#include "shell/daylight.h"
#include "shell/loading.h"
#include "shell/settings.h"
#include "shell/textures.h"
#include "shell/time_scale.h"
#include "screen_compare.h"
#include "solid_texture.h"
#include "test_support.h"
#include "world/render_targets.h"
#include "world/sea_depth.h"
#include "world/shader_rules.h"
#include "world/shaders.h"
#include "world/terrain.h"
#include "world/world.h"

namespace {

using koravel_test::InFolder;
using koravel_test::PixelsApart;
using koravel_test::SolidTexture;

const int kWidth = 800, kHeight = 600;

// The terrain textures the drawers bind, all pointed at one texture.
std::vector<unsigned int*> TerrainTextureGlobals() {
    return {&grasstexture,      &terrainnormaltexture, &rocktexture,    &rocknormaltexture, &sandtexture,
            &roadmaptexture,    &dirttexture,          &dirtnormaltexture, &detailtexture,  &detailNtexture,
            &groundtexture,     &texturerefl,          &texturerefr,    &gt_seadepth,       &gTexture[19],
            &gTexture[20],      &gTexture[24],         &gTexture[78],   &gTexture[104],     &gTexture[131]};
}

void FillGrid(const std::function<float(int, int)>& height) {
    for (int i = 0; i < TERRAIN_GRID; ++i)
        for (int j = 0; j < TERRAIN_GRID; ++j) {
            pole[i][j] = poletko{0, 25.0f * i, height(i, j), 25.0f * j, 10000, false, false, false, false};
            foam[i][j] = piana{25.0f * i, 0, 25.0f * j};
        }
    // The level build's normals: both triangles of every cell along its diagonal.
    for (int i = 0; i < TERRAIN_CELLS - 2; ++i)
        for (int j = 0; j < TERRAIN_CELLS - 2; ++j)
            for (int k = 0; k < 2; ++k) {
                const int a = i + k, b = j + k;
                CalculateNormals(pole[a][b].x, pole[a][b].y, pole[a][b].z, pole[a + 1][b].x, pole[a + 1][b].y,
                                 pole[a + 1][b].z, pole[a + 1][b + 1].x, pole[a + 1][b + 1].y, pole[a + 1][b + 1].z,
                                 i, j, k);
            }
}

void BuildMeshes() {
    UpdateTerrain();
    UpdateLowTerrain();
    UpdateFoam();
    BuildWaterVBO();
}

// A camera at `eye`, heading 0 (looking toward -z) and pitched down by `pitch` degrees.
void LookFrom(float x, float y, float z, float pitch, float far_plane) {
    glViewport(0, 0, kWidth, kHeight);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    const double near_plane = 1, half_height = near_plane * std::tan(30 * M_PI / 180);
    const double half_width = half_height * kWidth / kHeight;
    glFrustum(-half_width, half_width, -half_height, half_height, near_plane, far_plane);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glRotatef(pitch, 1, 0, 0);
    glTranslatef(-x, -y, -z);
    cam.x = x;
    cam.y = y;
    cam.z = z;
    cam.rotx = 0;
    cam.roty = pitch;
}

class TerrainDrawTest : public koravel_test::GLWindowTest {
protected:
    static void SetUpTestSuite() { OpenSuiteWindow(kWidth, kHeight); }

    void SetUp() override {
        GLWindowTest::SetUp();
        data_ = KORAVEL_RUNTIME_DIR;
        if (!koravel_test::FileExists(data_ + "/shader/terrain.frag"))
            GTEST_SKIP() << "no GLSL files laid out in " << data_ << "/shader";
        scwidth = kWidth;
        scheight = kHeight;
        terrain_tex_scale = 1;
        InFolder(data_, LoadShaders);
        ASSERT_EQ(g_shader_failed, 0);
        for (unsigned int* texture : TerrainTextureGlobals())
            saved_.push_back(*texture);
        GenTerrainData();
        lp[0] = 3000;
        lp[1] = 8000;
        lp[2] = 2000;
        lp[3] = 1;
    }
    void TearDown() override {
        KillTerrainData();
        RemoveShaders();
        const std::vector<unsigned int*> globals = TerrainTextureGlobals();
        for (size_t k = 0; k < saved_.size(); ++k)
            *globals[k] = saved_[k];
        for (GLuint t : textures_)
            glDeleteTextures(1, &t);
        glDisable(GL_BLEND);
        glDisable(GL_DEPTH_TEST);
    }

    void UseTexture(GLuint texture) {
        textures_.push_back(texture);
        for (unsigned int* global : TerrainTextureGlobals())
            *global = texture;
    }

    std::string data_;
    std::vector<unsigned int> saved_;
    std::vector<GLuint> textures_;
};

TEST_F(TerrainDrawTest, EveryDrawerLeavesProgramZeroUnitZeroAndTheSplitMatrices) {
    UseTexture(SolidTexture(120, 140, 90));
    FillGrid([](int i, int j) { return 20 * std::sin(i * 0.1f) * std::cos(j * 0.07f); });
    BuildMeshes();
    LookFrom(6250, 300, 6600, 30, 20000);

    // Units 4 and 5 hold shadow split matrices of the frame; no drawer may touch them.
    koravel_test::MarkTextureMatrices({4, 5});
    const auto split4 = koravel_test::TextureMatrix(4), split5 = koravel_test::TextureMatrix(5);

    struct Drawer {
        const char* name;
        std::function<void()> draw;
    } drawers[] = {
        {"DrawTerrain", [] { DrawTerrain(); }},
        {"DrawLowTerrain", [] {
             useTerrainLow(2, 2);
             DrawLowTerrain();
         }},
        {"DrawBlackTerrain", [] {
             useBlackter();
             DrawBlackTerrain();
         }},
        {"DrawFoam", [] {
             useFoam(watertimer);
             DrawFoam();
         }},
        {"DrawWater", [] { DrawWater(1); }},
    };
    while (glGetError() != GL_NO_ERROR) {
    }
    for (const Drawer& d : drawers) {
        glActiveTexture(GL_TEXTURE3);  // whatever the frame left active before
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        d.draw();
        GLint program = -1, active = 0;
        glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
        EXPECT_EQ(program, 0) << d.name;
        EXPECT_EQ(active, GL_TEXTURE0) << d.name;
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << d.name;
        EXPECT_EQ(koravel_test::TextureMatrix(4), split4) << d.name;
        EXPECT_EQ(koravel_test::TextureMatrix(5), split5) << d.name;
    }
    for (int unit : {4, 5}) {
        glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
        glMatrixMode(GL_TEXTURE);
        glLoadIdentity();
    }
    glMatrixMode(GL_MODELVIEW);
    glActiveTexture(GL_TEXTURE0);
}

TEST_F(TerrainDrawTest, WaterAdvancesItsClocksOnlyWhileRunning) {
    BuildWaterVBO();
    const float saved_fps = fps, saved_rt = g_rt;
    const bool saved_pause = g_pause;
    watertimer = watertimer2 = 0;
    fps = 60;
    g_rt = 2;
    g_pause = false;
    DrawWater(1);
    EXPECT_FLOAT_EQ(watertimer, 0.0005f);
    EXPECT_FLOAT_EQ(watertimer2, -0.0006f);
    g_pause = true;
    DrawWater(1);
    g_pause = false;
    fps = 2;
    DrawWater(1);
    EXPECT_FLOAT_EQ(watertimer, 0.0005f);
    fps = saved_fps;
    g_rt = saved_rt;
    g_pause = saved_pause;
}

TEST_F(TerrainDrawTest, FlatLandIsOneColourWithoutSeams) {
    UseTexture(SolidTexture(128, 128, 255));
    // Above the sea floor most pairs are skipped; the strip must still cover the land.
    FillGrid([](int, int) { return 10.0f; });
    BuildMeshes();
    ASSERT_LT(maxvbo, 2 * 496 * 496 / 5);
    LookFrom(6250, 410, 6250, 90, 5000);
    glClearColor(1, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    DrawTerrain();
    glDisable(GL_DEPTH_TEST);
    glClearColor(0, 0, 0, 0);

    std::vector<unsigned char> pixels(static_cast<size_t>(kWidth) * kHeight * 4);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    const unsigned char* centre = &pixels[(static_cast<size_t>(kHeight / 2) * kWidth + kWidth / 2) * 4];
    ASSERT_FALSE(centre[0] == 255 && centre[1] == 0 && centre[2] == 255) << "no terrain drawn";
    int off = 0, seams = 0;
    for (size_t p = 0; p < pixels.size(); p += 4) {
        const unsigned char* c = &pixels[p];
        if (c[0] == 255 && c[1] == 0 && c[2] == 255)
            ++seams;
        else if (std::abs(c[0] - centre[0]) > 3 || std::abs(c[1] - centre[1]) > 3 || std::abs(c[2] - centre[2]) > 3)
            ++off;
    }
    EXPECT_EQ(seams, 0);
    EXPECT_EQ(off, 0) << "centre " << int(centre[0]) << " " << int(centre[1]) << " " << int(centre[2]);
}

// A 64 x 64 RGBA texture of `texels`, filtered linearly, with mipmaps if asked.
GLuint Texture64(const std::vector<unsigned char>& texels, bool mipmapped) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mipmapped ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 64, 64, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    if (mipmapped)
        glGenerateMipmap(GL_TEXTURE_2D);
    return texture;
}

// Smooth waves, a different one in each channel: every picture the ground
// mixes shows, and neighbouring pixels stay close.
GLuint WavesTexture() {
    std::vector<unsigned char> texels(64 * 64 * 4);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            for (int k = 0; k < 4; ++k) {
                const double wave = std::sin((x * (k + 1) + y * (3 - k)) * 2 * M_PI / 64);
                texels[static_cast<size_t>(y * 64 + x) * 4 + static_cast<size_t>(k)] =
                    static_cast<unsigned char>(128 + 100 * wave);
            }
    return Texture64(texels, false);
}

std::vector<unsigned char> ReadFrame() {
    std::vector<unsigned char> pixels(static_cast<size_t>(kWidth) * kHeight * 4);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

// A camera at (6000, height, 6250) looking toward +x, pitched down by
// `pitch` degrees, over a black frame with the depth test on.
void LookAlongXFrom(float height, float pitch) {
    LookFrom(6000, height, 6250, pitch, 20000);
    glLoadIdentity();
    glRotatef(pitch, 1, 0, 0);
    glRotatef(90, 0, 1, 0);
    glTranslatef(-6000, -height, -6250);
    glClearColor(0, 0, 0, 1);
    glEnable(GL_DEPTH_TEST);
}

// The whole strip as the ground it is, from the arrays bound: each row's
// triangles, without those that join one row to the next across the map.
void DrawStripRows() {
    const TerrainMesh mesh = BuildTerrainMesh();
    std::vector<std::pair<int, int>> cells;  // each pair's grid row and column, from its first point
    for (size_t v = 0; v + 1 < static_cast<size_t>(mesh.vertices()); v += 2)
        cells.emplace_back(static_cast<int>(mesh.positions[v * 4] / 25), static_cast<int>(mesh.positions[v * 4 + 2] / 25));
    std::vector<GLint> firsts;
    std::vector<GLsizei> counts;
    for (const TerrainStripPiece& piece : CutTerrainStrip(mesh, cells, TERRAIN_GRID)) {
        firsts.push_back(piece.first);
        counts.push_back(piece.count);
    }
    glMultiDrawArrays(GL_TRIANGLE_STRIP, firsts.data(), counts.data(), static_cast<GLsizei>(firsts.size()));
}

// The whole strip with the ground's program built without `blocks`, its units
// holding `texture` but for those `own` names (unit and texture, as
// DrawTerrain binds them: 0 the normal map, 2 the sand, 4 the road map, 5 the
// dirt).
std::vector<unsigned char> WholeStripWithout(unsigned int blocks, GLuint texture,
                                             std::initializer_list<std::pair<int, GLuint>> own) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    for (int unit = 0; unit <= 13; ++unit) {
        glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
        GLuint bound = texture;
        for (const auto& [ownUnit, ownTexture] : own)
            if (ownUnit == unit)
                bound = ownTexture;
        glBindTexture(GL_TEXTURE_2D, bound);
    }
    glActiveTexture(GL_TEXTURE0);
    useTerrainPieces(g_shadow_power, blocks);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_vertex);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(4, GL_FLOAT, 0, nullptr);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_normal);
    glEnableClientState(GL_NORMAL_ARRAY);
    glNormalPointer(GL_FLOAT, 0, nullptr);
    DrawStripRows();
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glUseProgram(0);
    return ReadFrame();
}

// DrawTerrain draws its pieces with the ground's program built without the
// sand above the sand line and without the detail beyond its range: the
// picture is the whole program's. Land rising from the sea through the sand
// line, seen from low enough that the detail shows near and not far.
TEST_F(TerrainDrawTest, TheGroundInPiecesIsThePictureOfTheWholeProgram) {
    const GLuint waves = WavesTexture();
    UseTexture(waves);
    sandtexture = SolidTexture(230, 210, 150);
    textures_.push_back(sandtexture);
    // The pieces run along z, one grid line long in x: looking along x, the
    // detail's range and the sand line both cross the view.
    FillGrid([](int i, int j) { return 0.5f * (i - 240) + 2 * std::sin(j * 0.3f); });
    BuildMeshes();
    LookAlongXFrom(30, 12);

    const std::vector<unsigned char> whole = WholeStripWithout(0, waves, {{2, sandtexture}});
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    const float savedStrength = wind.strength;
    wind.strength = 10;
    float x = windsx, y = windsy;
    DrawTerrain();
    const std::vector<unsigned char> pieces = ReadFrame();
    // However many sets of pieces, the cloud shadows move on once a frame.
    DriftCloudShadows(x, y, wind.rotx, wind.strength, g_rt, g_pause);
    EXPECT_EQ(windsx, x);
    EXPECT_EQ(windsy, y);
    wind.strength = savedStrength;
    const std::vector<unsigned char> bare = WholeStripWithout(kWithoutSand | kWithoutDetail, waves, {{2, sandtexture}});
    glDisable(GL_DEPTH_TEST);
    glClearColor(0, 0, 0, 0);

    // Where two triangles of the strip meet at one depth, the one drawn first
    // keeps the pixel; the pieces come in another order, so a few pixels on
    // such edges (most near the horizon) take their neighbour's filtering. A
    // block left out where it shows would change thousands.
    EXPECT_LT(PixelsApart(pieces, whole, 4), kWidth * kHeight / 10000);
    EXPECT_LT(PixelsApart(pieces, whole, 1), kWidth * kHeight / 1000);
    // The scene needs both blocks: without them it is another picture.
    EXPECT_GT(PixelsApart(bare, whole, 8), kWidth * kHeight / 20);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// A mipmapped 64 x 64 picture whose texels `texel` gives (red, green, blue).
GLuint MipmappedTexture(const std::function<std::array<unsigned char, 3>(int x, int y)>& texel) {
    std::vector<unsigned char> texels(64 * 64 * 4);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const std::array<unsigned char, 3> c = texel(x, y);
            unsigned char* t = &texels[static_cast<size_t>(y * 64 + x) * 4];
            t[0] = c[0];
            t[1] = c[1];
            t[2] = c[2];
            t[3] = 255;
        }
    return Texture64(texels, true);
}

// DrawTerrain also leaves the rock out of pieces whose slopes, bent by the
// normal map, never reach it, and the roads' dirt out of pieces with no road
// under them at any level of the road map: the picture is still the whole
// program's. A road across the view (map columns 30 to 33 of 64), a cliff
// beyond it, a gently bent normal map.
TEST_F(TerrainDrawTest, TheGroundInPiecesKeepsItsRoadsAndRock) {
    const GLuint waves = WavesTexture();
    UseTexture(waves);
    const GLuint roads = MipmappedTexture([](int x, int) {
        return std::array<unsigned char, 3>{static_cast<unsigned char>(x >= 30 && x <= 33 ? 255 : 0), 0, 0};
    });
    const GLuint bends = MipmappedTexture([](int x, int y) {
        return std::array<unsigned char, 3>{static_cast<unsigned char>(128 + (x * 7 + y * 3) % 40 - 20),
                                            static_cast<unsigned char>(128 + (x * 5 + y * 11) % 40 - 20), 255};
    });
    dirttexture = SolidTexture(90, 60, 30);
    textures_.insert(textures_.end(), {roads, bends, dirttexture});
    roadmaptexture = roads;
    terrainnormaltexture = bends;
    const std::initializer_list<std::pair<int, GLuint>> own = {{0, bends}, {4, roads}, {5, dirttexture}};
    // Land rising gently along x to a cliff at lines 280 to 286 (30 a line).
    FillGrid([](int i, int j) {
        const float cliff = static_cast<float>(std::clamp(i, 280, 286) - 280) * 30;
        return 30 + 0.2f * (i - 240) + cliff + std::sin(j * 0.3f);
    });
    BuildMeshes();
    LookAlongXFrom(80, 8);

    const std::vector<unsigned char> whole = WholeStripWithout(0, waves, own);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    DrawTerrain();
    const std::vector<unsigned char> pieces = ReadFrame();
    const std::vector<unsigned char> noRock = WholeStripWithout(kWithoutRock, waves, own);
    const std::vector<unsigned char> noRoad = WholeStripWithout(kWithoutRoad, waves, own);
    glDisable(GL_DEPTH_TEST);
    glClearColor(0, 0, 0, 0);

    EXPECT_LT(PixelsApart(pieces, whole, 4), kWidth * kHeight / 10000);
    EXPECT_LT(PixelsApart(pieces, whole, 1), kWidth * kHeight / 1000);
    // The scene needs both blocks: without either it is another picture.
    EXPECT_GT(PixelsApart(noRock, whole, 8), kWidth * kHeight / 50);
    EXPECT_GT(PixelsApart(noRoad, whole, 8), kWidth * kHeight / 50);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Land at `height` seen from above, then the water and the shore foam as the
// frame draws them: the water under the depth test, the foam flat without it
// (with a white foam picture and noise, so any foam shows at full strength).
// Returns how many pixels the water and foam changed.
int PixelsChangedByWaterAndFoam(float height, GLuint white) {
    FillGrid([height](int, int) { return height; });
    BuildMeshes();
    LookFrom(6250, 410, 6250, 90, 5000);
    glClearColor(1, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    DrawTerrain();
    std::vector<unsigned char> land(static_cast<size_t>(kWidth) * kHeight * 4);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, land.data());

    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    DrawWater(1);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    for (int unit : {1, 0}) {
        glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
        glBindTexture(GL_TEXTURE_2D, white);
    }
    useFoam(watertimer);
    DrawFoam();
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glClearColor(0, 0, 0, 0);

    std::vector<unsigned char> after(land.size());
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, after.data());
    int changed = 0;
    for (size_t p = 0; p < land.size(); p += 4)
        if (std::abs(land[p] - after[p]) + std::abs(land[p + 1] - after[p + 1]) + std::abs(land[p + 2] - after[p + 2]) > 6)
            ++changed;
    return changed;
}

// The window's depth, one float a pixel.
std::vector<float> ReadDepth() {
    std::vector<float> depth(static_cast<size_t>(kWidth) * kHeight);
    glReadPixels(0, 0, kWidth, kHeight, GL_DEPTH_COMPONENT, GL_FLOAT, depth.data());
    return depth;
}

// The whole strip's depth with the land depth's program built without `blocks`.
std::vector<float> WholeStripDepthWithout(unsigned int blocks) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    useTerrainDepth(blocks);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_vertex);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(4, GL_FLOAT, 0, nullptr);
    DrawStripRows();
    glDisableClientState(GL_VERTEX_ARRAY);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glUseProgram(0);
    return ReadDepth();
}

// DrawTerrainDepth leaves out the pieces wholly under the sea and cuts only
// those that cross its plane: the depth it lays is the whole strip's cut at
// the plane, to the bit (the nearest depth does not depend on the order).
// Land falling into the sea ahead, seen from above the water line.
TEST_F(TerrainDrawTest, TheLandDepthInPiecesIsTheWholeStripCutAtTheSea) {
    FillGrid([](int i, int j) { return 0.5f * (250 - i) + 2 * std::sin(j * 0.3f); });
    BuildMeshes();
    LookAlongXFrom(30, 12);
    const std::vector<float> cut = WholeStripDepthWithout(0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    DrawTerrainDepth();
    const std::vector<float> pieces = ReadDepth();
    const std::vector<float> uncut = WholeStripDepthWithout(kWithoutSeaCut);
    glDisable(GL_DEPTH_TEST);

    const auto pixelsApart = [](const std::vector<float>& a, const std::vector<float>& b) {
        int apart = 0;
        for (size_t k = 0; k < a.size(); ++k)
            apart += a[k] != b[k];
        return apart;
    };
    EXPECT_EQ(pixelsApart(pieces, cut), 0);
    // The view holds land under the sea: without the cut it is another depth.
    EXPECT_GT(pixelsApart(uncut, cut), kWidth * kHeight / 20);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// The foam mesh follows the whole land; only its band at the water line may
// show. Land at 21 keeps its own colour everywhere, water and foam drawn over it.
TEST_F(TerrainDrawTest, WaterAndFoamLeaveLandAboveTheShoreUntouched) {
    UseTexture(SolidTexture(128, 128, 255));
    const GLuint white = SolidTexture(255, 255, 255);
    textures_.push_back(white);
    EXPECT_EQ(PixelsChangedByWaterAndFoam(21, white), 0);
    // Ground at the water line is the shore: the foam covers it.
    EXPECT_GT(PixelsChangedByWaterAndFoam(0, white), kWidth * kHeight / 2);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Map 01's heights as the level build makes them from its height picture
// (nearest texel, (grey * 0.25 - 1) * 25), drawn with its own textures.
// The ground's program finds a road at world z on the road texture's row
// z / 12500 of its height; "roadmap.png", the picture the level build reads,
// holds z = 0 on its bottom row. The texture drawn, "roadmap.dds" loaded as
// the game loads it, must put each road where the picture has it, or the
// roads lie mirrored about the map's middle (the airfield's runway, east to
// west across it, 500 units off in the woods).
TEST_F(TerrainDrawTest, TheDrawnRoadMapPutsEachRoadWhereThePictureHasIt) {
    const std::string map = data_ + "/gfx/maps/map06/";
    ZAV_surface* picture = ZAV_LoadImage((map + "roadmap.png").c_str());
    if (!picture)
        GTEST_SKIP() << "no generated map 06 in " << map;
    ASSERT_TRUE(ZAV_InitTextureManager());
    unsigned int drawn = 0;
    InFolder(data_, [&] { drawn = ZAV_LoadTexture((map + "roadmap.dds").c_str()); });
    textures_.push_back(drawn);
    const MipChain levels = ReadMipChain(drawn);
    ASSERT_FALSE(levels.empty());
    const MipLevel& d = levels[0];
    ASSERT_GE(picture->w, d.width);
    const int k = picture->w / d.width;
    // A narrow road thins out in the smaller texture, but the program still shows it.
    const auto drawnRoad = [&](int x, int y) { return d.rgba[(static_cast<size_t>(y) * d.width + x) * 4] > 20; };
    // Texel (x, y) of the texture against the picture's texel in its middle, counted from the bottom row.
    const auto pictureRoad = [&](int x, int y) {
        const int px = x * k + k / 2, py = picture->h - 1 - (y * k + k / 2);
        return picture->data[static_cast<size_t>(py) * picture->r + static_cast<size_t>(px) * picture->c] > 160;
    };
    int roads = 0, apart = 0;
    for (int x = 0; x < d.width; x += d.width / 32)
        for (int y = 0; y < d.height; ++y)
            if (pictureRoad(x, y)) {
                ++roads;
                apart += !drawnRoad(x, y);
            }
    ZAV_FreeSurface(picture);
    ASSERT_GT(roads, 0);
    EXPECT_LT(apart, roads / 5) << roads << " road texels";
}

TEST_F(TerrainDrawTest, Map01IslandPicture) {
    const std::string map = data_ + "/gfx/maps/map01/";
    ZAV_surface* image = ZAV_LoadImage((map + "heightmap.png").c_str());
    if (!image)
        GTEST_SKIP() << "no generated map 01 in " << map;
    FillGrid([&](int i, int j) {
        const int u = std::min(i, TERRAIN_CELLS - 1) * image->w / TERRAIN_CELLS;
        const int v = std::min(j, TERRAIN_CELLS - 1) * image->h / TERRAIN_CELLS;
        const unsigned char* p = image->data + static_cast<size_t>(v) * image->r + static_cast<size_t>(u) * image->c;
        const float grey = (p[0] + p[1] + p[2]) / 3.0f;
        return (grey * 0.25f - 1) * 25;
    });
    ZAV_FreeSurface(image);
    for (int i = TERRAIN_CELLS; i < TERRAIN_GRID; ++i)
        for (int j = 0; j < TERRAIN_GRID; ++j)
            pole[i][j].y = pole[j][i].y = 0;
    BuildMeshes();

    UseTexture(SolidTexture(128, 128, 255));
    ASSERT_TRUE(ZAV_InitTextureManager());
    InFolder(data_, [&] {
        grasstexture = ZAV_LoadTexture((map + "terrain/grass.dds").c_str());
        sandtexture = ZAV_LoadTexture((map + "terrain/sand.png").c_str());
        rocktexture = ZAV_LoadTexture((map + "terrain/rock.dds").c_str());
        dirttexture = ZAV_LoadTexture((map + "terrain/dirt.png").c_str());
        groundtexture = ZAV_LoadTexture((map + "terrain/ground.png").c_str());
        terrainnormaltexture = ZAV_LoadTexture((map + "heightmap_NRM_NRM.png").c_str());
        gTexture[20] = ZAV_LoadTexture("gfx/water/normal01.png");
        gTexture[19] = ZAV_LoadTexture("gfx/water/dudv.png");
        gTexture[24] = ZAV_LoadTexture("gfx/water/normal02.png");
        gTexture[78] = ZAV_LoadTexture("gfx/water/water2.png");
    });
    texturerefl = texturerefr = SolidTexture(110, 150, 190);
    roadmaptexture = SolidTexture(0, 0, 0);
    gTexture[104] = SolidTexture(255, 255, 255);  // no cloud shadows
    for (unsigned int t : {texturerefl, roadmaptexture, gTexture[104]})
        textures_.push_back(t);
    for (unsigned int t : {grasstexture, sandtexture, rocktexture, dirttexture, groundtexture, terrainnormaltexture,
                           gTexture[19], gTexture[20], gTexture[24], gTexture[78]})
        EXPECT_NE(t, 0u);

    LookFrom(6250, 2200, 15500, 22, 60000);  // from the sea south of the island
    glClearColor(0.55f, 0.7f, 0.9f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    DrawTerrain();
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    DrawWater(1);
    glDepthMask(GL_FALSE);
    useFoam(watertimer);
    DrawFoam();
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glClearColor(0, 0, 0, 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    ZAV_FreeTextureManager();

    std::vector<unsigned char> rgb(static_cast<size_t>(kWidth) * kHeight * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    std::vector<unsigned char> top_first(rgb.size());
    const size_t row = static_cast<size_t>(kWidth) * 3;
    for (int y = 0; y < kHeight; ++y)
        std::copy_n(&rgb[static_cast<size_t>(kHeight - 1 - y) * row], row, &top_first[static_cast<size_t>(y) * row]);
    const char* out = getenv("KORAVEL_TERRAIN_PICTURE");
    koravel_test::WriteBytes(out ? out : "map01_terrain.png",
                             koravel_test::PngPicture(kWidth, kHeight, 3, top_first));

    // The island stands out of the sea: the picture holds more than the sky and one colour.
    int differing = 0;
    for (size_t p = 0; p + 3 < rgb.size(); p += 3 * 97)
        if (std::abs(rgb[p] - rgb[0]) + std::abs(rgb[p + 1] - rgb[1]) + std::abs(rgb[p + 2] - rgb[2]) > 30)
            ++differing;
    EXPECT_GT(differing, 100);
}

}  // namespace

// The particle, cloud, rain and bird drawers on a real context at 800 x 600,
// with the laid-out programs: what GL state each leaves behind, a flare's quad
// at its projected pixel and its soft edge against the scene depth, and a
// small scene with every layer.
//
// The scene depth is sampled while it is still attached to the bound
// framebuffer (depth writes off), as the frame does; the soft-edge cases below
// are the probe that this reads correctly on the driver in use.
//
// KORAVEL_SKY_SCENE_PNG=<file> writes the scene's picture there.
#include <GL/glew.h>
#include <GL/glu.h>
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "core/zav.h"
#include "flight/wind.h"
#include "gl/zav_gl.h"
#include "clip_quad.h"
#include "gl_window.h"
#include "image_files.h"
#include "in_folder.h"
#include "model/zav_ms3d_model.h"
#include "scene_target.h"
#include "shell/camera.h"
#include "shell/clock.h"
#include "shell/daylight.h"
#include "shell/settings.h"
#include "shell/textures.h"
#include "shell/time_scale.h"
#include "solid_texture.h"
#include "test_support.h"
#include "texture_state.h"
#include "world/particles.h"
#include "world/render_targets.h"
#include "world/shader_registry.h"
#include "world/shader_rules.h"
#include "world/shaders.h"
#include "world/sky.h"
#include "world/world.h"

namespace {

using koravel_test::InFolder;
using koravel_test::SolidTexture;

const int kWidth = 800, kHeight = 600;
const int kAtlas = 44, kClouds = 40, kRain = 41, kBirds = 73, kSnow = 79;

bool HasShaderFiles(const std::string& folder) {
    return koravel_test::FileExists(folder + "/shader/flares.frag");
}

using Pixels = std::vector<uint8_t>;

Pixels ReadFrame() {
    Pixels rgba(static_cast<size_t>(kWidth) * kHeight * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return rgba;
}

const uint8_t* At(const Pixels& p, int x, int y) { return &p[(static_cast<size_t>(y) * kWidth + x) * 4]; }

// Writes the frame (rows bottom-up as GL reads them) as an RGB PNG.
bool WritePng(const std::string& path, const Pixels& rgba) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, kWidth, kHeight, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<uint8_t> row(static_cast<size_t>(kWidth) * 3);
    for (int y = kHeight - 1; y >= 0; --y) {
        for (int x = 0; x < kWidth; ++x)
            for (int c = 0; c < 3; ++c)
                row[static_cast<size_t>(x) * 3 + c] = At(rgba, x, y)[c];
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(file) == 0;
}

// The game's projection and the camera as the frame places it.
void ApplyCamera() {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(g_perspective, static_cast<double>(kWidth) / kHeight, minpersp, maxpersp);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glRotatef(cam.roty, 1, 0, 0);
    glRotatef(cam.rotx, 0, 1, 0);
    glTranslatef(-cam.x, -cam.y, -cam.z);
}

std::array<float, 2> Project(float x, float y, float z) {
    const std::array<double, 3> at = koravel_test::ProjectOnWindow(x, y, z);
    return {static_cast<float>(at[0]), static_cast<float>(at[1])};
}

// A flat wall across the view at depth z (the camera looks along -z), drawn
// with depth writes as the opaque scene is.
void DrawWall(float z, float grey) {
    glUseProgram(0);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_CULL_FACE);
    glColor3f(grey, grey, grey);
    glBegin(GL_QUADS);
    glVertex3f(-1000, -1000, z);
    glVertex3f(1000, -1000, z);
    glVertex3f(1000, 1000, z);
    glVertex3f(-1000, 1000, z);
    glEnd();
    glColor3f(1, 1, 1);
    glEnable(GL_CULL_FACE);
}

class SkyDrawTest : public koravel_test::GLWindowTest {
protected:
    static void SetUpTestSuite() { OpenSuiteWindow(kWidth, kHeight); }

    void SetUp() override {
        GLWindowTest::SetUp();
        data_ = KORAVEL_RUNTIME_DIR;
        if (!HasShaderFiles(data_))
            GTEST_SKIP() << "no GLSL files laid out in " << data_ << "/shader";
        scwidth = kWidth;
        scheight = kHeight;
        terrain_tex_scale = 1;
        InFolder(data_, LoadShaders);
        ASSERT_EQ(g_shader_failed, 0);
        GenFlaresData();
        GenCloudsData();
        GenBirdsData();
        colour_ = koravel_test::EmptyColourTexture(kWidth, kHeight);
        koravel_test::MakeSceneTarget(colour_, kWidth, kHeight);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        ResetWorld();
        for (int slot : {kAtlas, kClouds, kRain, kBirds, kSnow})
            gTexture[slot] = SolidTexture(255, 255, 255, 255);
        glViewport(0, 0, kWidth, kHeight);
    }

    void TearDown() override {
        if (!HasShaderFiles(data_))
            return;
        for (int slot : {kAtlas, kClouds, kRain, kBirds, kSnow}) {
            glDeleteTextures(1, &gTexture[slot]);
            gTexture[slot] = 0;
        }
        koravel_test::FreeSceneTarget();
        glDeleteTextures(1, &colour_);
        KillFlaresData();
        KillCloudsData();
        KillBirdsData();
        RemoveShaders();
        ResetWorld();
    }

    static void ResetWorld() {
        ResetFlares();
        fmaxvbo = 0;
        cmaxvbo = 0;
        rainmaxvbo = 0;
        tv = tc = -1;
        cloudsrange = 0;
        raindensity = 0;
        skyboxchange = 0;
        atmtype = 0;
        mnoznik = 0;
        g_rt = 1;
        g_pause = false;
        wind = {0, 0};
        cam = camera{};
        for (chmura& c : cloud)
            c = chmura{};
        for (deszcz& r : rain)
            r = deszcz{-50000, -50000, false};
    }

    static void BeginFrame(float r, float g, float b) {
        glBindFramebuffer(GL_FRAMEBUFFER, sFBO);
        glViewport(0, 0, kWidth, kHeight);
        glClearColor(r, g, b, 1);
        glDepthMask(GL_TRUE);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        // The game's default: front faces culled (its quads wind clockwise).
        glEnable(GL_CULL_FACE);
        glCullFace(GL_FRONT);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glEnable(GL_BLEND);
        ApplyCamera();
    }

    // One flare standing still at the point, rolled 0, its alpha 0.9.
    static void OneFlare(float x, float y, float z, float size) {
        AddFlare(6, x, y, z, size, 45, 0, 0, 0, 0, 0);
        UpdateFlares();
        UpdateMathFlares();
        flara[0].rot = 0;
        UpdateFlares();
        UpdateFlaresVBO();
    }

    std::string data_;
    GLuint colour_ = 0;
};

// ---- state left behind ---------------------------------------------------------------------

// The sky's program as built for the cover and darkness given, over the whole
// window, and the colour it gives there. `blocks` forces a build; by default
// the one useSky picks.
std::array<uint8_t, 3> SkyColour(float sbc, float con, int blocks = -1) {
    glBindFramebuffer(GL_FRAMEBUFFER, sFBO);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    for (GLenum matrix : {GL_PROJECTION, GL_MODELVIEW}) {
        glMatrixMode(matrix);
        glLoadIdentity();
    }
    if (blocks < 0) {
        useSky(sbc, con);
    } else {
        UseWithout(&fx_sky, static_cast<unsigned int>(blocks));
        glUniform1f(g_shader_sky_sbc, sbc);
        glUniform1f(g_shader_sky_con, con);
    }
    glColor4f(1, 1, 1, 1);
    koravel_test::ClipSpaceQuad();
    glUseProgram(0);
    const Pixels frame = ReadFrame();
    const uint8_t* p = At(frame, kWidth / 2, kHeight / 2);
    return {p[0], p[1], p[2]};
}

// Where a panorama would blend in at no weight the sky's program is built
// without it: that build draws what the whole program draws. Each panorama
// has a colour of its own, so a panorama of any weight left out would show.
TEST_F(SkyDrawTest, TheSkyWithoutItsUnseenPanoramasDrawsTheWholeProgramsPicture) {
    const GLuint panoramas[4] = {SolidTexture(200, 40, 40), SolidTexture(40, 200, 40), SolidTexture(40, 40, 200),
                                 SolidTexture(220, 160, 30)};
    for (int unit = 0; unit < 4; ++unit) {
        glActiveTexture(GL_TEXTURE0 + unit);
        glBindTexture(GL_TEXTURE_2D, panoramas[unit]);
    }
    glActiveTexture(GL_TEXTURE0);
    const struct {
        const char* name;
        float sbc, con;
    } skies[] = {{"clear noon", 0, 0.1f}, {"clear evening", 0, 0.1435f}, {"cloudy noon", 0.7f, 0.1f},
                 {"overcast evening", 1, 0.4f}, {"clear night", 0, 0.9f}};
    for (const auto& sky : skies) {
        SCOPED_TRACE(sky.name);
        ASSERT_NE(SkyBlocksUnseen(sky.sbc, sky.con), 0u) << "each of these skies has a panorama to leave out";
        EXPECT_EQ(SkyColour(sky.sbc, sky.con), SkyColour(sky.sbc, sky.con, 0));
    }
    // A panorama of some weight left out does show.
    EXPECT_NE(SkyColour(0.3f, 0.4f, kWithoutCloudySky), SkyColour(0.3f, 0.4f, 0));
    EXPECT_NE(SkyColour(0.3f, 0.4f, kWithoutSunset), SkyColour(0.3f, 0.4f, 0));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    for (int unit = 3; unit >= 0; --unit) {
        glActiveTexture(GL_TEXTURE0 + unit);
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    glDeleteTextures(4, panoramas);
}

TEST_F(SkyDrawTest, EveryDrawerLeavesTheStateItFound) {
    BeginFrame(0, 0, 0);
    OneFlare(0, 5, -40, 2);
    cloudsrange = 180;
    cloud[0] = chmura{0, 3000, -20000, 1500, true, 0, 0.25f, 0, 0};
    UpdateClouds();
    raindensity = 0.01f;
    for (int i = 0; i < RainLiveSheets(); ++i)
        rain[i] = deszcz{static_cast<float>(i % 20) * 30 - 300, -static_cast<float>(i / 20) * 30, false};
    UpdateRainRange();
    UpdateRain();
    AddBirds();
    UpdateBirds();
    ASSERT_GT(fmaxvbo, 0);
    ASSERT_GT(cmaxvbo, 0);
    ASSERT_GT(rainmaxvbo, 0);
    ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    struct Drawer {
        const char* name;
        std::function<void()> draw;
    } drawers[] = {
        {"DrawFlaresVBO", DrawFlaresVBO},
        {"DrawFlare", [] { DrawFlare(0, 5, -30, 1, 30); }},
        {"DrawFlareWH", [] { DrawFlareWH(0, 5, -30, 1, 30, 2, 0.5f); }},
        {"DrawClouds", [] { DrawClouds(0.5f); }},
        {"DrawRain", DrawRain},
        {"DrawRain (snow)", [] {
             atmtype = 1;
             DrawRain();
             atmtype = 0;
         }},
        {"RenderBirds", RenderBirds},
    };
    for (const Drawer& d : drawers) {
        // Units 4 and 5's matrices stand for shadow splits 2 and 3.
        for (int unit : {4, 5}) {
            glActiveTexture(GL_TEXTURE0 + unit);
            glMatrixMode(GL_TEXTURE);
            glLoadIdentity();
            glTranslatef(0.5f * unit, 0.25f, 0.125f);
            glScalef(0.5f, 0.5f, 0.5f);
        }
        glMatrixMode(GL_MODELVIEW);
        glActiveTexture(GL_TEXTURE3);
        const auto unit4 = koravel_test::TextureMatrix(4);
        const auto unit5 = koravel_test::TextureMatrix(5);
        glActiveTexture(GL_TEXTURE3);

        d.draw();

        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << d.name;
        GLint program = -1, active = 0, mode = 0, depthWrites = 0;
        glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
        glGetIntegerv(GL_MATRIX_MODE, &mode);
        glGetIntegerv(GL_DEPTH_WRITEMASK, &depthWrites);
        EXPECT_EQ(program, 0) << d.name;
        EXPECT_EQ(mode, GL_MODELVIEW) << d.name;
        EXPECT_EQ(depthWrites, GL_TRUE) << d.name;
        const bool keepsUnit = d.name == std::string("DrawFlare") || d.name == std::string("DrawFlareWH");
        EXPECT_EQ(active, keepsUnit ? GL_TEXTURE3 : GL_TEXTURE0) << d.name;
        EXPECT_EQ(koravel_test::TextureMatrix(4), unit4) << d.name;
        EXPECT_EQ(koravel_test::TextureMatrix(5), unit5) << d.name;
    }
    glActiveTexture(GL_TEXTURE0);
}

TEST_F(SkyDrawTest, NothingBuiltDrawsNothing) {
    BeginFrame(0, 0, 0);
    UpdateFlares();
    UpdateFlaresVBO();
    UpdateClouds();
    UpdateRain();
    EXPECT_EQ(fmaxvbo, 0);
    EXPECT_EQ(cmaxvbo, 0);
    EXPECT_EQ(rainmaxvbo, 0);
    DrawFlaresVBO();
    DrawClouds(1);
    DrawRain();
    RenderBirds();  // no update has run yet
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    const Pixels frame = ReadFrame();
    for (size_t i = 0; i < frame.size(); i += 4)
        ASSERT_EQ(frame[i] + frame[i + 1] + frame[i + 2], 0) << "pixel " << i / 4;
}

// ---- one flare -----------------------------------------------------------------------------

bool Lit(const uint8_t* p) { return p[0] > 20 || p[1] > 20 || p[2] > 20; }

TEST_F(SkyDrawTest, AFlareIsOneQuadAtItsProjectedPixel) {
    const float x = 6, y = 9, z = -40, size = 2;
    BeginFrame(0, 0, 0);
    OneFlare(x, y, z, size);
    DrawFlaresVBO();
    const auto centre = Project(x, y, z);
    const Pixels frame = ReadFrame();

    // The quad faces the camera: a square of 2 size across at 40 units.
    const float focal = (kHeight / 2.0f) / std::tan(g_perspective * 0.5f * 0.017453292f);
    const float half = size * focal / -z;
    int lit = 0, minx = kWidth, maxx = -1, miny = kHeight, maxy = -1;
    for (int py = 0; py < kHeight; ++py)
        for (int px = 0; px < kWidth; ++px)
            if (Lit(At(frame, px, py))) {
                ++lit;
                minx = std::min(minx, px);
                maxx = std::max(maxx, px);
                miny = std::min(miny, py);
                maxy = std::max(maxy, py);
            }
    EXPECT_NEAR(0.5f * (minx + maxx + 1), centre[0], 1.5f);
    EXPECT_NEAR(0.5f * (miny + maxy + 1), centre[1], 1.5f);
    EXPECT_NEAR(maxx - minx + 1, 2 * half, 2.5f);
    EXPECT_NEAR(maxy - miny + 1, 2 * half, 2.5f);
    // One filled square, nothing else.
    EXPECT_NEAR(lit, (maxx - minx + 1) * (maxy - miny + 1), 0.02f * lit);
}

TEST_F(SkyDrawTest, AFlareFadesAgainstANearerWall) {
    const float flareZ = -40;
    const float wallGrey = 0.1f;
    // The flare's centre pixel with a wall at depth z behind or in front of it.
    auto centreWithWall = [&](float wallZ) {
        BeginFrame(0, 0, 0);
        DrawWall(wallZ, wallGrey);
        OneFlare(0, 2, flareZ, 2);
        DrawFlaresVBO();
        const auto centre = Project(0, 2, flareZ);
        const Pixels frame = ReadFrame();
        ResetFlares();
        return static_cast<float>(At(frame, static_cast<int>(centre[0]), static_cast<int>(centre[1]))[0]);
    };
    const float wall = centreWithWall(flareZ + 10);  // hidden in front of the wall
    const float clear = centreWithWall(-4000);
    const float close = centreWithWall(flareZ - 1);
    const float apart = centreWithWall(flareZ - 6);
    ASSERT_GT(clear - wall, 30) << "the flare should stand out well from the wall";
    EXPECT_NEAR(wall, wallGrey * 255, 1.5f);
    // Shown share of the flare: little just in front of the wall, more further off.
    const float closeShare = (close - wall) / (clear - wall);
    const float apartShare = (apart - wall) / (clear - wall);
    EXPECT_LT(closeShare, 0.3f);
    EXPECT_GT(apartShare, closeShare + 0.15f);
    EXPECT_LT(apartShare, 0.9f);
}

// ---- clouds and birds ----------------------------------------------------------------------

// Under the game's culling (front faces) a cloud shows whole wherever it
// stands around the camera: a quad 2 size wide and size high facing the view.
TEST_F(SkyDrawTest, CloudsFaceTheCameraAtEveryHeading) {
    cloudsrange = 180;
    const float size = 400;
    const float focal = (kHeight / 2.0f) / std::tan(g_perspective * 0.5f * 0.017453292f);
    for (float heading : {0.0f, 70.0f, 200.0f}) {
        cam.rotx = heading;
        cam.roty = -10;
        const float a = heading * 0.017453292f;
        cloud[0] = chmura{3000 * std::sin(a), 600, -3000 * std::cos(a), size, true, 0, 0.25f, 0, 0};
        UpdateClouds();
        BeginFrame(0, 0, 0);
        DrawClouds(1);
        const auto centre = Project(cloud[0].x, cloud[0].y, cloud[0].z);
        const Pixels frame = ReadFrame();
        EXPECT_TRUE(Lit(At(frame, static_cast<int>(centre[0]), static_cast<int>(centre[1])))) << heading;
        int lit = 0;
        for (size_t i = 0; i < frame.size(); i += 4)
            lit += Lit(&frame[i]) ? 1 : 0;
        const float across = 2 * size * focal / std::hypot(3000.0f, 600.0f);
        EXPECT_NEAR(lit, across * across / 2, 0.05f * lit) << heading;
    }
}

// ---- a small scene -------------------------------------------------------------------------

// What the scene shows; each layer can be left out to see what it adds.
enum Layer { kGround = 1, kCloudLayer = 2, kBirdLayer = 4, kFlareLayer = 8, kRainLayer = 16, kAll = 31 };

class SkySceneTest : public SkyDrawTest {
protected:
    void SetUp() override {
        SkyDrawTest::SetUp();
        if (IsSkipped())
            return;
        // The real pictures of the data, loaded as the boot loader loads them.
        koravel_test::ScopedTextureState state;
        koravel_test::ScopedInverseAlpha stored(true);  // as the game reads its pictures
        ASSERT_TRUE(ZAV_InitTextureManager());
        ZAV_Enable(ZAV_MIPMAP);
        ZAV_SetFilter(GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR);
        const std::pair<int, const char*> files[] = {{kAtlas, "gfx/flares/flares.png"},
                                                     {kClouds, "gfx/clouds.png"},
                                                     {kRain, "gfx/rain.png"},
                                                     {kBirds, "gfx/bird.png"}};
        InFolder(data_, [&] {
            for (const auto& f : files) {
                glDeleteTextures(1, &gTexture[f.first]);
                gTexture[f.first] = ZAV_LoadTexture(f.second);
                EXPECT_NE(gTexture[f.first], 0u) << f.second;
            }
        });
        BuildWorld();
    }
    void TearDown() override {
        if (!IsSkipped())
            for (int slot : {kAtlas, kClouds, kRain, kBirds}) {
                ZAV_RemoveTexture(gTexture[slot]);
                gTexture[slot] = SolidTexture(0, 0, 0, 0);
            }
        ZAV_FreeTextureManager();
        SkyDrawTest::TearDown();
    }

    // A camera low over a plain at the centre of the map, looking a little up.
    static void BuildWorld() {
        ZAV_Srand(2024);
        cam.x = 6000;
        cam.y = 8;
        cam.z = 6000;
        cam.rotx = 20;
        cam.roty = -12;
        wind = {300, 6};
        mnoznik = 0;

        skyboxchange = 0.6f;
        GenerateClouds();
        UpdateCloudsRange();
        UpdateClouds();

        // Rain scattered as the level build scatters it, a tenth of the sheets live.
        raindensity = 0.1f;
        ScatterRain([] {});
        CountRain();
        UpdateRainRange();
        UpdateRain();

        // The flock, and a few birds passing close by.
        AddBirds();
        for (int i = 0; i < 12; ++i) {
            const float a = (cam.rotx + static_cast<float>(i * 4 - 22)) * 0.017453292f;
            const float d = 70 + static_cast<float>(i * 9);
            bird[i] = birds{cam.x + d * std::sin(a), 35 + static_cast<float>(i * 5), cam.z - d * std::cos(a),
                            cam.x, cam.z, static_cast<float>(i * 30), 0};
        }
        for (int i = 0; i < 3; ++i)
            UpdateBirds();

        // A burning house ahead on the right, with its smoke blown by the wind.
        const float a = (cam.rotx + 12) * 0.017453292f;
        const float fx = cam.x + 140 * std::sin(a);
        const float fz = cam.z - 140 * std::cos(a);
        for (int frame = 0; frame < 240; ++frame) {
            UpdateFlares();
            for (int k = 0; k < 3; ++k)
                AddFlare(0, fx + static_cast<float>(ZAV_Rndi(-30, 30)) * 0.1f, 1.5f, fz, 2.5f,
                         static_cast<float>(ZAV_Rndi(40, 70)), static_cast<float>(ZAV_Rand() % 360),
                         static_cast<float>(ZAV_Rndi(-99, -80)), 0.08f, 1, 0.3f);
            if (frame % 3 == 0)
                AddFlare(2 + ZAV_Rand() % 3, fx, 4, fz, 5, 220, static_cast<float>(ZAV_Rand() % 360), -90, 0.06f, 1,
                         1);
            UpdateMathFlares();
        }
        UpdateFlares();
        UpdateFlaresVBO();
    }

    static void DrawGround() {
        glUseProgram(0);
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_CULL_FACE);
        glBegin(GL_QUADS);
        glColor3f(0.32f, 0.42f, 0.22f);
        glVertex3f(cam.x - 100000, 0, cam.z + 100000);
        glVertex3f(cam.x + 100000, 0, cam.z + 100000);
        glColor3f(0.42f, 0.5f, 0.32f);
        glVertex3f(cam.x + 100000, 0, cam.z - 100000);
        glVertex3f(cam.x - 100000, 0, cam.z - 100000);
        glEnd();
        glColor3f(1, 1, 1);
        glEnable(GL_CULL_FACE);
    }

    // The main pass's order: opaque ground, clouds at half, birds, particles, rain.
    static Pixels Render(int layers) {
        BeginFrame(0.55f, 0.66f, 0.8f);
        if (layers & kGround)
            DrawGround();
        if (layers & kCloudLayer)
            DrawClouds(0.5f);
        if (layers & kBirdLayer)
            RenderBirds();
        if (layers & kFlareLayer)
            DrawFlaresVBO();
        if (layers & kRainLayer)
            DrawRain();
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        return ReadFrame();
    }

    static int Differing(const Pixels& a, const Pixels& b) {
        int n = 0;
        for (size_t i = 0; i < a.size(); i += 4)
            n += std::abs(a[i] - b[i]) + std::abs(a[i + 1] - b[i + 1]) + std::abs(a[i + 2] - b[i + 2]) > 12 ? 1 : 0;
        return n;
    }
};

// The cockpit view draws the rain after passes that leave blending off: the
// rain blends of itself, so the world shows between the drops instead of
// behind opaque sheets with hard edges.
TEST_F(SkySceneTest, RainBlendsWhateverBlendingItFinds) {
    g_pause = true;
    const auto rained = [](bool blending) {
        BeginFrame(0.55f, 0.66f, 0.8f);
        DrawGround();
        if (!blending) {
            glDisable(GL_BLEND);
            glDisable(GL_ALPHA_TEST);
        }
        DrawRain();
        return ReadFrame();
    };
    const Pixels blended = rained(true);
    EXPECT_GT(Differing(Render(kGround), blended), 2000) << "the rain shows";
    EXPECT_LT(Differing(blended, rained(false)), kWidth * kHeight / 100);
}

TEST_F(SkySceneTest, EveryLayerShows) {
    g_pause = true;  // the rain's scroll holds still between the renders
    const Pixels all = Render(kAll);
    struct Case {
        Layer layer;
        const char* name;
        int min_pixels;
    } cases[] = {{kCloudLayer, "clouds", 2000}, {kBirdLayer, "birds", 100}, {kFlareLayer, "fire and smoke", 2000},
                 {kRainLayer, "rain", 2000}};
    for (const Case& c : cases)
        EXPECT_GT(Differing(all, Render(kAll & ~c.layer)), c.min_pixels) << c.name;
    if (const char* path = std::getenv("KORAVEL_SKY_SCENE_PNG"))
        EXPECT_TRUE(WritePng(path, all)) << path;
}

}  // namespace

// The in-play frame drawn whole on map 01 as the level build leaves it, with
// the generated helicopter standing at the map's start: one frame per detail
// level through RunPlayFrame, its pictures read back.
//
// KORAVEL_PLAY_FRAME_PNG=<folder> writes each detail level's window picture there.
#include <GL/glew.h>
#include <GL/glu.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/zav.h"
#include "core/zav_fps.h"
#include "core/zav_keyboard.h"
#include "flight/flight.h"
#include "flight/physics.h"
#include "flight/player.h"
#include "flight/vehicles.h"
#include "flight_level.h"
#include "game_harness.h"
#include "gl/zav_cascadedshadow.h"
#include "gl/zav_gl.h"
#include "gl_state.h"
#include "gl_window.h"
#include "hud/instruments.h"
#include "image/zav_image.h"
#include "image_files.h"
#include "math/dMatrix.h"
#include "menus/hangar.h"
#include "menus/menus.h"
#include "model/zav_ms3d_model.h"
#include "physics/zav_physic.h"
#include "shell/camera.h"
#include "shell/clock.h"
#include "shell/daylight.h"
#include "shell/input.h"
#include "shell/loading.h"
#include "shell/profiles.h"
#include "shell/render.h"
#include "shell/settings.h"
#include "shell/shell.h"
#include "shell/time_scale.h"
#include "sys_input.h"
#include "test_support.h"
#include "world/buildings.h"
#include "world/particles.h"
#include "world/render_passes.h"
#include "world/render_targets.h"
#include "world/shaders.h"
#include "world/sky.h"
#include "world/terrain.h"
#include "world/vegetation.h"
#include "world/world.h"

namespace {

constexpr int kW = 640, kH = 360;
const std::string kRuntime = KORAVEL_RUNTIME_DIR;

void NoLoadingFrame() {}

// What start-up and the level start leave for the first frame of map 01.
bool BuildMap01() {
    scwidth = kW;
    scheight = kH;
    SetDefaultOGLSettings(kW, kH);
    ZAV_Ms3d_Init(true);
    ZAV_SetInverseAlpha(true);
    if (!ZAV_InitTextureManager() || !InitPhysic())
        return false;
    LoadShaders();
    if (g_shader_failed)
        return false;
    LoadFonts();
    quadric = gluNewQuadric();
    gluQuadricNormals(quadric, GLU_SMOOTH);
    gluQuadricTexture(quadric, GL_TRUE);
    loadingstart();
    GenerateWorldBuffers();
    loading();
    g_useFBO = true;
    CreateRenderTargets();
    LoadMapData(1);
    LoadVehicleData(0, 0, false);
    LoadingTerrainTextures(1);
    ZAV_Enable(ZAV_MIPMAP);
    ZAV_SetFilter(GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR);
    ZAV_SetWrap(GL_REPEAT);
    ZAV_LoadList("gfx/maps/map01/model.txt", false);
    ZAV_Srand(31);
    srand(31);
    GenerateLevel(1, NoLoadingFrame);
    AddBirds();
    ZAV_CascadedShadowInit(12500, 100, 12500, g_cascaded_shadow_size);
    ZAV_CascadedShadowAssignUpdate(UpdateFrustum);
    ZAV_CascadedShadowAssignRender(RenderObjectShadow);
    LoadVehicleModel(0, false, 0);
    if (!koravel_test::CreateGeneratedHelicopter(mapstartgx + 30, mapstartgz + 30))
        return false;
    PlayerInputInit();
    PlayerInitDefaultInputKeyboard();
    return MAXBUILDINGS > 0 && MAXTREES > 0;
}

// How many distinct colours (in steps of 16) the left part of the picture
// holds, away from the instruments and the clock strip: the scene there has
// many, a cleared or covered frame one or two.
int SceneColours(const std::vector<uint8_t>& rgb) {
    std::vector<bool> seen(4096, false);
    int count = 0;
    for (int y = kH / 5; y < kH * 4 / 5; ++y)
        for (int x = 0; x < kW * 2 / 5; ++x) {
            const uint8_t* p = &rgb[(static_cast<size_t>(y) * kW + x) * 3];
            const int key = (p[0] >> 4) << 8 | (p[1] >> 4) << 4 | p[2] >> 4;
            if (!seen[static_cast<size_t>(key)]) {
                seen[static_cast<size_t>(key)] = true;
                ++count;
            }
        }
    return count;
}

// The picture, bottom row first as GL reads it, into a PNG file.
void WritePicture(const std::vector<uint8_t>& rgb, const std::string& file) {
    std::vector<unsigned char> topFirst(rgb.size());
    const size_t row = static_cast<size_t>(kW) * 3;
    for (int y = 0; y < kH; ++y)
        std::copy_n(rgb.begin() + static_cast<long>(y * row), row,
                    topFirst.begin() + static_cast<long>((kH - 1 - y) * row));
    koravel_test::WriteBytes(file, koravel_test::PngPicture(kW, kH, 3, topFirst));
}

std::vector<uint8_t> FrameRgb() {
    const std::vector<uint8_t> rgba = koravel_test::ReadTextureRGBA(textureframe);
    std::vector<uint8_t> rgb;
    rgb.reserve(rgba.size() / 4 * 3);
    for (size_t i = 0; i + 3 < rgba.size(); i += 4)
        rgb.insert(rgb.end(), {rgba[i], rgba[i + 1], rgba[i + 2]});
    return rgb;
}

// The scene's projection and the camera, as the frame sets them before its passes.
void Perspective() {
    glViewport(0, 0, kW, kH);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(g_perspective, static_cast<double>(kW) / kH, minpersp, maxpersp);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    UpdateCamera();
    SetCamera();
    SetCameraClipPlane();
    AttachSceneTargets();
}

bool FramebufferComplete(unsigned int framebuffer, unsigned int colour) {
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, framebuffer);
    glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, colour, 0);
    const bool complete = glCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT) == GL_FRAMEBUFFER_COMPLETE_EXT;
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    return complete;
}

class PlayFrame : public koravel_test::GLWindowTest {
protected:
    static void SetUpTestSuite() {
        OpenSuiteWindow(kW, kH);
        if (!koravel_test::FileExists(kRuntime + "/gfx/maps/map01/model.txt") ||
            !koravel_test::FileExists(kRuntime + "/shader/terrain.frag"))
            return;
        char old[4096];
        if (!getcwd(old, sizeof(old)) || chdir(kRuntime.c_str()) != 0)
            return;
        built_ = BuildMap01();
        if (chdir(old) != 0)
            built_ = false;
    }

    void SetUp() override {
        GLWindowTest::SetUp();
        if (!built_)
            GTEST_SKIP() << "map 01 could not be built from " << kRuntime;
        ASSERT_EQ(chdir(kRuntime.c_str()), 0);
        glGetError();
    }

    // The player at the helicopter's door, looking at it over the map's start.
    static void StandAtTheStart() {
        g_pause = false;
        cinematicmode = editmode = false;
        czyfreefly = true;
        g_player_active = false;
        g_camera_mode = 0;
        g_heli_physic_mode = true;
        const dMatrix hull = ZAV_PhysicBodyGetMatrix(g_helicopter.m_physic->m_body);
        cam = camera{};
        cam.x = hull.m_posit.m_x - 12;
        cam.z = hull.m_posit.m_z + 12;
        cam.y = hull.m_posit.m_y + 4;
        cam.rotx = 45;
        cam.roty = 10;
        possx = 179.6;
        ramx = ramz = -1;
    }

    // What a player would see at the start, kept on the window for a
    // screenshot (xwd -root, import -window root) when KORAVEL_PLAY_FRAME_HOLD
    // gives seconds to wait. KORAVEL_PLAY_FRAME_HEADING: the developer's free
    // camera 120 up over the start, level, at that heading, instead of the
    // chase camera.
    static void HoldAFrameWhenAsked() {
        const char* hold = getenv("KORAVEL_PLAY_FRAME_HOLD");
        if (!hold)
            return;
        GFXDETAILS = 2;
        ssao_enabled = true;
        StandAtTheStart();
        if (const char* heading = getenv("KORAVEL_PLAY_FRAME_HEADING")) {
            editmode = true;
            cam.y += 120;
            cam.rotx = static_cast<float>(atof(heading));
            cam.roty = 0;
        }
        for (int frame = 0; frame < 10; ++frame)
            RunPlayFrame();
        editmode = false;
        sleep(static_cast<unsigned>(atoi(hold)));
    }

    static bool built_;
};

bool PlayFrame::built_ = false;

TEST_F(PlayFrame, EachDetailLevelDrawsAWholeSceneWithoutGlErrors) {
    koravel_test::GameHarness harness;
    harness.PrefillTimeScale();
    const char* folder = getenv("KORAVEL_PLAY_FRAME_PNG");
    struct Level {
        int details;
        bool ssao;
    };
    for (const Level level : {Level{0, false}, Level{1, false}, Level{2, true}}) {
        SCOPED_TRACE("GFXDETAILS " + std::to_string(level.details));
        GFXDETAILS = level.details;
        ssao_enabled = level.ssao;
        StandAtTheStart();
        g_pass_gl_errors = 0;
        done = false;
        harness.SetFrameLimit(0);
        // The first frames settle the refreshes; the third is looked at.
        for (int frame = 0; frame < 3; ++frame)
            RunPlayFrame();
        EXPECT_EQ(g_pass_gl_errors, 0);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

        // textureframe holds what the frame put on the screen, heads-up layer and all.
        const std::vector<uint8_t> frame = FrameRgb();
        ASSERT_EQ(frame.size(), static_cast<size_t>(kW) * kH * 3);
        EXPECT_GT(SceneColours(frame), 8) << "the frame is flat: nothing of the scene shows";
        if (folder)
            WritePicture(frame, std::string(folder) + "/frame_gfx" + std::to_string(level.details) + ".png");

        EXPECT_TRUE(FramebufferComplete(sFBO, textureframe));
        EXPECT_TRUE(FramebufferComplete(fFBO, blur2));
        EXPECT_TRUE(FramebufferComplete(FBO_SSAO, ssao_texture));
    }
    HoldAFrameWhenAsked();
}

// The window's back buffer as the frame left it, read when presenting ends.
std::vector<uint8_t> g_presented;

void ReadTheWindowWhenPresented(const char* part, bool begins) {
    if (begins || std::string(part) != "fade and present")
        return;
    g_presented.assign(static_cast<size_t>(kW) * kH * 3, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kW, kH, GL_RGB, GL_UNSIGNED_BYTE, g_presented.data());
}

// Nothing clears the window at the frame's start: presenting the frame must
// replace every pixel the window held, here a magenta no scene has.
TEST_F(PlayFrame, PresentingReplacesAllTheWindowHeld) {
    koravel_test::GameHarness harness;
    harness.PrefillTimeScale();
    GFXDETAILS = 0;
    ssao_enabled = false;
    StandAtTheStart();
    harness.SetFrameLimit(0);
    RunPlayFrame();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glClearColor(1, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    g_presented.clear();
    SetRenderPassHook(ReadTheWindowWhenPresented);
    RunPlayFrame();
    SetRenderPassHook(nullptr);

    const std::vector<uint8_t> frame = FrameRgb();
    ASSERT_EQ(g_presented.size(), frame.size());
    int apart = 0;
    for (size_t i = 0; i < frame.size(); ++i)
        apart += std::abs(static_cast<int>(frame[i]) - static_cast<int>(g_presented[i])) > 1;
    EXPECT_EQ(apart, 0) << "of the window's values differ from the frame's";
}

// From above the sea the main scene lays the land's depth first, so that the
// sky and the sea skip what the land covers: the scene must come out as it
// does without that pass (a pixel in a thousand may differ where the land
// meets the water). The world is paused, so every drawing shows one moment;
// the scene drawn without the pass before and after shows the drawing itself
// changes nothing. Seen from high over the start, in four directions, so that
// land, sea and sky are all in view.
TEST_F(PlayFrame, TheLandsDepthLaidFirstLeavesTheSceneAsItWas) {
    koravel_test::GameHarness harness;
    harness.PrefillTimeScale();
    GFXDETAILS = 0;
    ssao_enabled = false;
    for (const float heading : {0.0f, 90.0f, 180.0f, 270.0f}) {
        SCOPED_TRACE("heading " + std::to_string(heading));
        StandAtTheStart();
        editmode = true;
        cam.y += 120;
        cam.rotx = heading;
        cam.roty = 20;
        harness.SetFrameLimit(0);
        for (int frame = 0; frame < 2; ++frame)
            RunPlayFrame();
        g_pause = true;
        std::vector<uint8_t> scene[3];
        for (int drawing = 0; drawing < 3; ++drawing) {
            g_land_depth_pass = drawing == 1;
            RenderMainScenePass();
            scene[drawing] = FrameRgb();
        }
        g_land_depth_pass = true;
        editmode = false;
        EXPECT_EQ(scene[0], scene[2]) << "the same moment drawn twice";
        size_t differing = 0;
        for (size_t i = 0; i < scene[0].size(); i += 3)
            for (size_t c = 0; c < 3; ++c)
                if (std::abs(scene[0][i + c] - scene[1][i + c]) > 16) {
                    ++differing;
                    break;
                }
        EXPECT_LE(differing, static_cast<size_t>(kW * kH / 1000)) << "pixels more than 16 levels apart";
        EXPECT_GT(SceneColours(scene[1]), 8) << "the scene is flat";
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
}

// Fills blur2 with one colour, so that a pass that leaves it alone shows.
void MarkSilhouettePicture() {
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, fFBO);
    glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, blur2, 0);
    glClearColor(1, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glClearColor(0, 0, 0, 0);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
}

// Turns the free camera until the sun's glare rises on the silhouettes.
bool FaceTheSun() {
    for (float pitch : {-10.0f, -25.0f, -40.0f, -55.0f, -70.0f})
        for (float heading = 0; heading < 360; heading += 15) {
            cam.rotx = heading;
            cam.roty = pitch;
            raysvis = 0;
            sunvis = 0.1f;
            Perspective();
            RenderSunOcclusionPass();
            if (sunvis > 0.1f)
                return true;
        }
    return false;
}

// The sun occlusion pass draws the scene's silhouettes only for a frame that
// reads them. Looking away from the sun it leaves them out, and hands the
// rest of the frame the GL state and the sun's values it hands on with them
// drawn; looking at it, it draws them.
TEST_F(PlayFrame, TheSunsSilhouettesAreDrawnOnlyForAFrameThatReadsThem) {
    koravel_test::GameHarness harness;
    harness.PrefillTimeScale();
    GFXDETAILS = 2;
    ssao_enabled = false;
    for (const bool towardsTheSun : {true, false}) {
        SCOPED_TRACE(towardsTheSun ? "towards the sun" : "away from it");
        StandAtTheStart();
        editmode = true;
        cam.y += 120;
        harness.SetFrameLimit(0);
        RunPlayFrame();
        if (towardsTheSun)
            ASSERT_TRUE(FaceTheSun()) << "no heading shows the sun";
        else
            cam.roty = 10;
        // Each drawing starts from the state the pass itself leaves. The
        // pass with the silhouettes every time, then as the game runs it,
        // then with them again: the first and the last show that the same
        // start comes out the same.
        Perspective();
        RenderSunOcclusionPass();
        std::vector<uint8_t> silhouettes[3];
        koravel_test::GLStateSnapshot state[3];
        std::array<float, 5> sun[3];
        for (int drawing = 0; drawing < 3; ++drawing) {
            g_sun_silhouettes_when_used = drawing == 1;
            raysvis = towardsTheSun ? 0.5f : 0;
            sunvis = 0.1f;
            MarkSilhouettePicture();
            Perspective();
            RenderSunOcclusionPass();
            state[drawing] = koravel_test::GLStateSnapshot::Take();
            silhouettes[drawing] = koravel_test::ReadTextureRGBA(blur2);
            sun[drawing] = {raysvis, sunvis, static_cast<float>(sunf_x), static_cast<float>(sunf_y), sunodl};
        }
        g_sun_silhouettes_when_used = true;
        editmode = false;

        ASSERT_EQ(state[2].DifferencesFrom(state[0]), "");
        ASSERT_EQ(silhouettes[2], silhouettes[0]);
        EXPECT_EQ(state[1].DifferencesFrom(state[0]), "");
        EXPECT_EQ(sun[1], sun[0]);
        const bool markKept = silhouettes[1].size() >= 4 && silhouettes[1][0] == 255 && silhouettes[1][1] == 0 &&
                              silhouettes[1][2] == 255;
        EXPECT_EQ(markKept, !towardsTheSun) << "left out exactly when nothing reads them";
        if (towardsTheSun) {
            EXPECT_EQ(silhouettes[1], silhouettes[0]);
        }
    }
}

// Particles are laid over the scene by their alpha whatever blending they
// find: in the cockpit view they follow the markers, which leave it off, and
// each particle showed as its whole square, black where its picture is clear.
TEST_F(PlayFrame, ParticlesAreBlendedAlsoAfterTheMarkers) {
    GFXDETAILS = 2;
    StandAtTheStart();
    // A row of dust 8 units ahead, across the middle of the view, aged past
    // its fade-in.
    Perspective();
    GLdouble model[16], projection[16], nearEnd[3], farEnd[3];
    GLint viewport[4];
    glGetDoublev(GL_MODELVIEW_MATRIX, model);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);
    gluUnProject(kW / 2.0, kH / 2.0, 0, model, projection, viewport, &nearEnd[0], &nearEnd[1], &nearEnd[2]);
    gluUnProject(kW / 2.0, kH / 2.0, 1, model, projection, viewport, &farEnd[0], &farEnd[1], &farEnd[2]);
    double ahead[3], length = 0;
    for (int k = 0; k < 3; ++k) {
        ahead[k] = farEnd[k] - nearEnd[k];
        length += ahead[k] * ahead[k];
    }
    length = std::sqrt(length);
    for (int i = 0; i < 12; ++i)
        AddFlare(6, static_cast<float>(nearEnd[0] + 8 * ahead[0] / length) - 3 + 0.5f * static_cast<float>(i),
                 static_cast<float>(nearEnd[1] + 8 * ahead[1] / length),
                 static_cast<float>(nearEnd[2] + 8 * ahead[2] / length), 1, 200, 0, 0, 0, 1, 1);
    g_rt = 4;
    for (int step = 0; step < 10; ++step) {
        UpdateFlares();
        UpdateMathFlares();
    }
    UpdateFlaresVBO();
    ASSERT_GT(fmaxvbo, 0) << "no particles to draw";

    auto particlesOverGrey = [](bool blendingFound) {
        Perspective();
        glClearColor(0.5f, 0.5f, 0.5f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        if (blendingFound)
            glEnable(GL_BLEND);
        else
            glDisable(GL_BLEND);
        DrawFlaresVBO();
        EXPECT_EQ(glIsEnabled(GL_BLEND), blendingFound ? GL_TRUE : GL_FALSE) << "blending given back as found";
        glDisable(GL_BLEND);
        return FrameRgb();
    };
    const std::vector<uint8_t> blended = particlesOverGrey(true);
    const std::vector<uint8_t> afterTheMarkers = particlesOverGrey(false);
    ASSERT_EQ(afterTheMarkers.size(), blended.size());
    size_t changed = 0, apart = 0;
    for (size_t i = 0; i < blended.size(); ++i) {
        changed += blended[i] != 128;
        apart += afterTheMarkers[i] != blended[i];
    }
    ASSERT_GT(changed, 0u) << "the particles drew nothing over the grey";
    EXPECT_EQ(apart, 0u) << "channels unlike the blended particles', of " << changed << " the particles changed";
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// The shadow map leaves its splits in the texture matrices of units 2-5 for
// the helicopter, which is drawn after the grass (unit 4) and the particles
// (unit 5) turned their blades and corners with those same matrices.
TEST_F(PlayFrame, GrassAndParticlesGiveTheShadowSplitsBack) {
    GFXDETAILS = 2;
    StandAtTheStart();
    g_rt = 1;
    UpdateVegTerrain2();
    UpdateGrass();
    ASSERT_GT(grassmaxvbo + grassmaxvbo2, 0) << "no grass near the start";
    for (int i = 0; i < 20; ++i)
        AddFlare(6, cam.x + 5 + i, GetLandHeight(cam.x + 5 + i, cam.z - 10) + 1, cam.z - 10, 1, 200, 0, 0, 0.05f, 1,
                 1);
    UpdateFlares();
    UpdateMathFlares();
    UpdateFlaresVBO();
    ASSERT_GT(fmaxvbo, 0) << "no particles to draw";

    Perspective();
    koravel_test::MarkTextureMatrices({2, 3, 4, 5});
    std::array<std::array<float, 16>, 4> splits;
    for (int unit = 2; unit <= 5; ++unit)
        splits[static_cast<size_t>(unit - 2)] = koravel_test::TextureMatrix(unit);
    auto expectSplitsKept = [&](const char* after) {
        for (int unit = 2; unit <= 5; ++unit)
            EXPECT_EQ(koravel_test::TextureMatrix(unit), splits[static_cast<size_t>(unit - 2)])
                << "unit " << unit << " after " << after;
    };

    DrawGrass(g_shadow_power);
    expectSplitsKept("DrawGrass");
    DrawFlaresVBO();
    expectSplitsKept("DrawFlaresVBO");
    // The whole scene pass, outside and inside the cockpit, draws the
    // helicopter with the splits as the ground's shadow update loads them for
    // the camera of the view.
    for (int mode : {0, 2}) {
        g_camera_mode = mode;
        Perspective();
        ZAV_CascadedShadowUpdateFarBound();
        for (int unit = 2; unit <= 5; ++unit)
            splits[static_cast<size_t>(unit - 2)] = koravel_test::TextureMatrix(unit);
        RenderMainScenePass();
        expectSplitsKept(mode == 2 ? "the scene pass in the cockpit view" : "the scene pass");
    }
    g_camera_mode = 0;
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// ---- a player's keys and mouse at low frame rates ----------------------------------------

// The frames run at `rate` a second from the first (the time scale too), and
// none is drawn: the input and the update are the same either way.
void RunAt(koravel_test::GameHarness& harness, int rate) {
    ZAV_SetFrameRateForTesting(rate);
    harness.PrefillTimeScale(static_cast<float>(rate));
    harness.SetFramesPerDrawing(1000000);
}

int g_menus_opened = 0;
int CountTheMenu(bool) {
    ++g_menus_opened;
    return 0;
}

// Play with the window holding the keyboard and a stand-in for the pause menu
// that counts its openings; what the tests change is undone at the end.
struct PlayInput {
    PlayInput() {
        EXPECT_TRUE(koravel_test::PumpUntil([] { return ZAV_WIN_STATUS; })) << "the window never got the keyboard";
        g_menus_opened = 0;
        g_pause_menu = CountTheMenu;
    }
    ~PlayInput() {
        g_pause_menu = ShowMenu;
        g_pause = false;
        UpdatePauseKey(false);
        g_player_active = false;
        done = false;
    }
};

// A tap quicker than a frame, pressed and released before one pump (100 ms at
// 10 frames a second, 500 ms at 2): every kind of key the play frame reads by
// its held state acts on it, once.
TEST_F(PlayFrame, AQuickTapActsOnceAtTwoAndTenFramesASecond) {
    const PlayInput input;
    for (const int rate : {2, 10}) {
        SCOPED_TRACE(std::to_string(rate) + " frames a second");
        koravel_test::GameHarness harness;
        RunAt(harness, rate);
        StandAtTheStart();
        g_menus_opened = 0;
        hudposition = 0;
        g_rot_x = 30;
        harness.QuickTap(1, ZAVK_ESCAPE);  // the pause menu
        harness.QuickTap(3, ZAVK_F5);      // an action: the heads-up display's place
        harness.QuickTap(5, ZAVK_KP5);     // a key the frame checks itself: the orbit's reset
        harness.QuickTap(7, ZAVK_END);     // the pause key
        for (int frame = 0; frame < 10; ++frame)
            RunPlayFrame();
        EXPECT_EQ(g_menus_opened, 1);
        EXPECT_EQ(hudposition, 1);
        EXPECT_EQ(g_rot_x, 180);
        EXPECT_TRUE(g_pause) << "paused by the tap, and not unpaused again";
        g_pause = false;
    }
}

// Moves the pointer on the screen by (dx, dy) from where it is, as a hand does.
void MovePointerBy(int dx, int dy) {
    int x = 0, y = 0;
    ZAV_GetSysMouseState(x, y);
    Sys_WarpMouseGlobalForTesting(x + dx, y + dy);
}

// On foot the mouse turns the view by all the hand moved within one pump, from
// the first frame of play on, at every frame rate: where a menu left the
// pointer is no motion, and no quick move is cut as a spike.
TEST_F(PlayFrame, OnFootAMouseMoveTurnsTheViewByItsAmountFromTheFirstFrame) {
    const PlayInput input;
    for (const int rate : {2, 10, 60}) {
        SCOPED_TRACE(std::to_string(rate) + " frames a second");
        koravel_test::GameHarness harness;
        RunAt(harness, rate);
        StandAtTheStart();
        g_player_active = true;
        RunPlayFrame();
        const float heading = cam.rotx, pitch = g_rot_y;
        // The menu's pointer, moved about the screen, then play again.
        MovePointerBy(300, -200);
        ShowPauseMenu();
        MovePointerBy(-170, 0);
        RunPlayFrame();
        EXPECT_NEAR(cam.rotx, heading - 17, 1e-3);
        EXPECT_NEAR(g_rot_y, pitch, 1e-3);
        MovePointerBy(60, 30);
        RunPlayFrame();
        EXPECT_NEAR(cam.rotx, heading - 11, 1e-3);
        EXPECT_NEAR(g_rot_y, pitch + 3, 1e-3);
    }
}

// ---- the spinning rotor's disc -------------------------------------------------------------

// The main disc's radius: its farthest vertex from the hub.
float MainDiscRadius() {
    float radius = 0;
    for (int i = 0; i < g_model_smooth_rotor_add.GetNumVertices(); ++i) {
        const float* v = g_model_smooth_rotor_add.GetVertex(i)->position;
        radius = std::max(radius, std::hypot(v[0], v[2]));
    }
    return radius;
}

// Where a point of the rotor's frame shows in the frame's picture.
std::array<double, 2> OnScreen(const dMatrix& frame, float x, float z) {
    const dVector p = frame.TransformVector(dVector(x, 0, z, 1));
    const std::array<double, 3> at = koravel_test::ProjectOnWindow(p.m_x, p.m_y, p.m_z);
    return {at[0], at[1]};
}

constexpr float kSky[3] = {0.45f, 0.6f, 0.85f};

// The discs alone, as the late translucent pass lays them over the frame,
// on a cleared sky; written as `name` to KORAVEL_PLAY_FRAME_PNG when set.
std::vector<uint8_t> DiscsOverTheSky(const char* name) {
    glClearColor(kSky[0], kSky[1], kSky[2], 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    DrawVehiclesMaxRotors();
    glDisable(GL_BLEND);
    std::vector<uint8_t> picture = FrameRgb();
    if (const char* folder = getenv("KORAVEL_PLAY_FRAME_PNG"))
        WritePicture(picture, std::string(folder) + "/" + name + ".png");
    return picture;
}

// How far a pixel's channels rose over the sky's, at most, and how far they
// stand from it either way.
int RiseOverTheSky(const uint8_t* p) {
    int rise = 0;
    for (int c = 0; c < 3; ++c)
        rise = std::max(rise, static_cast<int>(p[c]) - static_cast<int>(std::lround(255 * kSky[c])));
    return rise;
}
int ApartFromTheSky(const uint8_t* p) {
    int apart = 0;
    for (int c = 0; c < 3; ++c)
        apart = std::max(apart, std::abs(static_cast<int>(p[c]) - static_cast<int>(std::lround(255 * kSky[c]))));
    return apart;
}

// The spinning rotor's disc is a dark veil over what lies behind it: seen
// from above it neither lightens the picture nor touches it beyond its rim
// (its rim had a whitish ring, which read as a see-through plate), and from
// the cockpit, looking forward under it, it makes no bright band across the
// sky (the ring's far side, seen edge on, was a white stripe).
TEST_F(PlayFrame, TheSpinningRotorsDiscIsADarkVeilWithoutABrightRim) {
    GFXDETAILS = 2;
    StandAtTheStart();
    g_heli_add_rot_accelerate = ROT_ACCELERATE_MAX;
    const float radius = MainDiscRadius();
    ASSERT_GT(radius, 1);
    const dMatrix frame = HelicopterMainRotorFrame(ZAV_PhysicBodyGetMatrix(g_helicopter.m_physic->m_body));

    // From above, looking down on the hub.
    editmode = true;
    cam = camera{};
    cam.x = frame.m_posit.m_x;
    cam.z = frame.m_posit.m_z;
    cam.y = frame.m_posit.m_y + 2.2f * radius;
    cam.roty = 89;
    Perspective();
    editmode = false;
    const std::vector<uint8_t> above = DiscsOverTheSky("rotor_disc_above");
    const std::array<double, 2> hub = OnScreen(frame, 0, 0);
    double rim = 0;
    for (int k = 0; k < 16; ++k) {
        const float a = static_cast<float>(k) * 0.3927f;
        const std::array<double, 2> r = OnScreen(frame, radius * std::cos(a), radius * std::sin(a));
        rim = std::max(rim, std::hypot(r[0] - hub[0], r[1] - hub[1]));
    }
    ASSERT_GT(rim, 20) << "the disc is too small on the screen to look at";
    int risen = 0, beyondTheRim = 0, square = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const uint8_t* p = &above[(static_cast<size_t>(y) * kW + x) * 3];
            const double out = std::hypot(x - hub[0], y - hub[1]);
            const bool inSquare = std::abs(x - hub[0]) < rim && std::abs(y - hub[1]) < rim;
            risen += RiseOverTheSky(p) > 8;
            if (inSquare && out > 1.05 * rim) {
                ++square;
                beyondTheRim += ApartFromTheSky(p) > 2;
            }
        }
    EXPECT_EQ(risen, 0) << "pixels lighter than the sky under the disc";
    ASSERT_GT(square, 0);
    EXPECT_EQ(beyondTheRim, 0) << "of " << square << " pixels of the disc's square beyond its rim changed";

    // From the cockpit.
    g_camera_mode = 2;
    Perspective();
    const std::vector<uint8_t> cockpit = DiscsOverTheSky("rotor_disc_cockpit");
    int band = 0;
    for (size_t i = 0; i < cockpit.size(); i += 3)
        band += RiseOverTheSky(&cockpit[i]) > 8;
    EXPECT_EQ(band, 0) << "pixels lighter than the sky seen from the cockpit";

    g_camera_mode = 0;
    g_heli_add_rot_accelerate = 0;
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace

// The loading screen read back from the window: its background, the captions'
// icons and the highlight that walks through them on the clock; the background
// swap, and the log header that names the graphics driver.
#include <gtest/gtest.h>

#include <GL/glew.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "game_harness.h"
#include "gl/zav_gl.h"
#include "gl_window.h"
#include "image_files.h"
#include "menus/menus.h"
#include "missions/missions.h"
#include "shell/clock.h"
#include "shell/font.h"
#include "shell/loading.h"
#include "shell/log.h"
#include "shell/profiles.h"
#include "shell/settings.h"
#include "shell/texts.h"
#include "shell/textures.h"
#include "solid_texture.h"
#include "test_support.h"
#include "texture_state.h"
#include "user_folder.h"

using koravel_test::WriteBytes;

namespace {

class LoadingScreenTest : public koravel_test::GLWindowTest {
protected:
    void SetUp() override {
        GLWindowTest::SetUp();
        ASSERT_TRUE(ZAV_InitTextureManager());
        // The pictures lie under the game's folder, where the program starts.
        mkdir(game.file("gfx").c_str(), 0755);
        mkdir(game.file("gfx/logo").c_str(), 0755);
        ASSERT_NE(getcwd(oldFolder, sizeof(oldFolder)), nullptr);
        ASSERT_EQ(chdir(game.path().c_str()), 0);
    }
    void TearDown() override {
        for (unsigned int* texture :
             {&loadingTexture, &shotstexture, &grasstexture, &terrainnormaltexture, &rocktexture, &rocknormaltexture,
              &sandtexture, &roadmaptexture, &dirttexture, &dirtnormaltexture, &grassdecal, &treesdecal,
              &detailtexture, &detailNtexture, &groundtexture, &minimaptex}) {
            ZAV_RemoveTexture(*texture);
            *texture = 0;
        }
        ileloadtext = 0;
        ZAV_FreeTextureManager();
        ASSERT_EQ(chdir(oldFolder), 0);
    }
    void Picture(int level) {
        WriteBytes(game.file("gfx/logo/w" + std::to_string(level) + ".dds"),
                   koravel_test::DdsFile("DXT1", 4, 4, 1, 8, 8));
    }

    koravel_test::TempDir game;
    char oldFolder[4096] = "";
};

TEST_F(LoadingScreenTest, TheMapsPictureReplacesTheOldOne) {
    Picture(2);
    Picture(3);
    const unsigned int second = ChangeLoadingTexture(2);
    ASSERT_NE(second, 0u);
    EXPECT_EQ(loadingTexture, second);

    const unsigned int third = ChangeLoadingTexture(3);
    EXPECT_NE(third, 0u);
    EXPECT_FALSE(glIsTexture(second)) << "the old picture is released";

    EXPECT_EQ(ChangeLoadingTexture(4), 0u) << "a map without a picture";
    EXPECT_FALSE(glIsTexture(third));
}

TEST_F(LoadingScreenTest, AMapsCaptionsAndScreenshotsComeWithOneFrame) {
    mkdir(game.file("gfx/maps").c_str(), 0755);
    mkdir(game.file("gfx/maps/map03").c_str(), 0755);
    // Written on the original platform: CR LF line ends.
    WriteBytes(game.file("gfx/maps/map03/loading.txt"), "0.1\r\n0.2\r\nHarbour\r\n0\r\n0\r\n-\r\n");
    WriteBytes(game.file("gfx/maps/map03/shots.png"),
               koravel_test::PngPicture(16, 2, 3, std::vector<unsigned char>(16 * 2 * 3, 90)));
    koravel_test::GameHarness harness;
    LoadLoadingText(3);
    EXPECT_EQ(harness.frames(), 1) << "one loading frame";
    EXPECT_EQ(ileloadtext, 2);
    EXPECT_STREQ(loadtext[0].name, "Harbour\n");
    EXPECT_NE(shotstexture, 0u);

    const unsigned int first = shotstexture;
    LoadLoadingText(4);
    EXPECT_EQ(ileloadtext, 0) << "a map without captions";
    EXPECT_EQ(shotstexture, 0u);
    EXPECT_FALSE(glIsTexture(first));
}

TEST_F(LoadingScreenTest, TerrainTexturesLoadOnTheLoadingClockAndTheFiltersLeftAsTheLastRowSets) {
    koravel_test::ScopedTextureState textureState;
    mkdir(game.file("gfx/maps").c_str(), 0755);
    mkdir(game.file("gfx/maps/map02").c_str(), 0755);
    const std::string picture = koravel_test::PngPicture(2, 2, 3, std::vector<unsigned char>(12, 200));
    WriteBytes(game.file("gfx/maps/map02/elev.png"), picture);
    WriteBytes(game.file("gfx/maps/map02/roadmap.dds"), koravel_test::DdsFile("DXT1", 4, 4, 1, 8, 8));
    koravel_test::GameHarness harness;
    LoadingTerrainTextures(2);
    // One frame before the 14 textures, then each texture an item on the loading
    // clock: the harness's items of 10 ms against 1/30 s, a frame at every fourth.
    EXPECT_EQ(harness.frames(), 4);
    EXPECT_NE(minimaptex, 0u);
    EXPECT_NE(roadmaptexture, 0u);
    EXPECT_EQ(grasstexture, 0u) << "a missing file leaves 0";
    EXPECT_EQ(zav_global_filter_min, static_cast<unsigned>(GL_LINEAR_MIPMAP_NEAREST));
    EXPECT_EQ(zav_global_filter_mag, static_cast<unsigned>(GL_LINEAR));
    EXPECT_TRUE(zav_global_mipmap);

    const unsigned int road = roadmaptexture;
    LoadingTerrainTextures(5);
    EXPECT_EQ(roadmaptexture, 0u);
    EXPECT_FALSE(glIsTexture(road)) << "the last map's texture is released";
}

TEST_F(LoadingScreenTest, TheLogHeaderNamesTheRenderer) {
    koravel_test::ScopedUserFolder folder;
    AddToLog("before");
    EXPECT_EQ(CreateLog(), 1);
    const auto lines = koravel_test::LogLines(folder);
    ASSERT_GE(lines.size(), 9u);
    EXPECT_EQ(lines[0], "before");
    EXPECT_EQ(lines[1], "LOG");
    EXPECT_EQ(lines[2], "*****************");
    EXPECT_EQ(lines[3], "");
    EXPECT_EQ(lines[4], reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    EXPECT_EQ(lines[6], reinterpret_cast<const char*>(glGetString(GL_VERSION)));
}

// ---- one loading frame, read back -------------------------------------------------------

using Pixel = std::array<uint8_t, 4>;

using koravel_test::SolidTexture;

// What the last loading frame showed. Read from the back buffer, which the
// software renderer keeps through the swap.
Pixel Shown(float x, float y) { return koravel_test::ReadPixel(static_cast<int>(x), static_cast<int>(y)); }

bool Is(const Pixel& p, uint8_t r, uint8_t g, uint8_t b) {
    return std::abs(p[0] - r) < 8 && std::abs(p[1] - g) < 8 && std::abs(p[2] - b) < 8;
}

class LoadingFrameTest : public koravel_test::GLWindowTest {
protected:
    static void SetUpTestSuite() { OpenSuiteWindow(kWidth, kHeight); }

    void SetUp() override {
        GLWindowTest::SetUp();
        scwidth = kWidth;
        scheight = kHeight;
        // The 2D projection the callers set up before the first loading frame.
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0, kWidth, 0, kHeight, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glDisable(GL_DEPTH_TEST);
        glEnable(GL_TEXTURE_2D);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glColor4f(1, 1, 1, 1);
        gTexture[0] = SolidTexture(0, 200, 0);
        gTexture[3] = SolidTexture(200, 0, 0);
        loadingTexture = SolidTexture(0, 0, 200);
        firstload = true;
        misjaczynie = false;
        // Three captions in the upper left and the closing group.
        const std::string captions = "0.1\n0.2\nA\n0.3\n0.2\nB\n0.5\n0.2\nC\n0\n0\n-\n";
        LoadLoadingTextFromBytes(captions.data(), captions.size());
        actualloadingtext = 0;
        CheckPerf2();
    }
    void TearDown() override {
        for (unsigned int* texture : {&gTexture[0], &gTexture[3], &loadingTexture}) {
            glDeleteTextures(1, texture);
            *texture = 0;
        }
        ileloadtext = 0;
    }

    // Centre of caption i in window pixels.
    static float CaptionX(int i) { return loadtext[i].x * kWidth; }
    static float CaptionY(int i) { return (1 - loadtext[i].y) * kHeight; }
    // Whether caption i is drawn enlarged: its icon reaches past the plain half-size.
    static bool Enlarged(int i) {
        const float plain = 0.015f * kWidth;
        return Is(Shown(CaptionX(i) - 1.25f * plain, CaptionY(i)), 200, 0, 0);
    }

    static const int kWidth = 400;
    static const int kHeight = 300;
    // Constructed before SetUp, so the first loading frame already runs on its clock.
    koravel_test::GameHarness harness;
};

TEST_F(LoadingFrameTest, TheBackgroundFollowsFirstLoad) {
    loadingtab();
    EXPECT_TRUE(Is(Shown(kWidth - 4, kHeight - 4), 0, 0, 200)) << "the map's picture once the first map is in";
    firstload = false;
    loadingtab();
    EXPECT_TRUE(Is(Shown(kWidth - 4, kHeight - 4), 0, 200, 0)) << "the boot picture while booting";
    EXPECT_EQ(harness.frames(), 2) << "one swap a frame";
}

TEST_F(LoadingFrameTest, EachCaptionHasItsIconTheCurrentOneLarger) {
    loadingtab();
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(Is(Shown(CaptionX(i), CaptionY(i)), 200, 0, 0));
        EXPECT_EQ(Enlarged(i), i == 0);
    }
    EXPECT_TRUE(Is(Shown(CaptionX(0), CaptionY(0) - 0.05f * kWidth), 0, 0, 200)) << "nothing below the icon";
}

TEST_F(LoadingFrameTest, WithoutCaptionsOnlyTheBackground) {
    const float x = CaptionX(0), y = CaptionY(0);
    const std::string closingOnly = "0.1\n0.2\n-\n";
    LoadLoadingTextFromBytes(closingOnly.data(), closingOnly.size());
    ASSERT_EQ(ileloadtext, 1);
    loadingtab();
    EXPECT_TRUE(Is(Shown(x, y), 0, 0, 200)) << "the closing entry has no icon";
}

TEST_F(LoadingFrameTest, TheHighlightWalksOnTheClock) {
    loadingtab();
    EXPECT_TRUE(Enlarged(0));
    // 0.075 captions a second: the next one after about 13.3 s of loading.
    actualloadingtext = 0.99f;
    for (int frame = 0; frame < 10; ++frame)
        loadingtab();
    EXPECT_NEAR(actualloadingtext, 0.99f + 0.075f * 10 / 60, 1e-4f);
    EXPECT_FALSE(Enlarged(0));
    EXPECT_TRUE(Enlarged(1));
    actualloadingtext = 2.5f;
    loadingtab();
    EXPECT_TRUE(Enlarged(2));
    // Past the closing entry it starts over at the first caption.
    actualloadingtext = 2.9995f;
    loadingtab();
    EXPECT_EQ(actualloadingtext, 0.0f);
    loadingtab();
    EXPECT_TRUE(Enlarged(0));
    EXPECT_FALSE(Enlarged(2));
}

// Loading items draw a frame only when the last is 1/30 s old on the loading
// clock: how many frames depends on how long the items take.
TEST_F(LoadingFrameTest, ItemsDrawAFrameWhenOneIsDue) {
    struct Case {
        int64_t itemNanoseconds;
        int items;
        int frames;
    };
    const Case cases[] = {
        {10000000, 1, 1},           // the first item shows the screen at once
        {10000000, 8, 2},           // items 1 and 5
        {1000000, 100, 3},          // items 1, 35 and 69
        {1000000000 / 30, 5, 5},    // an item as long as the interval: a frame each
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.itemNanoseconds);
        SetLoadingItemTimeForTesting(c.itemNanoseconds);
        const int before = harness.frames();
        for (int i = 0; i < c.items; ++i)
            LoadingItemLoaded();
        EXPECT_EQ(harness.frames() - before, c.frames);
        KeepLoadingScreenMoving();
        EXPECT_EQ(harness.frames() - before, c.frames) << "waiting is no item: the test clock stands still";
    }
}

TEST_F(LoadingFrameTest, TheSpinnerTurnsADegreeEach60thOfASecond) {
    mark = 0;
    for (int frame = 0; frame < 6; ++frame)
        loadingtab();
    EXPECT_NEAR(mark, -6, 1e-3f) << "six frames of the harness's 1/60 s";
}

// On the real clock, as the player's machine loads: a stream of quick items
// gives no more than 30 frames a second.
TEST_F(LoadingFrameTest, OnTheRealClockAtMost30FramesASecond) {
    SetLoadingItemTimeForTesting(0);
    const auto start = std::chrono::steady_clock::now();
    const int before = harness.frames();
    int items = 0;
    while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(300)) {
        LoadingItemLoaded();
        ++items;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const int frames = harness.frames() - before;
    EXPECT_GE(frames, 1);
    EXPECT_LE(frames, static_cast<int>(seconds * 30) + 1) << items << " items";
}

TEST_F(LoadingFrameTest, AMissionDescriptionOnlyForAPartThatExists) {
    // One part on the heap, so a read past it would not go unnoticed.
    std::vector<game_missions_part_t> parts(1);
    char text[] = "Fly to the harbour and land beside the crane.";
    parts[0].m_text = text;
    parts[0].m_text_monitor = nullptr;
    const game_missions_t saved = g_mission;
    g_mission.m_part = parts.data();
    g_mission.m_part_max = 1;
    misjaczynie = true;
    for (int part : {0, 1, -1}) {
        g_mission.m_part_num = part;
        loadingtab();
    }
    misjaczynie = false;
    g_mission = saved;
    EXPECT_TRUE(Is(Shown(CaptionX(0), CaptionY(0)), 200, 0, 0));
}

}  // namespace

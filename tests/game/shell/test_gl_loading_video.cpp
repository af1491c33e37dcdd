// The intro's video player on a three-frame AVI with an Ogg soundtrack, played
// on the harness clock: how long the modal loop runs, what ends it, the size
// the frames are decoded at, and what a failed open leaves behind.
#include <gtest/gtest.h>

#include <GL/glew.h>

#include <array>
#include <cstdlib>
#include <string>

#include "core/zav_keyboard.h"
#include "flight/flight.h"
#include "game_harness.h"
#include "gl/zav_gl.h"
#include "gl_window.h"
#include "shell/loading.h"
#include "shell/shell.h"
#include "sound/zav_sound_openal.h"
#include "sound_fixtures.h"
#include "sys_input.h"
#include "test_support.h"
#include "texture_state.h"
#include "video_fixtures.h"

namespace {

using koravel_test::TestVideo;

// OpenAL buffers alive now; OpenAL Soft names them from 1 up.
int LiveBuffers() {
    // Names above 4096 go uncounted, so the result only serves to compare a count taken before
    // with one taken after. Asking about a name that doesn't exist raises no OpenAL error.
    int live = 0;
    for (ALuint name = 1; name <= 4096; ++name)
        live += alIsBuffer(name) ? 1 : 0;
    return live;
}

// The window is opened once for the suite, while the folder, the two files and the sound device
// are made anew for each test.
class VideoPlayerTest : public koravel_test::GLWindowTest {
protected:
    static void SetUpTestSuite() { OpenSuiteWindow(kWidth, kHeight); }

    void SetUp() override {
        GLWindowTest::SetUp();
        // A failed ASSERT here skips the test's body, but TearDown still runs.
        ASSERT_NE(ZAV_InitSound(), 0) << "OpenAL Soft's null device did not open";
        ASSERT_GT(ZAV_InitSoundSource(4), 0);
        TestVideo video;
        video.rateNumerator = 25;  // 40 ms a frame: 120 ms in all
        // Three different colours, so that a pixel read back tells which frame is showing.
        video.frames = {koravel_test::Flat(koravel_test::kRed), koravel_test::Flat(koravel_test::kGreen),
                        koravel_test::Flat(koravel_test::kBlue)};
        ASSERT_TRUE(koravel_test::WriteTestAvi(avi(), video));
        koravel_test::WriteBytes(ogg(), koravel_test::OggTone(22050, 1, 0.5, 440));
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // One unit is one pixel, with the origin at the bottom left.
        glOrtho(0, kWidth, 0, kHeight, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glDisable(GL_DEPTH_TEST);
        glEnable(GL_TEXTURE_2D);
        glColor4f(1, 1, 1, 1);
        // The player's loop also ends on this global, so a value left true by an earlier test
        // would end the next one before its first frame.
        done = false;
    }
    void TearDown() override {
        ZAV_CloseSound();
        done = false;
    }

    std::string avi() const { return folder.file("intro.avi"); }
    std::string ogg() const { return folder.file("intro.ogg"); }

    static const int kWidth = 160;
    static const int kHeight = 120;
    // Members are destroyed in reverse order: the harness goes first, then the texture state is
    // put back, and the folder goes last.
    koravel_test::TempDir folder;
    koravel_test::ScopedTextureState textureState;
    koravel_test::GameHarness harness;
};

TEST_F(VideoPlayerTest, TheLoopEndsOnceTheClockPassesTheVideo) {
    const int buffersBefore = LiveBuffers();
    AVPlayer player;
    ASSERT_TRUE(AVPlayerOpen(&player, avi().c_str(), ogg().c_str(), 0, 0));
    // Without a loaded soundtrack the buffer count at the end would match even if nothing had been
    // freed.
    ASSERT_NE(player.m_audio.buffers[0], 0u);

    AVPlayerLoop(&player, kWidth, kHeight);

    // A frame is drawn for every step; the one that finds the clock past
    // 120 ms is drawn once more and ends the loop.
    const int frames = harness.frames();
    // At 60 frames a second only 9 frames satisfy both checks: 8 * 1000 / 60 = 133 reaches 120,
    // and 7 * 1000 / 60 = 116 does not. With 8 frames the first check fails, with 10 the second.
    EXPECT_GE((frames - 1) * 1000 / 60, 120) << frames << " frames";
    EXPECT_LT((frames - 2) * 1000 / 60, 120) << "it went on after the end";
    EXPECT_FALSE(done);
    EXPECT_EQ(player.m_video.lastframe, 0) << "the video is closed";
    EXPECT_EQ(LiveBuffers(), buffersBefore) << "the soundtrack is freed";
}

TEST_F(VideoPlayerTest, PlayingShowsTheFrameOfTheClock) {
    AVPlayer player;
    ASSERT_TRUE(AVPlayerOpen(&player, avi().c_str(), ogg().c_str(), 0, 0));
    AVPlayerPlay(&player);
    EXPECT_EQ(player.m_state, 1);
    EXPECT_FALSE(AVPlayerUpdate(&player));
    AVPlayerRender(&player, kWidth, kHeight);  // one swap: 16.7 ms
    AVPlayerRender(&player, kWidth, kHeight);
    AVPlayerRender(&player, kWidth, kHeight);  // 50 ms: the second frame
    EXPECT_FALSE(AVPlayerUpdate(&player));
    // Rendering moves the clock, and the update picks the frame from it: 50 / 40 = 1.25, so frame
    // 1, counted from 0.
    EXPECT_EQ(player.m_video.frame, 1);
    AVPlayerRender(&player, kWidth, kHeight);
    const auto pixel = koravel_test::ReadPixel(kWidth / 2, kHeight / 2);
    EXPECT_LT(std::abs(pixel[0] - koravel_test::kGreen.r), 8);
    EXPECT_LT(std::abs(pixel[1] - koravel_test::kGreen.g), 8);
    AVPlayerPause(&player);
    EXPECT_EQ(player.m_state, 2);
    EXPECT_FALSE(AVPlayerUpdate(&player)) << "a paused video stands";
    // The loop closes the player when it ends; a test that steps the player by hand has to close
    // it itself.
    AVPlayerClose(&player);
    EXPECT_EQ(player.m_audio.buffers[0], 0u);
}

TEST_F(VideoPlayerTest, EscHeldAtTheStartShowsNoFrame) {
    AVPlayer player;
    ASSERT_TRUE(AVPlayerOpen(&player, avi().c_str(), ogg().c_str(), 0, 0));
    harness.KeyDown(0, ZAVK_ESCAPE);
    // Delivers the key press before the loop starts, so that Esc is already down at its first
    // check.
    harness.DeliverDueEvents();
    AVPlayerLoop(&player, kWidth, kHeight);
    EXPECT_EQ(harness.frames(), 0) << "no frame was drawn";
    EXPECT_FALSE(done) << "Esc skips the video, not the game";
    EXPECT_EQ(player.m_video.lastframe, 0);
}

TEST_F(VideoPlayerTest, AWindowCloseOrDoneEndsItAndTheGame) {
    enum class Ender { Close, CloseThenClick, Done };
    struct EndCase {
        Ender ender;
        const char* name;
    };
    for (const EndCase& c : {EndCase{Ender::Close, "close request"},
                             EndCase{Ender::CloseThenClick, "close request, then a click in the same pump"},
                             EndCase{Ender::Done, "done already set"}}) {
        SCOPED_TRACE(c.name);
        // Also clears the true left by the case before, which would otherwise end this one without
        // its own event being looked at.
        done = c.ender == Ender::Done;
        AVPlayer player;
        ASSERT_TRUE(AVPlayerOpen(&player, avi().c_str(), ogg().c_str(), 0, 0));
        if (c.ender != Ender::Done)
            Sys_InjectWindowEventForTesting(Sys_TestWindowEvent::Close);
        // The close request must still count when it is not the last message handled.
        if (c.ender == Ender::CloseThenClick) {
            // The click's message is the pump's last one.
            ASSERT_TRUE(Sys_InjectMouseButtonForTesting(1, true));
            // Releases the button so that it isn't still held in the next case.
            ASSERT_TRUE(Sys_InjectMouseButtonForTesting(1, false));
        }
        // The harness counts frames across all three cases, so each one compares with its own
        // start.
        const int before = harness.frames();
        AVPlayerLoop(&player, kWidth, kHeight);
        EXPECT_EQ(harness.frames(), before);
        EXPECT_TRUE(done);
        EXPECT_EQ(player.m_video.lastframe, 0);
    }
}

TEST_F(VideoPlayerTest, ZeroByZeroKeepsTheVideosSize) {
    struct SizeCase {
        int w, h, expectW, expectH;
    };
    // The test video is 8 by 6; asking for 32 by 24 decodes it at four times that size each way.
    for (const SizeCase& c : {SizeCase{0, 0, 8, 6}, SizeCase{32, 24, 32, 24}}) {
        SCOPED_TRACE(c.w);
        AVPlayer player;
        ASSERT_TRUE(AVPlayerOpen(&player, avi().c_str(), ogg().c_str(), c.w, c.h));
        EXPECT_EQ(player.m_video.vw, c.expectW);
        EXPECT_EQ(player.m_video.vh, c.expectH);
        // Asks OpenGL for the texture's real width, as the player's own fields could be right
        // while the texture is not.
        EXPECT_EQ(koravel_test::TextureLevelParameter(AVPlayerGetTextureId(&player), 0, GL_TEXTURE_WIDTH), c.expectW);
        AVPlayerClose(&player);
    }
    // Whatever the video needed, textures made afterwards are mipmapped and repeat.
    EXPECT_TRUE(zav_global_mipmap);
    EXPECT_EQ(zav_global_wrap, static_cast<unsigned>(GL_REPEAT));
    EXPECT_EQ(zav_global_filter_min, static_cast<unsigned>(GL_LINEAR_MIPMAP_NEAREST));
}

TEST_F(VideoPlayerTest, AFailedOpenLeavesNoSoundtrackAndNothingToPlay) {
    const int buffersBefore = LiveBuffers();
    AVPlayer player;
    // The soundtrack exists and only the video is missing, so the open has a loaded sound to give
    // back.
    EXPECT_FALSE(AVPlayerOpen(&player, folder.file("missing.avi").c_str(), ogg().c_str(), 0, 0));
    EXPECT_EQ(LiveBuffers(), buffersBefore) << "the soundtrack is released again";
    EXPECT_EQ(player.m_audio.buffers[0], 0u) << "and its name forgotten";
    // alGetError keeps the first error since it was last asked, so this covers the failed open and
    // its release as well.
    EXPECT_EQ(alGetError(), AL_NO_ERROR);
    AVPlayerPlay(&player);
    AVPlayerUnPause(&player);
    // State 0 is neither playing (1) nor paused (2): after a failed open, play and unpause must
    // change nothing.
    EXPECT_EQ(player.m_state, 0);
    EXPECT_FALSE(AVPlayerUpdate(&player));
    // Must return at once, since there is no video whose end could stop it.
    AVPlayerLoop(&player, kWidth, kHeight);
    EXPECT_EQ(harness.frames(), 0);
}

}  // namespace

// The test harness drives a screen loop as a player at 60 frames a second: a
// steady clock, scripted input at its frame, and the frame limit ending the loop.
#include <gtest/gtest.h>

#include <map>

#include "core/zav.h"
#include "core/zav_fps.h"
#include "game_harness.h"
#include "gl_window.h"
#include "shell/loading.h"
#include "shell/shell.h"
#include "shell/time_scale.h"

namespace {

// What a screen loop of the game does each frame, as far as the harness sees it.
struct FrameLog {
    std::map<int, bool> keyDown;   // frame -> was the watched key held
    std::map<int, bool> keyEvent;  // frame -> did the watched key go down
    int firstFrameAtOne = -1;
    bool rtStayedOne = true;
};

FrameLog RunLoop(koravel_test::GameHarness& harness, int watchedKey) {
    FrameLog log;
    ZAV_Event events{};
    harness.DeliverDueEvents();
    while (!done) {
        UpdateTimeScale(static_cast<float>(ZAV_UpdateFPS()));
        ZAV_GetEvent(events);
        const int frame = harness.frames();
        log.keyDown[frame] = ZAV_GetKeyboardState(watchedKey) != 0;
        log.keyEvent[frame] = ZAV_GetKeyboardEvent(watchedKey);
        if (g_rt == 1.0f && log.firstFrameAtOne < 0)
            log.firstFrameAtOne = frame;
        if (log.firstFrameAtOne >= 0 && g_rt != 1.0f)
            log.rtStayedOne = false;
        ZAV_SwapBuffers();
    }
    return log;
}

TEST(GameHarness, SixHundredFramesAtExactlyOneFromFrameTwenty) {
    koravel_test::ScopedGLWindow window(64, 64);
    ASSERT_TRUE(window.ok());
    std::fill(badan_fps, badan_fps + FPS_HISTORY, 30.0f);
    koravel_test::GameHarness harness;
    harness.SetFrameLimit(600);
    harness.KeyTap(100, 'A');
    harness.QuickTap(200, 'A');
    const uint32_t start = ZAV_GetTime();

    const FrameLog log = RunLoop(harness, 'A');

    EXPECT_EQ(harness.frames(), 600);
    EXPECT_EQ(ZAV_GetTime() - start, 10000u) << "600 frames of 1/60 s";
    // The 20th measured frame (frame index 19) fills the history with 60s.
    EXPECT_EQ(log.firstFrameAtOne, FPS_HISTORY - 1);
    EXPECT_TRUE(log.rtStayedOne);
    EXPECT_FALSE(log.keyDown.at(99));
    EXPECT_TRUE(log.keyDown.at(100));
    EXPECT_FALSE(log.keyDown.at(101));
    EXPECT_TRUE(log.keyEvent.at(100));
    EXPECT_TRUE(log.keyEvent.at(200)) << "a tap within one frame is seen for that frame";
    EXPECT_FALSE(log.keyEvent.at(201));
    EXPECT_FALSE(log.keyDown.at(201));
}

TEST(GameHarness, PrefilledTimeScaleIsOneAtOnceAndDelaysDoNotWait) {
    koravel_test::ScopedGLWindow window(64, 64);
    ASSERT_TRUE(window.ok());
    koravel_test::GameHarness harness;
    harness.PrefillTimeScale();
    EXPECT_EQ(g_rt, 1.0f);
    harness.SetFrameLimit(3);
    const uint32_t before = ZAV_GetTime();
    ZAV_Delay(60000);  // a minute on the system clock; nothing on the harness's
    EXPECT_EQ(ZAV_GetTime(), before);
    const FrameLog log = RunLoop(harness, 'B');
    EXPECT_EQ(log.firstFrameAtOne, 0);
    EXPECT_EQ(harness.frames(), 3);
}

}  // namespace

// The time scale: 1 at 60 frames a second, averaged over the last 20 frames.
#include <gtest/gtest.h>

#include "shell/clock.h"
#include "shell/geometry.h"
#include "shell/shell.h"
#include "shell/time_scale.h"

namespace {

TEST(TimeScale, ClampedAndUnclamped) {
    struct Case {
        float fps;
        bool clamp;
        float expected;
    };
    const Case cases[] = {
        {60, true, 1},      {30, true, 2},           {120, true, 0.5f},
        {1, true, RT_MAX},  {1, false, 60},          {0.5f, false, 120},
        {0.5f, true, RT_MAX}, {60000, true, RT_MIN}, {0, true, RT_MAX},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(GameTimeScale(c.fps, c.clamp), c.expected) << c.fps << (c.clamp ? " clamped" : "");
}

TEST(TimeScale, ReachesExactlyOneAfterTwentySteadyFrames) {
    // The history starts at 30 frames a second: the first 19 frames run fast.
    for (int frame = 1; frame < FPS_HISTORY; ++frame)
        EXPECT_GT(UpdateTimeScale(60), 1.0f) << "frame " << frame;
    EXPECT_EQ(UpdateTimeScale(60), 1.0f);
    EXPECT_EQ(granica_fps, 60.0f);
}

// Below ten frames a second the world moves a tenth of a second a frame, and
// the game clock with it: a mission's limit is not spent by a slow machine.
TEST(GameClock, KeepsToTheWorldBelowTenFramesASecond) {
    struct Case {
        unsigned int frameMs;
        int frames;
        unsigned int expectedMs;  // the game clock's advance over the frames
    };
    const Case cases[] = {
        {16, 60, 960}, {100, 10, 1000}, {250, 40, 4000}, {1000, 5, 500}, {0, 3, 0},
    };
    for (const Case& c : cases) {
        unsigned int real = 90000, pause = 5000;
        unsigned int timer = real - pause;
        const unsigned int start = timer;
        for (int i = 0; i < c.frames; ++i) {
            real += c.frameMs;
            pause = PauseAfterFrame(real, timer, pause);
            timer = real - pause;
        }
        EXPECT_EQ(timer - start, c.expectedMs) << c.frameMs << " ms frames";
    }
}

TEST(GameClock, ALongFrameCountsATenthAndARestoredClockResumesWhereSet) {
    // Eight seconds of loading move the world, and the clock, by a tenth.
    EXPECT_EQ(PauseAfterFrame(10000, 2000, 0), 7900u);
    // A restored snapshot sets the pause total so that the clock resumes from
    // an earlier value (6000 here): the frame keeps it rather than moving it on.
    EXPECT_EQ(PauseAfterFrame(10000, 9000, 4000), 4000u);
}

TEST(FastInvert, RigidMatrixTimesItsInverseIsIdentity) {
    // A turn of 90 degrees about Y, then a move to (3, 4, 5); column-major as GL keeps it.
    float m[16] = {0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 3, 4, 5, 1};
    float inv[16];
    FastInvert4(m, inv);
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column) {
            float sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += m[k * 4 + row] * inv[column * 4 + k];
            EXPECT_NEAR(sum, row == column ? 1.0f : 0.0f, 1e-6f) << row << "," << column;
        }
}

}  // namespace

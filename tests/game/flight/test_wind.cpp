// The wind's drift on the game clock: when it chooses a new direction and a
// new strength, and how far a strength goal may lie.
#include <gtest/gtest.h>

#include "core/zav.h"
#include "flight/wind.h"
#include "game_harness.h"
#include "shell/clock.h"

namespace {

// One in-play frame as the frame loop gives the wind its clock.
void Frame(koravel_test::GameHarness& harness, float scale) {
    harness.AdvanceFrame();
    g_timer = ZAV_GetTime();
    ZAV_CalculateWind(scale);
}

// The drift's statics live for the whole run, so this is the one test of the
// program: it starts from the first call.
TEST(Wind, ChoicesOnTheGameClock) {
    koravel_test::GameHarness harness;
    harness.PrefillTimeScale();
    const wind_drift& drift = ZAV_GetWindDrift();

    g_timer = ZAV_GetTime();
    ASSERT_GT(g_timer, 0u);
    ZAV_CalculateWind(0.8f);
    // The first call chooses a direction at once...
    EXPECT_EQ(drift.direct_time, g_timer);
    EXPECT_GE(drift.direct_time_delay, 10000u);
    EXPECT_LE(drift.direct_time_delay, 120000u);
    EXPECT_GE(drift.angle_target, -45.0f);
    EXPECT_LE(drift.angle_target, 45.0f);
    // ...but the strength only once the clock has moved.
    EXPECT_EQ(drift.speed_time, g_timer);
    EXPECT_EQ(drift.speed_target, 1.0f);
    ZAV_CalculateWind(0.8f);
    EXPECT_EQ(drift.speed_target, 1.0f) << "the same g_timer again";
    EXPECT_FLOAT_EQ(wind.strength, drift.speed * 0.8f);
    EXPECT_EQ(wind.rotx, drift.angle);

    float speedBefore = drift.speed;
    Frame(harness, 0.8f);
    EXPECT_EQ(drift.speed_time, g_timer) << "the first advance of g_timer chooses a strength";
    EXPECT_GE(drift.speed_time_delay, 200000u);
    EXPECT_LE(drift.speed_time_delay, 480000u);

    // An hour of play: every strength goal lies between 1 and one above the
    // strength at its choice.
    int choices = 1;
    unsigned int lastChoice = drift.speed_time;
    bool inRange = drift.speed_target >= 1.0f && drift.speed_target <= speedBefore + 1.0f + 1e-5f;
    for (int frame = 0; frame < 60 * 3600 && inRange; ++frame) {
        speedBefore = drift.speed;
        Frame(harness, 1.0f);
        if (drift.speed_time == lastChoice)
            continue;
        lastChoice = drift.speed_time;
        ++choices;
        inRange = drift.speed_target >= 1.0f && drift.speed_target <= speedBefore + 1.0f + 1e-5f;
    }
    EXPECT_TRUE(inRange) << "goal " << drift.speed_target << " after strength " << speedBefore;
    EXPECT_GE(choices, 8);
    EXPECT_FLOAT_EQ(wind.strength, drift.speed);
}

}  // namespace

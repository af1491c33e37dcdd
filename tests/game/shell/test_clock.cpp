// The game's wall clock in seconds and the timer between two CheckPerf2 calls.
#include <gtest/gtest.h>

#include <cstdint>

#include "shell/clock.h"
#include "sys_clock.h"

namespace {

int64_t g_now = 0;
int64_t FakeClock() { return g_now; }

constexpr int64_t kMillisecond = 1000000;
constexpr int64_t kMonth = INT64_C(30) * 24 * 3600 * 1000 * kMillisecond;

class GameClockTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_now = 0;
        Sys_SetClockForTesting(FakeClock);
        fpspart12 = fpspart22 = 0;
    }
    void TearDown() override { Sys_SetClockForTesting(nullptr); }
};

TEST_F(GameClockTest, AMillisecondStillShowsAfterAMonth) {
    // A counter read as float seconds would move in quarter seconds by now.
    g_now = kMonth;
    InitGameTime();
    EXPECT_EQ(GetGameTime(), 0.0f);
    g_now += kMillisecond;
    EXPECT_NEAR(GetGameTime(), 0.001f, 1e-7f);
    g_now += 4 * kMillisecond;
    EXPECT_NEAR(CheckPerf2(), 0.005f, 1e-7f) << "the first call measures from InitGameTime";
    g_now += kMillisecond;
    EXPECT_NEAR(CheckPerf2(), 0.001f, 1e-7f);
}

TEST_F(GameClockTest, CheckPerf2NeverGoesBelowZero) {
    g_now = 10 * kMillisecond;
    InitGameTime();
    g_now += 20 * kMillisecond;
    EXPECT_NEAR(CheckPerf2(), 0.020f, 1e-6f);
    EXPECT_EQ(CheckPerf2(), 0.0f) << "no time between two calls";

    g_now -= 15 * kMillisecond;  // the clock steps back
    EXPECT_EQ(CheckPerf2(), 0.0f);
    EXPECT_NEAR(fpspart22, 0.005f, 1e-6f);
    g_now += 2 * kMillisecond;
    EXPECT_NEAR(CheckPerf2(), 0.002f, 1e-6f) << "measured from the reading after the step";
}

}  // namespace

// The collective decides the climb, for each of the eight generated
// helicopters at 60, 10 and 2 frames a second: at the neutral lever (0, where
// autohover holds it) the rotor carries the hull's weight and no more, so it
// neither rises from the ground after the engine's spin-up nor climbs in a
// hover; the lever held down brings it down; and it hovers level, however long
// the frame. Times are the world's: below ten frames a second it runs slower
// than the clock.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "core/zav_keyboard.h"
#include "flight/flight.h"
#include "flight/player.h"
#include "scripted_flight.h"

namespace {

using koravel_test::Flight;

constexpr int kTypes = 8;
// Rising less than this counts as staying where it was.
constexpr float kStill = 0.3f;
// A hull whose up axis stays within this angle of the vertical flies level.
constexpr float kLevelDegrees = 10;

struct Case {
    int type;
    float fps;
};

std::string Name(const ::testing::TestParamInfo<Case>& info) {
    return "type" + std::to_string(info.param.type) + "_" + std::to_string(static_cast<int>(info.param.fps)) + "fps";
}

std::vector<Case> Cases() {
    std::vector<Case> cases;
    for (int type = 0; type < kTypes; ++type)
        for (float fps : {60.0f, 10.0f, 2.0f})
            cases.push_back({type, fps});
    return cases;
}

class Collective : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        ASSERT_TRUE(flight_.ok());
        flight_.SetFrameRate(GetParam().fps);
        flight_.Run(Frames(2));  // the hull settles on its gear
        ground_ = flight_.Height();
    }

    // Frames that move the world `seconds`: a frame moves it a tenth of a second at most.
    int Frames(float seconds) const {
        return static_cast<int>(std::ceil(seconds / std::fmin(1 / GetParam().fps, 0.1f) - 0.01f));
    }

    // The flight's own stepping, noting after each frame how far the hull leans.
    bool NoteLean() {
        leastUpright_ = std::fmin(leastUpright_, flight_.Upright());
        return false;
    }
    void Step() {
        flight_.Step();
        NoteLean();
    }
    int RunUntil(const std::function<bool()>& done, int limit) {
        return flight_.RunUntil([&] { return NoteLean() || done(); }, limit);
    }
    void Run(int frames) { flight_.RunUntil([&] { return NoteLean(); }, frames); }

    // The highest the hull stands above where it stood, over `seconds`.
    float HighestRise(float seconds, float from) {
        float highest = flight_.Height() - from;
        for (int i = 0; i < Frames(seconds); ++i) {
            Step();
            highest = std::fmax(highest, flight_.Height() - from);
        }
        return highest;
    }
    // The most the hull has leant from level so far, in degrees.
    float MostLean() const { return std::acos(std::fmin(leastUpright_, 1.0f)) * 57.29578f; }

    // Engine on and spun up, then W until the hull is 10 units up, then the
    // lever put back to neutral and a few seconds for the climb to die away.
    void HoverAtNeutral() {
        flight_.Tap(ZAVK_r);
        RunUntil([] { return g_heli_add_rot_accelerate >= ROT_ACCELERATE_MAX; }, Frames(30));
        flight_.Hold(ZAVK_w, Frames(30));
        RunUntil([&] { return flight_.Height() - ground_ > 10; }, Frames(30));
        flight_.Release(ZAVK_w);
        Run(1);
        player.collective = 0;
        player.collective_speed = 0;
        Run(Frames(4));
        ASSERT_EQ(player.collective, 0);
        ASSERT_GT(flight_.Height() - ground_, 8) << "airborne";
    }

    Flight flight_{GetParam().type};
    float ground_ = 0;
    float leastUpright_ = 1;
};

TEST_P(Collective, NeutralStaysOnTheGroundThroughTheSpinUp) {
    flight_.Tap(ZAVK_r);
    // 13.3 s of start delay and spin-up, then half a minute at flying speed.
    EXPECT_LT(HighestRise(45, ground_), kStill);
    EXPECT_EQ(g_heli_add_rot_accelerate, ROT_ACCELERATE_MAX);
    EXPECT_EQ(player.collective, 0);
}

TEST_P(Collective, LoweredStaysOnTheGroundThroughTheSpinUp) {
    flight_.Tap(ZAVK_r);
    flight_.Hold(ZAVK_s, Frames(45));
    EXPECT_LT(HighestRise(45, ground_), kStill);
    EXPECT_EQ(player.collective, COLLECTIVE_MIN);
}

TEST_P(Collective, NeutralAndAutohoverHoldTheHeight) {
    HoverAtNeutral();
    ASSERT_FALSE(HasFatalFailure());
    const float hover = flight_.Height();
    EXPECT_LT(HighestRise(20, hover), kStill) << "neutral lever";
    EXPECT_GT(flight_.Height() - hover, -1) << "nor does it sink away";

    flight_.Tap(ZAVK_h);
    Run(Frames(2));
    ASSERT_TRUE(g_helicopter.m_autohover);
    const float held = flight_.Height();
    EXPECT_LT(HighestRise(10, held), kStill) << "autohover";
}

TEST_P(Collective, LoweredBringsAHoverDown) {
    HoverAtNeutral();
    ASSERT_FALSE(HasFatalFailure());
    const float hover = flight_.Height();
    flight_.Hold(ZAVK_s, Frames(30));
    EXPECT_LT(HighestRise(3, hover), 0.05f) << "never up";
    EXPECT_LT(flight_.Height() - hover, -1) << "on the way down after 3 s";
    EXPECT_GT(RunUntil([] { return g_helicopter.m_contact; }, Frames(27)), 0) << "down on the ground";
}

// Lift-off and a hover with the stick left alone: the hull stays level and
// keeps its rotors (a roll that swings wider each long frame tears them off).
TEST_P(Collective, LiftsOffAndHoversLevel) {
    HoverAtNeutral();
    ASSERT_FALSE(HasFatalFailure());
    Run(Frames(20));
    EXPECT_LT(MostLean(), kLevelDegrees);
    EXPECT_NE(g_helicopter.m_joint, nullptr) << "rotors on";
}

INSTANTIATE_TEST_SUITE_P(EveryHelicopter, Collective, ::testing::ValuesIn(Cases()), Name);

// Two taps of S send the lever to neutral by itself, and it stays there: the
// rotor at flying speed no longer stops the automatic travel every frame.
TEST(CollectiveDoubleTap, TwoTapsOfLowerSendTheLeverToNeutral) {
    Flight flight;
    ASSERT_TRUE(flight.ok());
    flight.Tap(ZAVK_r);
    flight.RunUntil([] { return g_heli_add_rot_accelerate >= ROT_ACCELERATE_MAX; }, 1000);
    flight.Hold(ZAVK_w, 150);
    flight.Run(160);
    ASSERT_GT(player.collective, 20);
    flight.Tap(ZAVK_s);
    flight.Run(5);
    flight.Tap(ZAVK_s);
    flight.Run(5);
    EXPECT_TRUE(g_collective_auto) << "on its way";
    flight.Run(120);
    EXPECT_NEAR(player.collective, 0, 0.5f);
    EXPECT_FALSE(g_collective_auto) << "arrived";
}

}  // namespace

// Water is a surface, for each of the eight generated helicopters at 60, 10
// and 4 frames a second: let down onto it at a landing's speed the
// helicopter floats, its underside at the water line, and lifts off again;
// falling onto it with the engine off it strikes the water as it would strike
// the ground, loses its rotors, and the wreck sinks.
#include <gtest/gtest.h>

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/zav_keyboard.h"
#include "flight/flight.h"
#include "flight/player.h"
#include "flight/vehicles.h"
#include "physics/zav_physic.h"
#include "scripted_flight.h"

namespace {

using koravel_test::Flight;

constexpr int kTypes = 8;
constexpr float kSeaFloor = -24;
// The water lets a floating hull's underside this far under at the most.
constexpr float kDraught = 0.5f;
// The collective a little under neutral: a slow descent.
constexpr float kSettling = COLLECTIVE_MIN / 20;

struct Case {
    int type;
    float fps;
};

std::string Name(const ::testing::TestParamInfo<Case>& info) {
    return "type" + std::to_string(info.param.type) + "_" + std::to_string(static_cast<int>(info.param.fps)) + "fps";
}

class WaterSurface : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        ASSERT_TRUE(flight_.ok());
        flight_.SetFrameRate(GetParam().fps);
    }

    int Frames(float seconds) const {
        return static_cast<int>(std::ceil(seconds / std::fmin(1 / GetParam().fps, 0.1f) - 0.01f));
    }

    // The lowest point of the hull's collision shape.
    static float Underside() {
        btVector3 lowest, highest;
        g_helicopter.m_physic->m_body->getAabb(lowest, highest);
        return lowest.y();
    }
    static float HullHeight() { return ZAV_PhysicBodyGetMatrix(g_helicopter.m_physic->m_body).m_posit.m_y; }

    // Spun up and lifted 15 units off its pad, then the land goes under the
    // sea: the helicopter hovers high over open water.
    void HoverOverTheSea() {
        flight_.Tap(ZAVK_r);
        flight_.RunUntil([] { return g_heli_add_rot_accelerate >= ROT_ACCELERATE_MAX; }, Frames(40));
        flight_.Hold(ZAVK_w, Frames(30));
        flight_.RunUntil([&] { return flight_.Height() > 15; }, Frames(30));
        flight_.Release(ZAVK_w);
        flight_.Run(1);
        player.collective = 0;
        player.collective_speed = 0;
        flight_.Flood(kSeaFloor);
        flight_.Run(Frames(2));
        ASSERT_GT(Underside(), 20) << "high over the water";
    }

    // Runs `seconds`, noting the lowest the underside and the hull went.
    void RunNoting(float seconds) {
        for (int i = 0; i < Frames(seconds); i++) {
            const float above = Underside(), speed = flight_.CombinedSpeed();
            flight_.Step();
            if (above > 0 && Underside() <= 0 && touchSpeed_ < 0) touchSpeed_ = speed;
            deepestUnderside_ = std::min(deepestUnderside_, Underside());
            lowestHull_ = std::min(lowestHull_, HullHeight());
        }
    }

    Flight flight_{GetParam().type};
    float deepestUnderside_ = 1000, lowestHull_ = 1000;
    float touchSpeed_ = -1;  // |v| + |w| as the underside reached the water
};

TEST_P(WaterSurface, ALandingSpeedDescentFloatsAndLiftsOffAgain) {
    HoverOverTheSea();
    ASSERT_FALSE(HasFatalFailure());
    // Down with the lever to 20 units over the water, then the lever set a
    // little under neutral, as a pilot settles onto it.
    flight_.Hold(ZAVK_s, Frames(60));
    flight_.RunUntil([] { return Underside() < 20; }, Frames(60));
    flight_.Release(ZAVK_s);
    flight_.Run(1);
    player.collective = kSettling;
    player.collective_speed = 0;
    for (int second = 0; second < 40 && deepestUnderside_ > 0; second++)
        RunNoting(1);
    flight_.Hold(ZAVK_s, Frames(10));  // and then pushed down on the water
    RunNoting(10);
    ASSERT_GE(touchSpeed_, 0) << "it came down on the water";
    ASSERT_LT(touchSpeed_, 5) << "at a landing's speed";
    EXPECT_GT(deepestUnderside_, -kDraught) << "the hull went under";
    EXPECT_GT(lowestHull_, 0) << "the hull went under";
    EXPECT_NE(g_helicopter.m_joint, nullptr) << "the rotors stay on";

    flight_.Hold(ZAVK_w, Frames(30));
    EXPECT_GT(flight_.RunUntil([] { return Underside() > 5; }, Frames(30)), 0) << "lifts off";
    EXPECT_NE(g_helicopter.m_joint, nullptr);
}

TEST_P(WaterSurface, AFallOntoTheWaterIsACrashAndTheWreckSinks) {
    HoverOverTheSea();
    ASSERT_FALSE(HasFatalFailure());
    flight_.Tap(ZAVK_r);  // the engine off: it falls
    flight_.RunUntil([] { return Underside() < 0; }, Frames(30));
    flight_.Run(Frames(1));
    EXPECT_EQ(g_helicopter.m_joint, nullptr) << "the rotors torn off";
    EXPECT_FALSE(vehicle[0].exist) << "crashed";
    flight_.Run(Frames(5));
    EXPECT_LT(HullHeight(), 0) << "the wreck sinks";
}

std::vector<Case> Cases() {
    std::vector<Case> cases;
    for (int type = 0; type < kTypes; ++type)
        for (float fps : {60.0f, 10.0f, 4.0f})
            cases.push_back({type, fps});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryHelicopter, WaterSurface, ::testing::ValuesIn(Cases()), Name);

}  // namespace

// The test pilot's control laws on a made-up helicopter state: which flight
// keys each situation asks for. No window and no game: a fault here would
// send every scenario the wrong way.
#include <gtest/gtest.h>

#include <cmath>

#include "pilot.h"

namespace {

using koravel_test::FlightKeys;
using koravel_test::FlightState;

// A hull at (100, 50, 100), nose along +x, at rest.
FlightState AtRest() {
    FlightState s;
    s.x = 100;
    s.y = 50;
    s.z = 100;
    s.noseX = 1;
    s.noseZ = 0;
    s.ground = 20;
    s.engine = true;
    return s;
}

TEST(PilotLaws, TheCollectiveAsksForTheClimbOrDescentTheHeightNeeds) {
    struct Case {
        const char* name;
        float height, vy;
        bool raise, lower;
    } cases[] = {
        {"far below: climb", 80, 0, true, false},
        {"climbing fast enough already", 80, 4, false, false},
        {"far above: sink", 20, 0, false, true},
        {"at the height, still", 50, 0, false, false},
        {"at the height, sinking", 50, -2, true, false},
        {"at the height, rising", 50, 2, false, true},
    };
    for (const Case& c : cases) {
        FlightState s = AtRest();
        s.vy = c.vy;
        const FlightKeys keys = koravel_test::HoldHeight(s, c.height);
        EXPECT_EQ(keys.raise, c.raise) << c.name;
        EXPECT_EQ(keys.lower, c.lower) << c.name;
    }
}

TEST(PilotLaws, BearingIsPositiveToTheRightOfTheNose) {
    const FlightState s = AtRest();  // nose +x; with y up its right is +z
    EXPECT_NEAR(koravel_test::BearingFromNose(s, 200, 100), 0, 1e-3);
    EXPECT_NEAR(koravel_test::BearingFromNose(s, 100, 200), 90, 1e-3);
    EXPECT_NEAR(koravel_test::BearingFromNose(s, 100, 0), -90, 1e-3);
    EXPECT_NEAR(std::fabs(koravel_test::BearingFromNose(s, 0, 100)), 180, 1e-3);
}

TEST(PilotLaws, FlyingToAPointTurnsFirstThenDrivesAlongTheNose) {
    FlightState s = AtRest();
    // Behind to the right: the pedals turn right, the cyclic only holds still.
    FlightKeys keys = koravel_test::FlyTo(s, 100, 300, 50);
    EXPECT_TRUE(keys.yawRight);
    EXPECT_FALSE(keys.yawLeft);
    EXPECT_FALSE(keys.forward);
    // Straight ahead and far: forward, no pedals.
    keys = koravel_test::FlyTo(s, 900, 100, 50);
    EXPECT_TRUE(keys.forward);
    EXPECT_FALSE(keys.yawLeft || keys.yawRight);
    // Straight ahead and already fast for how near it is: back.
    s.vx = 12;
    keys = koravel_test::FlyTo(s, 110, 100, 50);
    EXPECT_TRUE(keys.back);
    EXPECT_FALSE(keys.forward);
}

TEST(PilotLaws, HoveringCancelsDriftAndLandingOnlyEverSinks) {
    FlightState s = AtRest();
    s.vz = 3;  // drifting to the right of the nose
    FlightKeys keys = koravel_test::HoverOver(s, 100, 100, 50);
    EXPECT_TRUE(keys.left);
    EXPECT_FALSE(keys.right);
    s = AtRest();
    keys = koravel_test::LandAt(s, 100, 100);
    EXPECT_TRUE(keys.lower);
    EXPECT_FALSE(keys.raise);
    s.contact = true;
    keys = koravel_test::LandAt(s, 100, 100);
    EXPECT_TRUE(keys.lower);
}

// The long legs: full cruise far out, then no faster than the hull can
// still brake to a stop at the point, and the short-range fall-off at the end.
TEST(PilotLaws, TheCruiseBrakesInTimeForThePoint) {
    EXPECT_FLOAT_EQ(koravel_test::CruiseSpeed(2000, 40), 40);
    float last = 40;
    for (float d = 1000; d >= 0; d -= 50) {
        const float v = koravel_test::CruiseSpeed(d, 40);
        EXPECT_LE(v, last) << d;
        EXPECT_LE(v * v, 2 * 1.5f * d + 1e-3f) << "cannot stop in " << d;
        last = v;
    }
    EXPECT_FLOAT_EQ(koravel_test::CruiseSpeed(0, 40), 0);
    // Far ahead on the nose: forward; behind: the turn comes first.
    FlightState s = AtRest();
    EXPECT_TRUE(koravel_test::CruiseTo(s, 2100, 100, 50, 40).forward);
    const FlightKeys behind = koravel_test::CruiseTo(s, -1900, 100, 50, 40);
    EXPECT_FALSE(behind.forward);
    EXPECT_TRUE(behind.yawLeft || behind.yawRight);
}

// At cruise speeds the cyclic holds a tilt of the nose for the speed's error,
// so the hull, which answers late, is not driven past the speed it should keep.
TEST(PilotLaws, TheCruiseHoldsATiltForTheSpeedsError) {
    struct Case {
        const char* name;
        float speed, tilt;
        bool forward, back;
    } cases[] = {
        {"slow and level: nose down", 0, 0, true, false},
        {"slow, nose well down already: hold", 10, 25, false, false},
        {"at speed and level: hold", 40, 0, false, false},
        {"at speed, nose still down: raise it", 40, 20, false, true},
        {"too fast: nose up", 55, 0, false, true},
    };
    for (const Case& c : cases) {
        FlightState s = AtRest();
        s.vx = c.speed;
        s.tilt = c.tilt;
        const FlightKeys keys = koravel_test::CruiseTo(s, 2100, 100, 50, 40);
        EXPECT_EQ(keys.forward, c.forward) << c.name;
        EXPECT_EQ(keys.back, c.back) << c.name;
    }
}

// The rope's top hangs 2 below and 1 behind the hull's centre: holding it at a
// point holds the hull that far above and ahead of it.
TEST(PilotLaws, HoldingAPointOfTheHullMovesTheHullByItsOffset) {
    const FlightState s = AtRest();  // at (100, 50, 100), nose +x
    const float top[3] = {99, 48, 100};
    // The top wanted where it is: nothing to do.
    EXPECT_EQ(koravel_test::HoldPointAt(s, top, 99, 48, 100), FlightKeys{});
    // The top wanted 10 lower and 10 ahead: sink and drive forward.
    const FlightKeys keys = koravel_test::HoldPointAt(s, top, 109, 38, 100);
    EXPECT_TRUE(keys.lower);
    EXPECT_TRUE(keys.forward);
    EXPECT_FALSE(keys.left || keys.right || keys.back || keys.raise);
}

}  // namespace

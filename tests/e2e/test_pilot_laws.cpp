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

// The same hull with the cargo rope hanging from two units under it and a
// crate whose sling apex lies a rope's length (10) under the rope top.
FlightState OverACrate() {
    FlightState s = AtRest();
    s.hasRopeTop = true;
    s.ropeX = 100;
    s.ropeY = 48;
    s.ropeZ = 100;
    s.hasLoad = true;
    s.loadX = 100;
    s.loadY = 38;
    s.loadZ = 100;
    s.loadGround = 36;
    return s;
}

// The hook aims the rope top, not the hull: where the rope hangs off the
// hull's centre the hull stands off the crate by as much.
TEST(PilotLaws, HookingHoldsTheRopeTopARopesLengthOverTheApex) {
    struct Case {
        const char* name;
        float ropeX, loadX, loadY;
        bool forward, back, raise, lower;
    } cases[] = {
        {"right over the hook point", 100, 100, 38, false, false, false, false},
        {"the crate ahead of the nose", 100, 110, 38, true, false, false, false},
        {"the crate behind", 100, 90, 38, false, true, false, false},
        {"the rope hangs behind the hull's centre", 96, 100, 38, true, false, false, false},
        {"too high over the crate", 100, 100, 30, false, false, false, true},
        {"too low", 100, 100, 44, false, false, true, false},
    };
    for (const Case& c : cases) {
        FlightState s = OverACrate();
        s.ropeX = c.ropeX;
        s.loadX = c.loadX;
        s.loadY = c.loadY;
        const FlightKeys keys = koravel_test::HookOver(s, 10);
        EXPECT_EQ(keys.forward, c.forward) << c.name;
        EXPECT_EQ(keys.back, c.back) << c.name;
        EXPECT_EQ(keys.raise, c.raise) << c.name;
        EXPECT_EQ(keys.lower, c.lower) << c.name;
    }
    FlightState s = OverACrate();
    EXPECT_NEAR(koravel_test::HookMiss(s, 10), 0, 1e-4);
    s.loadX = 103;
    s.loadY = 34;
    EXPECT_NEAR(koravel_test::HookMiss(s, 10), 5, 1e-4);
    s.hasLoad = false;
    EXPECT_GT(koravel_test::HookMiss(s, 10), 1000) << "no load is never in reach";
    EXPECT_EQ(koravel_test::HookOver(s, 10), koravel_test::HoldHeight(s, s.y)) << "no load: hold where it is";
}

// Setting down moves the hull by what the hooked load's apex is off.
TEST(PilotLaws, SettingDownMovesTheHullByWhatTheLoadIsOff) {
    FlightState s = OverACrate();
    s.hooked = true;
    EXPECT_TRUE(koravel_test::HoldLoadAt(s, 100, 100, 30).lower);
    EXPECT_TRUE(koravel_test::HoldLoadAt(s, 100, 100, 45).raise);
    const FlightKeys there = koravel_test::HoldLoadAt(s, 100, 100, 38);
    EXPECT_FALSE(there.raise || there.lower);
    s.hasLoad = false;
    EXPECT_EQ(koravel_test::HoldLoadAt(s, 100, 100, 30), koravel_test::HoverOver(s, 100, 100, s.y))
        << "no load: hold the height";
}

// The rope hangs from a point off the hull: the hover puts that point, not
// the hull, over the wanted spot and at the wanted height.
TEST(PilotLaws, HoveringOnTheRopeHoldsTheRopesTopOverThePoint) {
    FlightState s = AtRest();  // nose +x, its right +z
    s.ropeX = s.x;
    s.ropeY = s.y - 1;
    s.ropeZ = s.z + 4;  // the rope's top four units right of the hull
    FlightKeys keys = koravel_test::HoverRopeOver(s, 100, 100, 49);
    EXPECT_TRUE(keys.left) << "the hull moves left to bring its rope over the point";
    EXPECT_FALSE(keys.right);
    EXPECT_FALSE(keys.raise || keys.lower) << "the rope's top is at the height";
    keys = koravel_test::HoverRopeOver(s, 100, 104, 55);
    EXPECT_FALSE(keys.left || keys.right) << "the rope's top is over the point";
    EXPECT_TRUE(keys.raise);
}

TEST(PilotLaws, TheHookLetsGoNoHigherThanTheRopeAndFortyOverGroundOrSea) {
    struct Case {
        const char* name;
        float y, ground;
        bool allowed;
    } cases[] = {
        {"over land, at the limit", 20 + 12 + 40, 20, true},
        {"over land, above it", 20 + 12 + 40.5f, 20, false},
        {"over the sea the surface counts", 52, -30, true},
        {"over the sea, above it", 52.5f, -30, false},
    };
    for (const Case& c : cases) {
        FlightState s = AtRest();
        s.y = c.y;
        s.ground = c.ground;
        EXPECT_EQ(koravel_test::HookReleaseAllowed(s, 12), c.allowed) << c.name;
    }
}

TEST(PilotLaws, AFasterCruiseKeepsDrivingWhereTheDefaultHolds) {
    FlightState s = AtRest();
    s.vx = 14;  // along the nose, the point far ahead
    FlightKeys keys = koravel_test::FlyTo(s, 2000, 100, 50);
    EXPECT_FALSE(keys.forward || keys.back);
    keys = koravel_test::FlyTo(s, 2000, 100, 50, 30);
    EXPECT_TRUE(keys.forward);
}

TEST(PilotLaws, TheAutohoverGoesOffUnderWayOnALongLegAndOnAgainNearItsEnd) {
    struct Case {
        const char* name;
        bool autohover;
        float speed, left;
        bool tap;
    } cases[] = {
        {"on, under way, far to go", true, 14, 1000, true},
        {"on, still slow", true, 5, 1000, false},
        {"on, near the end", true, 14, 150, false},
        {"off, fast", false, 25, 50, false},
        {"off, slow near the end", false, 5, 50, true},
        {"off, slow far out", false, 5, 1000, false},
    };
    for (const Case& c : cases) {
        FlightState s = AtRest();
        s.autohover = c.autohover;
        s.vx = c.speed;
        EXPECT_EQ(koravel_test::AutohoverTapWanted(s, c.left), c.tap) << c.name;
    }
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

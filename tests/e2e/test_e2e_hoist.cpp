// A part of type 0 (hoist someone aboard), finished by the test pilot: a
// profile written with the game's own SaveProfiles and SaveStats (map 1,
// mission 1 unlocked), the profile screen, "play", the hangar's computer
// (mission 1, helicopter 1), the level start, the walk to the helicopter, the
// engine; then over the hiker on the field north of the pad, hovering with
// the hoist's line clear of the ground and the hull low enough to count as
// in the zone, until the rescuer is down and the hiker on the hook. The
// short mission round the base stands in for map 1's mission 1.
#include <gtest/gtest.h>

#include <cmath>

#include "flight/flight.h"
#include "flight/rope.h"
#include "scenario.h"
#include "world/terrain.h"

namespace {

using namespace koravel_test;

// The scenario mission "hoist": one part, the hiker standing at the zone's
// middle, a 15-unit rope.
constexpr float kFieldX = 3300, kFieldZ = 5320;
constexpr float kAbove = 15;  // cruise height over the ground
// The hoist's top over the hiker's ground: the line (15 units) must not reach
// the ground for the rescuer to go down, yet the hull must stay within the
// zone (12 units round the hiker's feet, the hull counting 5 more).
constexpr float kRopeTopAbove = 16.3f;

void Hoist(FlightContext& c) {
    const FlightState& s = c.state;
    const float hikerGround = GetLandHeight(kFieldX, kFieldZ);
    switch (c.phase) {
        case 0:  // lift off, then the autohover holds what the keys leave alone
            if (LiftOff(c, kAbove))
                c.phase = 1;
            break;
        case 1:  // over to the hiker
            c.pilot.Hold(FlyTo(s, kFieldX, kFieldZ, hikerGround + kRopeTopAbove + s.y - s.ropeY));
            if (DistanceTo(s, kFieldX, kFieldZ) < 10)
                c.phase = 2;
            break;
        default:  // the hoist over the hiker until the rescue is done
            c.pilot.Hold(HoverRopeOver(s, kFieldX, kFieldZ, hikerGround + kRopeTopAbove));
            if (c.since % 60 == 0)
                Trace("hoist: rope top (%.1f, %.1f, %.1f) over ground %.1f, rescuer %.1f down of %.1f, "
                      "hiker in reach %d\n",
                      s.ropeX, s.ropeY, s.ropeZ, hikerGround, g_helicopter.m_rescue_rope_len, g_rope_len,
                      g_helicopter.m_actor_victim_zone ? 1 : 0);
            break;
    }
}

// The short mission is found in place of map 1's mission 1 through the
// computer and the level start: one part, round the hiker on the field.
TEST(Hoist, TheShortMissionStandsInForMissionOneToTheLevelStart) {
    ExpectScenarioStartsMission(ShortMissionOnMapOne("hoist", Hoist), 1, kFieldX, kFieldZ);
}

// About 5100 frames: the walk to the helicopter and the rotor's spin-up take
// 2950 of them. Flown twice from one seed, with a play frame drawn now and
// then: both flights end in the same state.
TEST(Hoist, FlownFromAWrittenProfileToTheMissionsSuccess) {
    ScenarioResult flights[2];
    for (ScenarioResult& flight : flights)
        flight = ExpectShortMissionSucceeds(ShortMissionOnMapOne("hoist", Hoist), 7000, 10);
    ASSERT_TRUE(flights[0].progress && flights[1].progress);
    EXPECT_EQ(flights[0].progress->reachedAt[kStepMissionDone], flights[1].progress->reachedAt[kStepMissionDone]);
    EXPECT_EQ(flights[0].progress->lastStateHash, flights[1].progress->lastStateHash);
}

// The first 600 frames of play, every one drawn (with the cheapest effects)
// and one in 300 drawn: the same flight, hash for hash every second.
TEST(Hoist, DrawnAndMostlyUndrawnFramesFlyTheSameFlight) {
    ScenarioOptions options = ShortMissionOnMapOne("hoist", Hoist);
    options.stopAfter = kStepInPlay;
    options.framesAfterStop = 600;
    options.frameLimit = 4000;
    options.cheapestEffects = true;
    const int perDrawing[2] = {1, kHeadlessFramesPerDrawing};
    ScenarioResult runs[2];
    for (int i = 0; i < 2; ++i) {
        options.playFramesPerDrawing = perDrawing[i];
        runs[i] = RunScenario(options);
        ASSERT_TRUE(runs[i].progress && runs[i].run);
        SCOPED_TRACE(runs[i].Account());
        ASSERT_TRUE(runs[i].run->RanClean());
        ASSERT_GE(runs[i].progress->stateHashes, 600 / kStateHashInterval);
    }
    for (int k = 0; k < 600 / kStateHashInterval; ++k)
        EXPECT_EQ(runs[0].progress->stateHash[k], runs[1].progress->stateHash[k])
            << "play frame " << k * kStateHashInterval;
}

}  // namespace

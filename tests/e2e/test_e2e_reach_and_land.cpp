// Parts of type 1 (reach a zone) and 2 (land in a zone with the engine off),
// finished by the test pilot: a profile written with the game's own
// SaveProfiles and SaveStats (map 1, mission 1 unlocked), the profile screen,
// "play", the hangar's computer (mission 1, helicopter 1), the level start,
// the walk to the helicopter, the engine; then over the field south of the
// pad, back onto the pad and the engine off. The short mission round the
// base stands in for map 1's mission 1 (same helicopters).
#include <gtest/gtest.h>

#include <cmath>

#include "missions/missions.h"
#include "scenario.h"

namespace {

using namespace koravel_test;

// The scenario mission "reach_and_land": part 0 reaches the field, part 1
// lands on the pad the flight starts from.
constexpr float kFieldX = 3300, kFieldZ = 5320;
constexpr float kPadX = 3300, kPadZ = 5470;
constexpr float kAbove = 15;  // cruise height over the ground

void ReachAndLand(FlightContext& c) {
    const FlightState& s = c.state;
    switch (c.phase) {
        case 0:
            if (LiftOff(c, kAbove))
                c.phase = 1;
            break;
        case 1:  // over the field until the zone counts
            c.pilot.Hold(DistanceTo(s, kFieldX, kFieldZ) > 15 ? FlyTo(s, kFieldX, kFieldZ, s.ground + kAbove)
                                                               : HoverOver(s, kFieldX, kFieldZ, s.ground + kAbove));
            if (g_mission.m_part_num >= 1)
                c.phase = 2;
            break;
        case 2:  // back over the pad
            c.pilot.Hold(DistanceTo(s, kPadX, kPadZ) > 8 ? FlyTo(s, kPadX, kPadZ, s.ground + kAbove)
                                                         : HoverOver(s, kPadX, kPadZ, s.ground + kAbove));
            if (DistanceTo(s, kPadX, kPadZ) < 3 && std::hypot(s.vx, s.vz) < 1)
                c.phase = 3;
            break;
        default:  // down onto it, engine off
            LandAndStopEngine(c, kPadX, kPadZ, 3);
            break;
    }
}

// The short mission is found in place of map 1's mission 1 through the
// computer and the level start: the level runs its two parts, the first over
// the field.
// A fresh profile written on map 1 with mission 1 unlocked; the short
// mission in place of mission 1, flown with helicopter 1.
ScenarioOptions ShortMission() { return ShortMissionOnMapOne("reach_and_land", ReachAndLand); }

TEST(ReachAndLand, TheShortMissionStandsInForMissionOneToTheLevelStart) {
    ExpectScenarioStartsMission(ShortMission(), 2, kFieldX, kFieldZ);
}

// The whole flight takes about 7900 frames (the walk to the helicopter and
// the rotor's spin-up 2950 of them), flown headless: one play frame in 300 is
// drawn. KORAVEL_E2E_FLIGHT=1 draws every frame, for watching it.
// After the success the player opens the pause menu, which offers the way
// back to the hangar as it reads once the mission is over, and goes back to
// the flight to walk in at the base.
TEST(ReachAndLand, FlownFromAWrittenProfileToTheMissionsSuccess) {
    ScenarioOptions options = ShortMission();
    options.menuAfterSuccess = true;
    options.framesAfterStop = 300;
    const ScenarioResult result = ExpectShortMissionSucceeds(options, 9000, 10);
    ASSERT_TRUE(result.progress);
    EXPECT_STREQ(result.progress->menuPlayRow, "Back to the hangar\n");
    EXPECT_STREQ(result.progress->dialog, "Scenario complete|Press [ESCAPE] to return to the hangar.");
}

}  // namespace

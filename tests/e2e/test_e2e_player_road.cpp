// The player's road once: a fresh folder, a name typed on the profile screen,
// "play", the hangar's computer (mission 1 of map 1, then the helicopter page,
// which opens on helicopter 1, the one that mission allows), accept, the level
// start, the walk to the helicopter, the training flight (hold the zone over
// the town, land on the base pad with the engine off), out of the helicopter,
// the base zone's menu into the hangar, and out by the hangar's door.
#include <gtest/gtest.h>

#include <cmath>

#include "game_run.h"
#include "missions/missions.h"
#include "scenario.h"

namespace {

using namespace koravel_test;

// Mission 1 of map 1: part 0 holds the zone over the town, part 1 lands on the
// base pad with the engine off.
constexpr float kTownX = 7450, kTownZ = 6350;
constexpr float kPadX = 3300, kPadZ = 5470;
constexpr float kCruiseAbove = 40;
constexpr float kCruise = 40;  // units a second on the two long legs, braking in time

void TrainingFlight(FlightContext& c) {
    const FlightState& s = c.state;
    switch (c.phase) {
        case 0:  // lift off
            c.pilot.Hold(HoldHeight(s, s.ground + 15));
            if (s.y > s.ground + 10)
                c.phase = 1;
            break;
        case 1:  // to the town, and hold the zone there
            c.pilot.Hold(DistanceTo(s, kTownX, kTownZ) > 30
                             ? CruiseTo(s, kTownX, kTownZ, s.ground + kCruiseAbove, kCruise)
                             : HoverOver(s, kTownX, kTownZ, s.ground + kCruiseAbove));
            if (g_mission.m_part_num >= 1)
                c.phase = 2;
            break;
        case 2:  // back over the pad
            c.pilot.Hold(CruiseTo(s, kPadX, kPadZ, s.ground + kCruiseAbove, kCruise));
            if (DistanceTo(s, kPadX, kPadZ) < 6 && std::fabs(s.vx) + std::fabs(s.vz) < 2)
                c.phase = 3;
            break;
        default:  // down onto it, engine off
            LandAndStopEngine(c, kPadX, kPadZ, 3);
            break;
    }
}

ScenarioOptions Road() {
    ScenarioOptions options;
    options.typeName = true;
    options.mission = 1;
    options.helicopter = 1;
    options.flight = TrainingFlight;
    return options;
}

// From the typed name through the menu, the hangar and its computer to the
// level start: the pilot stands in the level of the chosen mission with the
// chosen helicopter.
TEST(PlayerRoad, FromATypedNameThroughTheComputerToTheLevelStart) {
    ScenarioOptions options = Road();
    options.stopAfter = kStepInPlay;
    options.frameLimit = 2500;
    ExpectScenarioReachesPlay(options);
}

// The whole road, flown with one play frame in 300 drawn.
TEST(PlayerRoad, FromATypedNameThroughTheTrainingFlightToTheHangarsDoor) {
    ScenarioOptions options = Road();
    options.frameLimit = 34000;
    ScenarioResult result = RunScenario(options);
    ASSERT_TRUE(result.progress && result.run);
    SCOPED_TRACE(result.Account());
    EXPECT_EQ(result.run->status, 0);
    for (int step = 0; step < kStepCount; ++step)
        EXPECT_GE(result.progress->reachedAt[step], 0) << ScenarioStepName(step);
    EXPECT_TRUE(result.run->RanClean());
}

}  // namespace

// One mission of each map flown whole as a person flies it, by what the
// screen shows (guided_flight.h): from a profile that has it open, with the
// helicopter the hangar's computer offers first, through the walk, the
// boarding and the engine, every part of the mission by the minimap and the
// guidance's frames, rings and hint line, to the success and the statistics
// it saves. The mission sweep (mission_sweep) flies every mission this way;
// these are the ones every test run flies: a swimmer hoisted from the sea, a
// water tank carried to a building site, a fuel tank set down by the ski pad,
// a casualty hoisted from a ferry's deck, a ranger hoisted from the woods.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "guided_flight.h"
#include "menus/hangar_rules.h"
#include "scenario.h"

namespace {

using namespace koravel_test;

struct GuidedMission {
    int map, mission;
    int frames;  // the walk, the spin-up and the flight, with room to spare
};

// The reputation the mission's script awards, as the game reads it.
int ScriptReputation(int map, int mission) {
    char path[256];
    snprintf(path, sizeof path, "%s/data/eng/map%02d/mission%d.txt", KORAVEL_RUNTIME_DIR, map, mission);
    std::ifstream file(path);
    std::string line;
    while (std::getline(file, line)) {
        std::istringstream words(line);
        std::string key;
        int value = 0;
        if (words >> key >> value && key == "#reputation")
            return value;
    }
    return 0;
}

void FlyToItsSuccess(const GuidedMission& m) {
    SCOPED_TRACE("map " + std::to_string(m.map) + " mission " + std::to_string(m.mission));
    ScenarioProfile profile;
    profile.map = m.map;
    profile.mission = m.mission;
    profile.missionsDone = (m.map - 1) * 9 + m.mission - 1;
    profile.reputation = 100 * profile.missionsDone;
    profile.helicopter = FirstAllowedHelicopter(m.map, m.mission, 0xff);
    ASSERT_GE(profile.helicopter, 0);
    ScenarioOptions options = MissionOnMap(GuidedFlight, profile);
    options.stopAfter = kStepMissionDone;
    options.frameLimit = m.frames;
    const ScenarioResult result =
        ExpectScenarioMissionSucceeds(options, ScenarioProfileStats(profile), ScriptReputation(m.map, m.mission));
    ASSERT_TRUE(result.progress);
    EXPECT_EQ(result.progress->map, m.map);
    EXPECT_EQ(result.progress->failedAt, 0) << "last hint: " << result.progress->hint;
}

TEST(GuidedMissions, MapOneTheSwimmerOffTheBeach) { FlyToItsSuccess({1, 2, 48000}); }
TEST(GuidedMissions, MapTwoTheWaterTankToTheBuildingSite) { FlyToItsSuccess({2, 4, 40000}); }
TEST(GuidedMissions, MapThreeTheFuelTankByTheSkiPad) { FlyToItsSuccess({3, 1, 40000}); }
TEST(GuidedMissions, MapFourTheCasualtyOnTheFerry) { FlyToItsSuccess({4, 5, 42000}); }
TEST(GuidedMissions, MapFiveTheRangerInTheWoods) { FlyToItsSuccess({5, 2, 44000}); }

}  // namespace

// A profile that the game's own SaveProfiles and SaveStats wrote before the
// start (three missions done, mission 3 unlocked and chosen last) is chosen on
// the profile screen; the hangar's computer steps to mission 3 and to
// helicopter 2, one that mission allows, and the level starts with them.
#include <gtest/gtest.h>

#include "game_run.h"
#include "scenario.h"

namespace {

using namespace koravel_test;

TEST(WrittenProfile, IsChosenAndTheComputerStartsTheMissionItUnlocked) {
    ScenarioOptions options;
    options.typeName = false;
    options.writeProfile = [] { WriteProfile(2, 130, 3, 1, 0); };
    options.mission = 3;
    options.helicopter = 2;
    options.stopAfter = kStepInPlay;
    options.frameLimit = 2500;
    ExpectScenarioReachesPlay(options);
}

}  // namespace

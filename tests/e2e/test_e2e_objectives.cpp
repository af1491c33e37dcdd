// What a player reads when a mission starts, at a fast and at a slow frame
// rate: map 4's sixth mission (the yacht sunk in a gale) started from the
// hangar's computer, its opening shot watched to the end without a key
// touched. The first part's text ("Search the water for the missing") shows
// once play begins, for its whole reading time; at two frames a second it
// stays as many seconds of wall time as at sixty, while the world, the clock
// of the time of day and the mission's clock move a tenth of a second a frame
// together.
#include <gtest/gtest.h>

#include "scenario.h"

namespace {

using namespace koravel_test;

// Map 4 open with its first five missions done, the sixth flown with helicopter 1.
constexpr ScenarioProfile kGaleProfile{32, 2000, 6, 1, 4};

struct Watched {
    int framesPerSecond;
    int framesAfterPlay;  // the opening shot and the text's time, with room to spare
};

ScenarioResult WatchTheStart(const Watched& w) {
    ScenarioOptions options = MissionOnMap(nullptr, kGaleProfile);
    options.watchOpeningShot = true;
    options.framesPerSecond = w.framesPerSecond;
    options.stopAfter = kStepInPlay;
    options.framesAfterStop = w.framesAfterPlay;
    options.frameLimit = 4000;
    ScenarioResult result = RunScenario(options);
    if (!result.progress || !result.run) {
        ADD_FAILURE() << "the scenario did not run";
        return result;
    }
    SCOPED_TRACE(result.Account());
    EXPECT_EQ(result.run->status, kFrameLimitStatus);
    EXPECT_TRUE(result.run->RanClean());
    EXPECT_EQ(result.progress->map, 4);
    EXPECT_EQ(result.progress->mission, 6);
    EXPECT_GT(result.progress->openingShotEndedAt, result.progress->reachedAt[kStepInPlay]);
    return result;
}

// The shot lasts some 14 s, the text 8.3: counted down under the shot, it
// was gone by the time play began.
TEST(Objectives, TheFirstObjectiveShowsOnceTheOpeningShotIsOver) {
    const ScenarioResult result = WatchTheStart({60, 1500});
    ASSERT_TRUE(result.progress);
    EXPECT_GE(result.progress->objectiveFrames, 7 * 60) << "frames the text showed after the shot";
}

TEST(Objectives, AtTwoFramesASecondTheTextStaysItsReadingTimeAndTheClocksKeepToTheWorld) {
    const ScenarioResult result = WatchTheStart({2, 120});
    ASSERT_TRUE(result.progress);
    const ScenarioProgress& p = *result.progress;
    EXPECT_GE(p.objectiveFrames, 7 * 2) << "frames the text showed after the shot";
    // A tenth of a second a frame for the world and the game clock (to a
    // frame or two: the run ends within them), and about a clock second a
    // second of it for the time of day.
    const float world = 0.1f * static_cast<float>(p.reachedAt[kStepInPlay] + 120 - p.openingShotEndedAt);
    const float gameClock = static_cast<float>(p.lastMs - p.timerAtShotEnd) / 1000;
    EXPECT_NEAR(gameClock, world, 0.25f);
    EXPECT_NEAR(p.dayAtEnd - p.dayAtShotEnd, gameClock, 0.02f * gameClock + 0.15f);
}

}  // namespace

// A mission that fails awards nothing: a profile written with the game's own
// SaveProfiles and SaveStats (two missions done, reputation 20, missions 1 to
// 3 of map 1 unlocked) is chosen, the hangar's computer starts the short
// mission "time_out" in place of mission 1, and its one second runs out
// while the pilot walks to the helicopter. The same run made twice ends
// alike, to the byte and the bit.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "scenario.h"
#include "shell/profiles.h"

namespace {

using namespace koravel_test;

constexpr int kMissionsDone = 2, kReputation = 20, kMaxMission = 3;

ScenarioOptions TimeOutScenario() {
    ScenarioOptions options;
    options.typeName = false;
    options.writeProfile = [] { WriteProfile(kMissionsDone, kReputation, kMaxMission, 1, 1); };
    options.mission = 1;
    options.helicopter = 1;
    options.scenarioMission = "time_out";
    options.endAtFailure = true;
    options.frameLimit = 2500;
    return options;
}

statistics Before() {
    statistics before{};
    before.missions_done = kMissionsDone;
    before.reputation = kReputation;
    before.maxlevel = 1;
    before.maxmission = kMaxMission;
    return before;
}

class TimeOut : public ::testing::Test {
protected:
    // Run i of the scenario, made and checked where a test first asks for
    // it: the tests share the runs, so the suite plays the game twice.
    static std::shared_ptr<ScenarioProgress> Run(int i) {
        if (!runs_[i])
            runs_[i] = ExpectScenarioMissionFails(TimeOutScenario(), Before()).progress;
        return runs_[i];
    }
    static void TearDownTestSuite() {
        for (auto& run : runs_)
            run.reset();
    }

private:
    static std::shared_ptr<ScenarioProgress> runs_[2];
};

std::shared_ptr<ScenarioProgress> TimeOut::runs_[2];

TEST_F(TimeOut, AFailedMissionLeavesTheStatisticsAsTheyWere) { Run(0); }

// Both runs start from the harness's fixed seed and clock.
TEST_F(TimeOut, TwoRunsFromOneSeedEndWithTheSameStatisticsAndBodies) {
    const std::shared_ptr<ScenarioProgress> first = Run(0), second = Run(1);
    ASSERT_TRUE(first && second);
    const ScenarioProgress &a = *first, &b = *second;
    EXPECT_NE(a.hull[12], 0.0f) << "no hull was kept";
    EXPECT_NE(a.pilotOnFoot[0], 0.0f) << "no pilot on foot was kept";
    EXPECT_EQ(a.failedAt, b.failedAt);
    ASSERT_EQ(a.statsSize, b.statsSize);
    EXPECT_EQ(memcmp(a.stats, b.stats, static_cast<size_t>(a.statsSize)), 0) << "stats.txt differs";
    EXPECT_EQ(memcmp(a.hull, b.hull, sizeof a.hull), 0) << "the hull's matrix differs";
    EXPECT_EQ(memcmp(a.pilotOnFoot, b.pilotOnFoot, sizeof a.pilotOnFoot), 0) << "the pilot stands elsewhere";
}

}  // namespace

// A second start on the same per-user folder finds what the first left: the
// first start chooses a profile written with the game's own SaveProfiles and
// SaveStats (two missions done, reputation 20, missions 1 to 3 of map 1
// unlocked), binds the autohover to K on the menu's first controls page,
// goes back to the main page with Esc and leaves by the exit row; the second
// start lists the profile on the profile screen and, once it is chosen, has
// its statistics and the autohover on K.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "core/zav_keyboard.h"
#include "e2e_player.h"
#include "first_screens.h"
#include "menus/menus.h"
#include "scenario.h"
#include "shell/input.h"
#include "shell/profiles.h"
#include "test_support.h"

namespace {

using namespace koravel_test;

constexpr int kMissionsDone = 2, kReputation = 20, kMaxMission = 3;
constexpr int kAutohoverOrdinal = 2;  // its row on the first controls page
constexpr int kNewKey = ZAVK_k;

// What each start saw, kept in one page for both.
struct StartsRecord {
    StepRecord first, second;
    int autohoverBefore, autohoverAfter;  // its keyboard code, in the first start
    char listed[32];                      // slot 0's name on the second start's profile screen
    int profileChosen;                    // what the second start found once the profile was chosen
    statistics found;
    int autohoverFound;
};

int AutohoverKey() { return g_player_input ? g_player_input->GetIndex(KEY_AUTO_HOVER, INPUT_STATE_KEYBOARD) : 0; }

enum FirstStep { kFirstProfileScreen, kFirstProfileChosen, kControlsOpen, kRowWaiting, kKeyBound, kBackOnMain,
                 kFirstExit, kFirstStepCount };
const char* const kFirstNames[] = {"profile screen", "profile chosen", "controls open", "row waiting",
                                   "key bound",      "back on main",   "exit"};
const StepList kFirstSteps = {kFirstNames, kFirstStepCount};

class FirstStart : public RoadPlayer {
public:
    FirstStart(GameHarness& harness, StartsRecord& record)
        : RoadPlayer(harness, record.first, kFirstSteps), r_(record) {}

    void Frame() override {
        switch (NextStep()) {
            case kFirstProfileScreen: ReachedIf(ProfileScreenUp(), kFirstProfileScreen); break;
            case kFirstProfileChosen: ReachedIf(ChooseWrittenProfile(), kFirstProfileChosen); break;
            case kControlsOpen: ReachedIf(ChooseMenuRow(kPageMain, kMenuControls, 30), kControlsOpen); break;
            case kRowWaiting:
                if (FirstFrame())
                    r_.autohoverBefore = AutohoverKey();
                ReachedIf(ChooseMenuRow(kPageControls1, kAutohoverOrdinal, 20), kRowWaiting);
                break;
            case kKeyBound: BindTheKey(); break;
            case kBackOnMain: ReachedIf(EscapeToMenu(), kBackOnMain); break;
            case kFirstExit: ReachedIf(ClickMenusExit(), kFirstExit); break;
            default: break;
        }
    }

private:
    void BindTheKey() {
        if (Waited() == 5)
            h_.KeyTap(frame(), kNewKey);
        if (Waited() == 20) {
            r_.autohoverAfter = AutohoverKey();
            Reached(kKeyBound);
        }
    }

    StartsRecord& r_;
};

enum SecondStep { kSecondProfileScreen, kSecondProfileChosen, kFound, kSecondExit, kSecondStepCount };
const char* const kSecondNames[] = {"profile screen", "profile chosen", "found", "exit"};
const StepList kSecondSteps = {kSecondNames, kSecondStepCount};

class SecondStart : public RoadPlayer {
public:
    SecondStart(GameHarness& harness, StartsRecord& record)
        : RoadPlayer(harness, record.second, kSecondSteps), r_(record) {}

    void Frame() override {
        switch (NextStep()) {
            case kSecondProfileScreen:
                if (ProfileScreenUp()) {
                    snprintf(r_.listed, sizeof r_.listed, "%s", profile[0].name);
                    Reached(kSecondProfileScreen);
                }
                break;
            case kSecondProfileChosen: ReachedIf(ChooseWrittenProfile(), kSecondProfileChosen); break;
            case kFound:
                if (Waited() == 30) {
                    r_.profileChosen = activeprofile;
                    r_.found = stats;
                    r_.autohoverFound = AutohoverKey();
                    Reached(kFound);
                }
                break;
            case kSecondExit: ReachedIf(ClickMenusExit(), kSecondExit); break;
            default: break;
        }
    }

private:
    StartsRecord& r_;
};

// A start on `folder` that the exit row ends; the frame limit only guards.
template <typename Player>
GameRun Start(const std::string& folder, StartsRecord& record, bool writeProfile) {
    GameRunOptions run;
    run.frameLimit = 1500;
    run.userFolder = folder;
    run.script = [&record, writeProfile](GameHarness& harness) {
        if (writeProfile)
            WriteProfile(kMissionsDone, kReputation, kMaxMission, 1, 1);
        Attach<Player>(harness, record);
    };
    return RunGameInChild(run);
}

TEST(SecondStart, FindsTheProfileItsStatisticsAndTheKeyBoundInTheFirst) {
    const auto record = SharedPage<StartsRecord>();
    ASSERT_TRUE(record);
    TempDir folder;

    const GameRun first = Start<FirstStart>(folder.path(), *record, true);
    {
        SCOPED_TRACE(StepsReached(record->first, kFirstSteps));
        ASSERT_TRUE(ReachedEveryStep(record->first, kFirstSteps));
        EXPECT_EQ(first.status, 0) << "the exit row ends the program";
        EXPECT_NE(record->autohoverBefore, kNewKey);
        EXPECT_EQ(record->autohoverAfter, kNewKey);
        EXPECT_TRUE(first.RanClean());
    }

    const GameRun second = Start<SecondStart>(folder.path(), *record, false);
    SCOPED_TRACE(StepsReached(record->second, kSecondSteps));
    ASSERT_TRUE(ReachedEveryStep(record->second, kSecondSteps));
    EXPECT_EQ(second.status, 0);
    EXPECT_STREQ(record->listed, "Pilot\n") << "the name as the game reads it, with its line end";
    EXPECT_EQ(record->profileChosen, 0);
    EXPECT_EQ(record->found.missions_done, kMissionsDone);
    EXPECT_EQ(record->found.reputation, kReputation);
    EXPECT_EQ(record->found.maxlevel, 1);
    EXPECT_EQ(record->found.maxmission, kMaxMission);
    EXPECT_EQ(record->autohoverFound, kNewKey);
    EXPECT_TRUE(second.RanClean());
}

}  // namespace

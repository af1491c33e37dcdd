// A look at another profile's statistics changes nobody's progress. Alice
// (slot 0) is chosen and is the active profile; the main menu's profiles row
// opens the profile screen, where the right button looks at Bob (slot 1).
// Then the player leaves: by the quit row, by closing the window, by Esc and
// then the quit row, or by choosing Alice again and the menu's exit row.
// Both "stats.txt" files end byte for byte as the game wrote them before the
// start, and the look loaded neither another map nor its data.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/zav_keyboard.h"
#include "e2e_player.h"
#include "first_screens.h"
#include "menus/menus.h"
#include "missions/missions.h"
#include "shell/profiles.h"
#include "sys_input.h"
#include "test_support.h"
#include "world/world.h"

namespace {

using namespace koravel_test;

constexpr int kRightButton = 2;
constexpr int kMenuProfiles = 6;
constexpr int kAlice = 0, kBob = 1, kFree = 2;

enum class WayOut { QuitRow, WindowClose, EscThenQuitRow, ChooseAliceThenExit, NamingLeftThenQuitRow };

struct PreviewRecord {
    StepRecord steps;
    unsigned char written[2][STATS_FILE_SIZE];  // Alice's and Bob's files before the start
    int levelBefore, levelAfter;                // around the look
    char mapBefore[100], mapAfter[100];         // the loaded map's name
    int missionsDoneAfter;
};

enum Step { kProfileScreen, kAliceChosen, kProfilesOpen, kBobLookedAt, kLeft, kStepCount };
const char* const kNames[] = {"profile screen", "Alice chosen", "profiles open", "Bob looked at", "left"};
const StepList kSteps = {kNames, kStepCount};

void WriteProfile(int slot, const char* name, const statistics& progress, int heli, int map, int mission) {
    mkdir(ProfileFilePath(slot, "").c_str(), 0755);
    snprintf(profile[slot].name, sizeof profile[slot].name, "%s", name);
    SaveProfiles(slot);
    stats = progress;
    numheli = heli;
    level = map;
    g_mission.m_num = mission;
    SaveStats(slot);
}

// Alice has three missions of map 1 behind her; Bob has map 2 open and sits there.
void WriteAliceAndBob(PreviewRecord& record) {
    statistics alice{};
    alice.time = 1800, alice.distance = 5400.5f, alice.missions_done = 3, alice.reputation = 60;
    alice.maxheli = 1, alice.maxlevel = 1, alice.maxmission = 4, alice.tutorialdone = 1;
    statistics bob{};
    bob.time = 9000, bob.distance = 40210.25f, bob.missions_done = 11, bob.crashes = 4, bob.reputation = 400;
    bob.maxheli = 3, bob.maxlevel = 2, bob.maxmission = 2, bob.tutorialdone = 1;
    WriteProfile(kBob, "Bob", bob, 2, 2, 2);
    WriteProfile(kAlice, "Alice", alice, 1, 1, 4);
    for (int slot : {kAlice, kBob}) {
        const std::string bytes = ReadBytes(ProfileFilePath(slot, "stats.txt"));
        memcpy(record.written[slot], bytes.data(), std::min(bytes.size(), sizeof record.written[slot]));
    }
}

class Player : public RoadPlayer {
public:
    Player(GameHarness& harness, PreviewRecord& record, WayOut way)
        : RoadPlayer(harness, record.steps, kSteps), r_(record), way_(way) {}

    void Frame() override {
        switch (NextStep()) {
            case kProfileScreen: ReachedIf(ProfileScreenUp(), kProfileScreen); break;
            case kAliceChosen: ReachedIf(ChooseWrittenProfile(), kAliceChosen); break;
            case kProfilesOpen: ReachedIf(ChooseMenuRow(kPageMain, kMenuProfiles, 30), kProfilesOpen); break;
            case kBobLookedAt: LookAtBob(); break;
            case kLeft: Leave(); break;
            default: break;
        }
    }

private:
    void LookAtBob() {
        int x = 0, y = 0;
        ProfileRowPoint(kProfileFirstSlotRow + kBob, x, y);
        if (Waited() == 5) {
            r_.levelBefore = level;
            snprintf(r_.mapBefore, sizeof r_.mapBefore, "%s", mapname);
            PointAt(h_, frame(), x, y);
        }
        if (Waited() == 8)
            h_.MouseButton(frame(), kRightButton, true);
        if (Waited() == 10)
            h_.MouseButton(frame(), kRightButton, false);
        if (Waited() == 20) {
            r_.levelAfter = level;
            snprintf(r_.mapAfter, sizeof r_.mapAfter, "%s", mapname);
            r_.missionsDoneAfter = stats.missions_done;
            Reached(kBobLookedAt);
        }
    }

    void ClickRow(int row) {
        int x = 0, y = 0;
        ProfileRowPoint(row, x, y);
        ClickAt(h_, frame(), x, y);
    }

    // The main menu's exit row, once the menu is back.
    bool ClickExitRow() {
        int x = 0, y = 0;
        if (!MenuRowPoint(kMenuExit, false, x, y))
            return false;
        ClickAt(h_, frame(), x, y);
        return true;
    }

    // Each way ends the program; the step counts as reached at its last move.
    void Leave() {
        switch (way_) {
            case WayOut::QuitRow:
                if (Waited() == 5) {
                    ClickRow(kProfileQuitRow);
                    Reached(kLeft);
                }
                break;
            case WayOut::WindowClose:
                if (Waited() == 5) {
                    Sys_InjectWindowEventForTesting(Sys_TestWindowEvent::Close);
                    Reached(kLeft);
                }
                break;
            case WayOut::EscThenQuitRow:
                if (Waited() == 5)
                    h_.KeyTap(frame(), ZAVK_ESCAPE);
                if (Waited() == 20) {
                    ClickRow(kProfileQuitRow);
                    Reached(kLeft);
                }
                break;
            case WayOut::NamingLeftThenQuitRow:
                // A free slot clicked, its name entry left with Esc: nothing is its profile.
                if (Waited() == 5)
                    ClickRow(kProfileFirstSlotRow + kFree);
                if (Waited() == 20)
                    h_.KeyTap(frame(), ZAVK_ESCAPE);
                if (Waited() == 40) {
                    ClickRow(kProfileQuitRow);
                    Reached(kLeft);
                }
                break;
            case WayOut::ChooseAliceThenExit:
                if (Waited() == 5)
                    ClickRow(kProfileFirstSlotRow + kAlice);
                if (Waited() == 60)
                    ReachedIf(ClickExitRow(), kLeft);
                break;
        }
    }

    PreviewRecord& r_;
    const WayOut way_;
};

class ProfilePreview : public testing::TestWithParam<WayOut> {};

TEST_P(ProfilePreview, LeavesBothProfilesAsTheyWere) {
    const auto record = SharedPage<PreviewRecord>();
    ASSERT_TRUE(record);
    TempDir folder;
    GameRunOptions run;
    run.frameLimit = 1200;
    run.userFolder = folder.path();
    const WayOut way = GetParam();
    run.script = [&record, way](GameHarness& harness) {
        WriteAliceAndBob(*record);
        Attach<Player>(harness, *record, way);
    };
    const GameRun result = RunGameInChild(run);

    SCOPED_TRACE(StepsReached(record->steps, kSteps));
    ASSERT_TRUE(ReachedEveryStep(record->steps, kSteps));
    EXPECT_EQ(result.status, 0) << "the game ended itself";
    EXPECT_TRUE(result.RanClean());
    EXPECT_EQ(record->levelAfter, record->levelBefore) << "the look loads no map";
    EXPECT_STREQ(record->mapAfter, record->mapBefore) << "nor another map's data";
    EXPECT_EQ(record->missionsDoneAfter, 3) << "Alice's progress stays in force";
    const char* const names[] = {"Alice", "Bob"};
    for (int slot : {kAlice, kBob}) {
        const std::string written(reinterpret_cast<const char*>(record->written[slot]), STATS_FILE_SIZE);
        EXPECT_EQ(ReadBytes(folder.path() + "/Koravel/" + std::to_string(slot) + "/stats.txt"), written)
            << names[slot] << "'s stats.txt";
    }
    EXPECT_EQ(ReadBytes(folder.path() + "/Koravel/" + std::to_string(kFree) + "/stats.txt"), "")
        << "the free slot holds no statistics";
}

std::string WayName(const testing::TestParamInfo<WayOut>& info) {
    const char* const names[] = {"QuitRow", "WindowClose", "EscThenQuitRow", "ChooseAliceThenExit",
                                 "NamingLeftThenQuitRow"};
    return names[static_cast<int>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(WaysOut, ProfilePreview,
                         testing::Values(WayOut::QuitRow, WayOut::WindowClose, WayOut::EscThenQuitRow,
                                         WayOut::ChooseAliceThenExit, WayOut::NamingLeftThenQuitRow),
                         WayName);

}  // namespace

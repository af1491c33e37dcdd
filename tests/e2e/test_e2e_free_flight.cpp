// The whole game, played as a player on a first start: a name typed on the
// profile screen, "play" in the menu, the hangar's free flight, the pilot
// walking over to the helicopter and boarding it, the engine on and the rotor
// spun up, the collective raised until the hull stands 5 units above where it
// stood, then Esc and the menu's exit.
//
// The player in the child reacts to what the game shows (a closed loop over
// the game's own state, one decision a frame), so the run does not depend on
// how many frames a loading screen takes. What each step reached, and the
// hull's matrix at every frame, go to the parent through a shared page.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/zav_keyboard.h"
#include "e2e_player.h"
#include "first_screens.h"
#include "flight/flight.h"
#include "flight/player.h"
#include "game_harness.h"
#include "game_run.h"
#include "math/dMatrix.h"
#include "math/dVector.h"
#include "menus/hangar.h"
#include "menus/menus.h"
#include "model/zav_ms3d_model.h"
#include "physics/zav_physic.h"
#include "shell/shell.h"

namespace {

using namespace koravel_test;

const float kClimb = 5;

// The steps of the run, in the order the player reaches them.
enum Step {
    kProfileScreen,   // the profile screen is up
    kProfileChosen,   // the typed name is a profile and Enter chose it
    kPlayChosen,      // "play" pointed at and Enter in the menu
    kFreeFlight,      // the hangar started free flight
    kInPlay,          // the pilot stands in the level
    kLookedAround,    // the mouse turned the view: the tutorial's first step is done
    kBoarded,         // the pilot is aboard
    kEngineOn,
    kRotorUp,         // the rotor turns at flying speed, the tutorial at step 5 or later
    kClimbed,         // the hull is kClimb above where it stood
    kMenuFromPlay,    // Esc opened the menu
    kExitChosen,      // the menu's exit clicked
    kStepCount
};
const char* const kStepNames[kStepCount] = {
    "profile screen", "profile chosen", "play chosen", "free flight", "in play", "looked around", "boarded",
    "engine on", "rotor up", "climbed", "menu from play", "exit chosen"};
// The frames each step may take after the one before: a step that takes
// longer stops the run there, and the test names it.
const int kStepBudget[kStepCount] = {
    900,   // the boot loading
    200, 200, 300,
    1500,  // the level build
    300,
    2000,  // the walk over, running
    400,
    1500,  // the rotor spinning up
    1500,  // the climb
    200, 200};
const StepList kSteps = {kStepNames, kStepCount, kStepBudget};
static_assert(kStepCount <= kMostSteps, "the step record holds every step");
// The exit's click ends the program a few frames after the last step.
const int kFrameLimit = 20000;

// What the child reports back, in memory shared with the parent.
struct Progress : StepRecord {
    float standingY;  // the hull's height when the pilot boarded
    float hull[16];   // the hull's matrix at the latest frame
    bool hullSeen;
};

// ---- the player ---------------------------------------------------------------------

class Player : public RoadPlayer {
public:
    // endInPlayAfter: when not 0, the harness's frame limit ends the program
    // this many frames after play began.
    Player(GameHarness& harness, Progress& progress, int endInPlayAfter)
        : RoadPlayer(harness, progress, kSteps), p_(progress) {
        if (endInPlayAfter > 0)
            EndAfter(kInPlay, endInPlayAfter);
    }

    void Frame() override {
        RecordHull();
        if (!WithinBudget())
            return;
        switch (NextStep()) {
            case kProfileScreen: ReachedIf(ProfileScreenUp(), kProfileScreen); break;
            case kProfileChosen: ReachedIf(TypeAName(35), kProfileChosen); break;
            case kPlayChosen: ReachedIf(ChoosePlay(30), kPlayChosen); break;
            case kFreeFlight: ReachedIf(ChooseFreeFlight(), kFreeFlight); break;
            case kInPlay: ReachedIf(czyfreefly && WalkingPilotBody() && HullBody() && !musicmenu, kInPlay); break;
            case kLookedAround: LookAround(); break;
            case kBoarded: WalkOverAndBoard(); break;
            case kEngineOn: ReachedIf(StartEngine(player.enginestart), kEngineOn); break;
            case kRotorUp:
                ReachedIf(g_heli_add_rot_accelerate >= ROT_ACCELERATE_MAX && tutorialtext >= 5, kRotorUp);
                break;
            case kClimbed: Climb(); break;
            case kMenuFromPlay: ReachedIf(EscapeToMenu(), kMenuFromPlay); break;
            case kExitChosen: ReachedIf(ClickMenusExit(), kExitChosen); break;
            default: break;
        }
    }

private:
    void RecordHull() {
        if (!HullBody())
            return;
        const dMatrix m = ZAV_PhysicBodyGetMatrix(HullBody());
        static_assert(sizeof(m) == sizeof(p_.hull), "a matrix is 16 floats");
        memcpy(p_.hull, &m, sizeof(p_.hull));
        p_.hullSeen = true;
    }
    float HullY() const { return p_.hull[13]; }

    // The tutorial opens with "look around with the mouse": the player turns
    // the view to the right until it moves on.
    void LookAround() {
        if (tutorialtext >= 1) {
            Reached(kLookedAround);
            return;
        }
        Look(30, 0);
    }

    // The door on the pilot's side of the hull: the nearer of the two, as a
    // player walks to the door he sees. The hull stands between the pilot and
    // the far door, so aiming there would stop him against the skids.
    static bool NearerDoor(dVector& door) {
        bool found = false;
        float best = 0;
        for (int joint : g_helicopter.m_door_joint_index) {
            dVector at;
            if (joint < 0 || !ZAV_PhysicBodyGetJointPosition(HullBody(), joint, at))
                continue;
            const float distance = PilotDistanceTo(at.m_x, at.m_z);
            if (!found || distance < best) {
                door = at;
                best = distance;
                found = true;
            }
        }
        return found;
    }

    // Walks to the nearer door and presses the action key within its reach.
    void WalkOverAndBoard() {
        ReleaseWalkKeys();
        if (!g_player_active) {
            Reached(kBoarded);
            p_.standingY = HullY();
            return;
        }
        dVector door;
        if (!WalkingPilotBody() || !HullBody() || !NearerDoor(door))
            return;
        const float distance = PilotDistanceTo(door.m_x, door.m_z);
        // The door answers within its radius (and the pilot's reach on top);
        // the hull itself may stop him short of the door's point.
        if (distance < g_helicopter.m_door_rad)
            KeepPressingAction();
        if (distance >= std::max(0.5f, g_helicopter.m_door_rad * 0.5f))
            WalkToward(door.m_x, door.m_z);
    }

    void Climb() {
        if (HullY() >= p_.standingY + kClimb) {
            h_.KeyUp(frame(), ZAVK_w);
            Reached(kClimbed);
            return;
        }
        if (FirstFrame())
            h_.KeyDown(frame(), ZAVK_w);  // the collective up
    }

    Progress& p_;
};

// One run to its end, and what its player reached.
struct FreeFlightRun {
    std::shared_ptr<Progress> progress;
    std::unique_ptr<GameRun> run;
};

void PlayFreeFlight(FreeFlightRun& out, int endInPlayAfter = 0) {
    out.progress = SharedPage<Progress>();
    Progress* progress = out.progress.get();
    ASSERT_NE(progress, nullptr);
    GameRunOptions options = SmallWindowRun(kFrameLimit);
    options.script = [progress, endInPlayAfter](GameHarness& harness) {
        Attach<Player>(harness, *progress, endInPlayAfter);
    };
    out.run = std::make_unique<GameRun>(RunGameInChild(options));
}

// A whole flight is about 3600 frames, flown headless: one play frame in 300
// is drawn, the others update the game all the same. KORAVEL_E2E_FLIGHT=1
// draws every frame, for watching it.
TEST(EndToEnd, FreeFlightFromAFreshStartToTheMenusExit) {
    FreeFlightRun flight;
    ASSERT_NO_FATAL_FAILURE(PlayFreeFlight(flight));
    const GameRun& run = *flight.run;
    const Progress& progress = *flight.progress;
    SCOPED_TRACE(StepsReached(progress, kSteps));

    EXPECT_TRUE(ReachedEveryStep(progress, kSteps));
    EXPECT_EQ(run.status, 0) << (run.status == kFrameLimitStatus ? "the frame limit ended the run" : "");
    const std::vector<int> at = run.PositionsInOrder(StartupStages());
    for (size_t i = 0; i < at.size(); ++i)
        EXPECT_GE(at[i], 0) << "missing or out of order: " << StartupStages()[i];
    EXPECT_GE(progress.hull[13], progress.standingY + kClimb);
}

TEST(EndToEnd, TwoRunsWithOneSeedEndWithTheSameHullMatrix) {
    FreeFlightRun runs[2];
    for (FreeFlightRun& run : runs) {
        ASSERT_NO_FATAL_FAILURE(PlayFreeFlight(run));
        SCOPED_TRACE(StepsReached(*run.progress, kSteps));
        ASSERT_TRUE(ReachedEveryStep(*run.progress, kSteps));
        EXPECT_EQ(run.run->status, 0);
    }
    const Progress& first = *runs[0].progress;
    const Progress& second = *runs[1].progress;
    for (int step = 0; step < kStepCount; ++step)
        EXPECT_EQ(first.reachedAt[step], second.reachedAt[step]) << kStepNames[step];
    EXPECT_TRUE(first.hullSeen);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(first.hull[i], second.hull[i]) << "element " << i;
}

// The harness's frame limit falling in play ends the program through
// FreeAndExit from inside the frame: the release order runs from there without
// a fault (a sanitizer build reports into the log and exits 1).
TEST(EndToEnd, TheFrameLimitInPlayEndsTheProgramCleanly) {
    FreeFlightRun flight;
    ASSERT_NO_FATAL_FAILURE(PlayFreeFlight(flight, 120));
    const GameRun& run = *flight.run;
    const Progress& progress = *flight.progress;
    SCOPED_TRACE(StepsReached(progress, kSteps));
    EXPECT_TRUE(run.RanClean());
    EXPECT_GE(progress.reachedAt[kInPlay], 0);
    EXPECT_EQ(run.status, kFrameLimitStatus);
}

}  // namespace

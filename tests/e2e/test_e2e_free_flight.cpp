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
#include <sys/mman.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "core/zav.h"
#include "core/zav_keyboard.h"
#include "first_screens.h"
#include "game_harness.h"
#include "game_run.h"
#include "main.h"
#include "physic.h"
#include "physics/zav_physic.h"

namespace {

using koravel_test::GameHarness;
using koravel_test::GameRun;

const float kClimb = 5;
// The whole run's window: small, so a software renderer under the sanitizers
// keeps a whole flight within a few minutes.
const int kWindowWidth = 480, kWindowHeight = 270;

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
// The exit's click ends the program a few frames after the last step.
const int kFrameLimit = 20000;

const int kNotReached = -1;

// What the child reports back, in memory shared with the parent.
struct Progress {
    int reachedAt[kStepCount];  // frame, or kNotReached
    int stoppedAt;              // the step whose budget ran out, or kStepCount
    float standingY;            // the hull's height when the pilot boarded
    float hull[16];             // the hull's matrix at the latest frame
    bool hullSeen;
};

// A page the child writes and the parent reads after the child has ended.
class SharedProgress {
public:
    SharedProgress() {
        void* page = mmap(nullptr, sizeof(Progress), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        if (page == MAP_FAILED)
            return;
        progress_ = static_cast<Progress*>(page);
        std::fill(progress_->reachedAt, progress_->reachedAt + kStepCount, kNotReached);
        progress_->stoppedAt = kStepCount;
        progress_->standingY = 0;
        progress_->hullSeen = false;
    }
    ~SharedProgress() {
        if (progress_)
            munmap(progress_, sizeof(Progress));
    }
    SharedProgress(const SharedProgress&) = delete;
    SharedProgress& operator=(const SharedProgress&) = delete;

    Progress* get() const { return progress_; }

private:
    Progress* progress_ = nullptr;
};

// The mouse movement that turns the hangar's eye onto the helicopter's hotspot
// at (-16.58, 1.08, 5.13), seen from (-16.2, 1.3, 9.4). The eye enters at yaw
// 46.7 and pitch 26.1, and its first mouse look already reads the pointer
// where the menu left it, (firstX, firstY) off the window's middle.
void HangarTurnToHelicopter(int firstX, int firstY, int& dx, int& dy) {
    const float x = -16.58f + 16.2f, y = 1.08f - 1.3f, z = 5.13f - 9.4f;
    const float kDegrees = 57.2957795f;
    const float wantedYaw = std::atan2(x, -z) * kDegrees;                        // about -5
    const float wantedPitch = std::atan2(-y, std::sqrt(x * x + z * z)) * kDegrees;  // about 3
    float yaw = wantedYaw - (46.7f + mousespeed * static_cast<float>(firstX));
    yaw = std::remainder(yaw, 360.0f);  // the shorter way round
    const float pitch = wantedPitch - (26.1f + mousespeed * static_cast<float>(firstY));
    dx = static_cast<int>(std::lround(yaw / mousespeed));
    dy = static_cast<int>(std::lround(pitch / mousespeed));
}

// ---- the player ---------------------------------------------------------------------

// One decision a frame from what the game shows; events go out at the current
// frame. Each step waits for the game to show its result before the next.
class Player {
public:
    // endInPlayAfter: when not 0, the harness's frame limit ends the program
    // this many frames after play began.
    Player(GameHarness& harness, Progress& progress, int endInPlayAfter)
        : h_(harness), p_(progress), endInPlayAfter_(endInPlayAfter) {}

    void Frame() {
        frame_ = h_.frames();
        RecordHull();
        const int step = NextStep();
        if (step < kStepCount && Waited() > kStepBudget[step]) {
            StopAt(step);
            return;
        }
        switch (step) {
            case kProfileScreen: WaitForProfileScreen(); break;
            case kProfileChosen: TypeAName(); break;
            case kPlayChosen: ChoosePlay(); break;
            case kFreeFlight: ChooseFreeFlight(); break;
            case kInPlay: WaitForPlay(); break;
            case kLookedAround: LookAround(); break;
            case kBoarded: WalkOverAndBoard(); break;
            case kEngineOn: StartEngine(); break;
            case kRotorUp: WaitForRotor(); break;
            case kClimbed: Climb(); break;
            case kMenuFromPlay: OpenMenu(); break;
            case kExitChosen: ChooseExit(); break;
            default: break;
        }
    }

private:
    int NextStep() const {
        for (int step = 0; step < kStepCount; ++step)
            if (p_.reachedAt[step] == kNotReached)
                return step;
        return kStepCount;
    }
    void Reached(Step step) {
        p_.reachedAt[step] = frame_;
        since_ = frame_;
    }
    int Waited() const { return frame_ - since_; }

    // Ends the program at the next frame through the harness's frame limit.
    void StopAt(int step) {
        if (p_.stoppedAt != kStepCount)
            return;
        p_.stoppedAt = step;
        h_.SetFrameLimit(frame_ + 1);
    }

    void RecordHull() {
        if (!g_helicopter.m_physic || !g_helicopter.m_physic->m_body)
            return;
        const dMatrix m = ZAV_PhysicBodyGetMatrix(g_helicopter.m_physic->m_body);
        static_assert(sizeof(m) == sizeof(p_.hull), "a matrix is 16 floats");
        memcpy(p_.hull, &m, sizeof(p_.hull));
        p_.hullSeen = true;
    }
    float HullY() const { return p_.hull[13]; }

    void WaitForProfileScreen() {
        if (koravel_test::ProfileScreenUp())
            Reached(kProfileScreen);
    }

    void TypeAName() {
        int x = 0, y = 0;
        koravel_test::ProfileRowPoint(koravel_test::kProfileFirstSlotRow, x, y);
        if (Waited() == 10)
            koravel_test::ClickAt(h_, frame_, x, y);  // name entry on the first free slot
        if (Waited() == 20)
            h_.Text(frame_, "Pilot");
        if (Waited() == 25)
            h_.KeyTap(frame_, ZAVK_ENTER);  // the name becomes a profile
        if (Waited() == 35)
            h_.KeyTap(frame_, ZAVK_ENTER);  // and is chosen
        if (Waited() > 35 && strcmp(profile[0].name, "Pilot") == 0 && !ZAV_GetKeyboardState(ZAVK_ENTER))
            Reached(kProfileChosen);
    }

    void ChoosePlay() {
        int x = 0, y = 0;
        if (Waited() == 30 && koravel_test::MenuRowPoint(koravel_test::kMenuPlay, false, x, y)) {
            koravel_test::PointAt(h_, frame_, x, y);
            pointerLeftAt_[0] = x - scwidth / 2;
            pointerLeftAt_[1] = y - scheight / 2;
        }
        if (Waited() == 33)
            h_.KeyTap(frame_, ZAVK_ENTER);
        if (Waited() == 45)
            Reached(kPlayChosen);
    }

    void ChooseFreeFlight() {
        if (czyfreefly) {
            Reached(kFreeFlight);
            return;
        }
        // Turn the eye onto the helicopter over ten frames, then Enter.
        int dx = 0, dy = 0;
        HangarTurnToHelicopter(pointerLeftAt_[0], pointerLeftAt_[1], dx, dy);
        const int turn = 10;
        if (Waited() >= 20 && Waited() < 20 + turn)
            koravel_test::Look(dx / turn, dy / turn);
        if (Waited() == 40)
            h_.KeyTap(frame_, ZAVK_ENTER);
    }

    void WaitForPlay() {
        if (!czyfreefly || !g_player_active || !g_physic_player || !g_helicopter.m_physic || musicmenu)
            return;
        Reached(kInPlay);
        if (endInPlayAfter_ > 0)
            h_.SetFrameLimit(frame_ + endInPlayAfter_);
    }

    // The tutorial opens with "look around with the mouse": the player turns
    // the view to the right until it moves on.
    void LookAround() {
        if (tutorialtext >= 1) {
            Reached(kLookedAround);
            return;
        }
        koravel_test::Look(30, 0);
    }

    // The door on the pilot's side of the hull: the nearer of the two, as a
    // player walks to the door he sees. The hull stands between the pilot and
    // the far door, so aiming there would stop him against the skids.
    static bool NearerDoor(btRigidBody* hull, const dVector& from, dVector& door) {
        bool found = false;
        float best = 0;
        for (int joint : g_helicopter.m_door_joint_index) {
            dVector at;
            if (joint < 0 || !ZAV_PhysicBodyGetJointPosition(hull, joint, at))
                continue;
            const float dx = at.m_x - from.m_x, dz = at.m_z - from.m_z;
            const float distance = dx * dx + dz * dz;
            if (!found || distance < best) {
                door = at;
                best = distance;
                found = true;
            }
        }
        return found;
    }

    // Walks with the movement keys toward the nearer door, whatever the view's
    // heading: the wanted direction in the pilot's own axes decides between
    // forward and back and between the strafes.
    void WalkOverAndBoard() {
        for (int key : {ZAVK_w, ZAVK_s, ZAVK_a, ZAVK_d})
            h_.KeyUp(frame_, key);
        if (!g_player_active) {
            Reached(kBoarded);
            p_.standingY = HullY();
            return;
        }
        btRigidBody* pilot = g_physic_player ? g_physic_player->m_body : nullptr;
        btRigidBody* hull = g_helicopter.m_physic ? g_helicopter.m_physic->m_body : nullptr;
        if (!pilot || !hull)
            return;
        const dMatrix m = ZAV_PhysicBodyGetMatrix(pilot);
        dVector door;
        if (!NearerDoor(hull, m.m_posit, door))
            return;
        const float wx = door.m_x - m.m_posit.m_x, wz = door.m_z - m.m_posit.m_z;
        const float distance = std::sqrt(wx * wx + wz * wz);
        // The door answers within its radius (and the pilot's reach on top);
        // the hull itself may stop him short of the door's point.
        if (distance < g_helicopter.m_door_rad && Waited() % 10 == 0)
            h_.KeyTap(frame_, ZAVK_e);
        if (distance < std::max(0.5f, g_helicopter.m_door_rad * 0.5f))
            return;
        // The walk control drives forward along the pilot's -Z axis (the
        // matrix's m_right row) and a strafe to the right along +X (m_front).
        const float ahead = -(wx * m.m_right.m_x + wz * m.m_right.m_z);
        const float aside = wx * m.m_front.m_x + wz * m.m_front.m_z;
        h_.KeyDown(frame_, ZAVK_LSHIFT);  // run
        if (std::fabs(ahead) > 0.2f)
            h_.KeyDown(frame_, ahead > 0 ? ZAVK_w : ZAVK_s);
        if (std::fabs(aside) > 0.2f)
            h_.KeyDown(frame_, aside > 0 ? ZAVK_d : ZAVK_a);
    }

    void StartEngine() {
        h_.KeyUp(frame_, ZAVK_LSHIFT);
        if (player.enginestart) {
            Reached(kEngineOn);
            return;
        }
        // Aboard once the fade has handed over; then one press.
        if (Waited() % 60 == 30)
            h_.KeyTap(frame_, ZAVK_r);
    }

    void WaitForRotor() {
        if (g_heli_add_rot_accelerate >= ROT_ACCELERATE_MAX && tutorialtext >= 5)
            Reached(kRotorUp);
    }

    void Climb() {
        if (HullY() >= p_.standingY + kClimb) {
            h_.KeyUp(frame_, ZAVK_w);
            Reached(kClimbed);
            return;
        }
        // A step's first frame comes one after the frame its predecessor was reached.
        if (Waited() == 1)
            h_.KeyDown(frame_, ZAVK_w);  // the collective up
    }

    void OpenMenu() {
        if (Waited() == 5)
            h_.KeyTap(frame_, ZAVK_ESCAPE);
        if (Waited() == 15)
            Reached(kMenuFromPlay);
    }

    // The click's button-up ends the program through FreeAndExit.
    void ChooseExit() {
        int x = 0, y = 0;
        const bool fromPlay = p_.reachedAt[kMenuFromPlay] >= 0;
        if (Waited() == 30 && koravel_test::MenuRowPoint(koravel_test::kMenuExit, fromPlay, x, y)) {
            koravel_test::ClickAt(h_, frame_, x, y);
            Reached(kExitChosen);
        }
    }

    GameHarness& h_;
    Progress& p_;
    const int endInPlayAfter_;
    int pointerLeftAt_[2] = {0, 0};  // where the menu left the pointer, off the window's middle
    int frame_ = 0;
    int since_ = 0;
};

// One run to its end, and what its player reached.
struct FreeFlightRun {
    SharedProgress progress;
    std::unique_ptr<GameRun> run;
};

void PlayFreeFlight(FreeFlightRun& out, int endInPlayAfter = 0) {
    Progress* progress = out.progress.get();
    ASSERT_NE(progress, nullptr);
    koravel_test::GameRunOptions options;
    options.frameLimit = kFrameLimit;
    options.windowWidth = kWindowWidth;
    options.windowHeight = kWindowHeight;
    options.cheapestEffects = true;
    options.script = [progress, endInPlayAfter](GameHarness& harness) {
        auto player = std::make_shared<Player>(harness, *progress, endInPlayAfter);
        harness.SetFrameObserver([player](GameHarness&) { player->Frame(); });
    };
    out.run = std::make_unique<GameRun>(koravel_test::RunGameInChild(options));
}

std::string StepsReached(const Progress& progress) {
    std::string text = "steps reached (frame; -1 not reached):\n";
    for (int step = 0; step < kStepCount; ++step)
        text += std::string(kStepNames[step]) + ": " + std::to_string(progress.reachedAt[step]) + "\n";
    return text;
}

// The whole run reached the menu's exit, or a failure naming the step that
// took longer than its budget.
::testing::AssertionResult RanToTheExit(const Progress& progress) {
    if (progress.stoppedAt < kStepCount)
        return ::testing::AssertionFailure()
               << "the player got no further than \"" << kStepNames[progress.stoppedAt] << "\" in "
               << kStepBudget[progress.stoppedAt] << " frames after the step before";
    for (int step = 0; step < kStepCount; ++step)
        if (progress.reachedAt[step] < 0)
            return ::testing::AssertionFailure() << "the run ended before \"" << kStepNames[step] << "\"";
    return ::testing::AssertionSuccess();
}

// A whole flight is about 3600 frames: two and a half minutes in a debug
// build, several times that under the sanitizers on a software renderer. It
// runs when KORAVEL_E2E_FLIGHT is set.
bool WholeFlightWanted() { return std::getenv("KORAVEL_E2E_FLIGHT") != nullptr; }

TEST(EndToEnd, FreeFlightFromAFreshStartToTheMenusExit) {
    if (!WholeFlightWanted())
        GTEST_SKIP() << "set KORAVEL_E2E_FLIGHT to fly the whole run";
    FreeFlightRun flight;
    ASSERT_NO_FATAL_FAILURE(PlayFreeFlight(flight));
    const GameRun& run = *flight.run;
    const Progress& progress = *flight.progress.get();
    SCOPED_TRACE(StepsReached(progress));

    EXPECT_TRUE(RanToTheExit(progress));
    EXPECT_EQ(run.status, 0) << (run.status == koravel_test::kFrameLimitStatus ? "the frame limit ended the run" : "");
    const std::vector<int> at = run.PositionsInOrder(koravel_test::StartupStages());
    for (size_t i = 0; i < at.size(); ++i)
        EXPECT_GE(at[i], 0) << "missing or out of order: " << koravel_test::StartupStages()[i];
    EXPECT_GE(progress.hull[13], progress.standingY + kClimb);
}

TEST(EndToEnd, TwoRunsWithOneSeedEndWithTheSameHullMatrix) {
    if (!WholeFlightWanted())
        GTEST_SKIP() << "set KORAVEL_E2E_FLIGHT to fly the whole run twice";
    FreeFlightRun runs[2];
    for (FreeFlightRun& run : runs) {
        ASSERT_NO_FATAL_FAILURE(PlayFreeFlight(run));
        SCOPED_TRACE(StepsReached(*run.progress.get()));
        ASSERT_TRUE(RanToTheExit(*run.progress.get()));
        EXPECT_EQ(run.run->status, 0);
    }
    const Progress& first = *runs[0].progress.get();
    const Progress& second = *runs[1].progress.get();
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
    const Progress& progress = *flight.progress.get();
    SCOPED_TRACE(StepsReached(progress));
    EXPECT_FALSE(run.SanitizerReported());
    EXPECT_GE(progress.reachedAt[kInPlay], 0);
    EXPECT_EQ(run.status, koravel_test::kFrameLimitStatus);
}

}  // namespace

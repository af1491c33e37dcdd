#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "core/zav_keyboard.h"
#include "e2e_player.h"
#include "first_screens.h"
#include "flight/airplane.h"
#include "flight/dlc.h"
#include "flight/player.h"
#include "game_harness.h"
#include "game_run.h"
#include "math/dMatrix.h"
#include "math/dVector.h"
#include "menus/hangar.h"
#include "menus/menus.h"
#include "model/zav_ms3d_model.h"
#include "physics/zav_physic.h"
#include "shell/geometry.h"
#include "shell/profiles.h"
#include "world/particles.h"
#include "world/world.h"

namespace {

using namespace koravel_test;

const int kAirfieldMap = 6;
const char kAirfieldName[] = "Broadmoor Airfield";
const float kClimb = 10;
constexpr int kMenuMapRow = 3;  // the main page's map row, by ordinal

enum Step {
    kProfileScreen,
    kProfileChosen,
    kMapChosen,      // the map row shows map 6
    kPlayChosen,
    kFreeFlight,     // the hangar's tutorial flight chosen
    kInPlay,         // the pilot stands on the airfield, the airplane built
    kBoarded,
    kEngineOn,
    kFullPower,
    kClimbed,        // kClimb above where it stood
    kViewsCycled,    // F3 seven times
    kCrashed,        // wrecked and burning
    kRebuilt,        // Backspace: whole again at its start
    kMenuFromPlay,
    kExitChosen,
    kStepCount
};
const char* const kStepNames[kStepCount] = {
    "profile screen", "profile chosen", "map chosen", "play chosen", "free flight", "in play", "boarded",
    "engine on", "full power", "climbed", "views cycled", "crashed", "rebuilt", "menu from play", "exit chosen"};
const int kStepBudget[kStepCount] = {
    900,   // the boot loading
    200, 300, 200, 300,
    1500,  // the level build
    2000,  // the walk over
    400, 400,
    1800,  // the take-off roll and the climb
    300,
    1800,  // the dive
    300, 200, 200};
const StepList kSteps = {kStepNames, kStepCount, kStepBudget};
static_assert(kStepCount <= kMostSteps, "the step record holds every step");
const int kFrameLimit = 20000;
const int kCameraTaps = PLANE_CAMERA_VIEWS;

struct Progress : StepRecord {
    int viewAfterTap[kCameraTaps];
    float standingY;       // the airplane's height when the pilot boarded
    float highestY;        // its highest point since
    float startX, startZ;  // where it stood when play began
    float crashY;
    int flamesAtCrash;     // live flares a few frames into the wreck
    bool burning;          // the wreck kept adding flames
    float rebuiltX, rebuiltY, rebuiltZ;
    bool rebuiltWhole;     // still whole a second after Backspace
    float rebuiltSpeed;    // and its speed then, engine off
    int mapSeen;
    char mapName[64];
    char lastState[160];
};

btRigidBody* PlaneBody() { return g_plane_object.m_physic ? g_plane_object.m_physic->m_body : nullptr; }

int LiveFlares() {
    int n = 0;
    for (const flary& f : flara)
        n += f.jest ? 1 : 0;
    return n;
}

class Player : public RoadPlayer {
public:
    Player(GameHarness& harness, Progress& progress) : RoadPlayer(harness, progress, kSteps), p_(progress) {}

    void Frame() override {
        Observe();
        if (!WithinBudget())
            return;
        switch (NextStep()) {
            case kProfileScreen: ReachedIf(ProfileScreenUp(), kProfileScreen); break;
            case kProfileChosen: ReachedIf(TypeAName(35), kProfileChosen); break;
            case kMapChosen: StepToTheAirfield(); break;
            case kPlayChosen: ReachedIf(ChoosePlay(20), kPlayChosen); break;
            case kFreeFlight: ReachedIf(ChooseFreeFlight(), kFreeFlight); break;
            case kInPlay: WaitForPlay(); break;
            case kBoarded: WalkOverAndBoard(); break;
            case kEngineOn: ReachedIf(StartEngine(g_plane_object.m_engine_on), kEngineOn); break;
            case kFullPower: OpenThrottle(); break;
            case kClimbed: TakeOff(); break;
            case kViewsCycled: CycleViews(); break;
            case kCrashed: Dive(); break;
            case kRebuilt: Rebuild(); break;
            case kMenuFromPlay: ReachedIf(EscapeToMenu(), kMenuFromPlay); break;
            case kExitChosen: ReachedIf(ClickMenusExit(), kExitChosen); break;
            default: break;
        }
    }

private:
    std::string Seen() const override { return p_.lastState; }

    // The airplane as the player sees it, for steering and the report.
    void Observe() {
        btRigidBody* body = PlaneBody();
        if (!body || !g_heli_dlc.airplane1.enable)
            return;
        const dMatrix m = ZAV_PhysicBodyGetMatrix(body);
        const dVector v = ZAV_PhysicBodyGetLinearVelocity(body);
        y_ = m.m_posit.m_y;
        speed_ = std::sqrt(v.m_x * v.m_x + v.m_y * v.m_y + v.m_z * v.m_z);
        climbRate_ = v.m_y;
        p_.highestY = std::max(p_.highestY, y_);
        snprintf(p_.lastState, sizeof p_.lastState,
                 "airplane at (%.1f, %.1f, %.1f) speed %.1f climb %.1f pitch %.1f power %.2f engine %d crash %d view %d",
                 m.m_posit.m_x, y_, m.m_posit.m_z, speed_, climbRate_, g_test_angle.m_z, g_plane_object.m_engine_power,
                 g_plane_object.m_engine_on ? 1 : 0, g_plane_object.m_crash ? 1 : 0, g_camera_view);
        if (frame() % 30 == 0)
            Trace("frame %d: %s\n", frame(), p_.lastState);
    }

    // The pointer on the map row, then the right arrow once every ten frames
    // until the row shows the airfield.
    void StepToTheAirfield() {
        int x = 0, y = 0;
        if (Waited() == 30 && MenuRowPoint(kMenuMapRow, false, x, y))
            PointAt(h_, frame(), x, y);
        if (Waited() < 40 || Waited() % 10 != 0)
            return;
        if (level == kAirfieldMap) {
            p_.mapSeen = level;
            snprintf(p_.mapName, sizeof p_.mapName, "%s", mapname);
            Reached(kMapChosen);
            return;
        }
        h_.KeyTap(frame(), ZAVK_RIGHT);
    }

    void WaitForPlay() {
        if (!czyfreefly || !g_heli_dlc.airplane1.enable || !PlaneBody() || !WalkingPilotBody() || musicmenu)
            return;
        const dMatrix m = ZAV_PhysicBodyGetMatrix(PlaneBody());
        p_.startX = m.m_posit.m_x;
        p_.startZ = m.m_posit.m_z;
        Reached(kInPlay);
    }

    // Walks toward the airplane's first door and presses the action key once
    // within its reach.
    void WalkOverAndBoard() {
        ReleaseWalkKeys();
        if (!g_player_active) {
            p_.standingY = y_;
            p_.highestY = y_;
            Reached(kBoarded);
            return;
        }
        dVector door;
        if (!WalkingPilotBody() || !PlaneBody() ||
            !ZAV_PhysicBodyGetJointPosition(PlaneBody(), g_plane_object.m_door_joint_index[0], door))
            return;
        // The pilot starts behind the airplane: he walks round its tail to a
        // point well out on the door's side, then in to the door, as a player
        // would, rather than into the tailplane.
        const dMatrix plane = ZAV_PhysicBodyGetMatrix(PlaneBody());
        const float out = besideDoor_ ? 1.2f : 4.0f;
        const float goalX = door.m_x + out * plane.m_right.m_x, goalZ = door.m_z + out * plane.m_right.m_z;
        const float toGoal = PilotDistanceTo(goalX, goalZ);
        if (toGoal < 1)
            besideDoor_ = true;
        const float distance = PilotDistanceTo(door.m_x, door.m_z);
        if (Waited() % 60 == 0)
            Trace("walk %d: %.1f from the door at (%.1f, %.1f, %.1f), radius %.1f\n", frame(), distance, door.m_x,
                  door.m_y, door.m_z, g_plane_object.m_door_rad);
        if (distance < g_plane_object.m_door_rad + 0.5f)
            KeepPressingAction();
        if (!besideDoor_ || toGoal >= 0.5f)
            WalkToward(goalX, goalZ);
    }

    // Page Up stays down from here to the wreck.
    void OpenThrottle() {
        if (FirstFrame())
            h_.KeyDown(frame(), ZAVK_PAGEUP);
        if (g_plane_object.m_engine_power >= 1)
            Reached(kFullPower);
    }

    // The keys hold a pitch: the stick moves the airplane's pitch command a
    // little each frame and it stays where it was left, so the arrows steer
    // the command toward a rate that turns the nose to `pitch` (degrees).
    void HoldPitch(float pitch) {
        const float wanted = std::clamp((pitch - g_test_angle.m_z) / 30, -0.5f, 0.5f);
        const float command = g_plane_object.m_angular_right;  // positive lifts the nose
        h_.KeyUp(frame(), ZAVK_UP);
        h_.KeyUp(frame(), ZAVK_DOWN);
        if (command < wanted - 0.05f)
            h_.KeyDown(frame(), ZAVK_DOWN);
        else if (command > wanted + 0.05f)
            h_.KeyDown(frame(), ZAVK_UP);
    }

    // The stick back once the roll is fast enough to fly, to a steady climb.
    void TakeOff() {
        if (y_ >= p_.standingY + kClimb) {
            Reached(kClimbed);
            return;
        }
        if (speed_ >= kRotateSpeed || Waited() > 600)
            HoldPitch(kClimbPitch);
    }

    // F3 every twenty frames, the view read ten frames after each press.
    void CycleViews() {
        HoldPitch(kClimbPitch);
        const int tap = (Waited() - 1) / 20, phase = (Waited() - 1) % 20;
        if (tap < kCameraTaps && phase == 0)
            h_.KeyTap(frame(), ZAVK_F3);
        if (tap < kCameraTaps && phase == 10)
            p_.viewAfterTap[tap] = g_camera_view;
        if (tap == kCameraTaps)
            Reached(kViewsCycled);
    }

    // The nose down into the ground, Page Up still down, until it wrecks;
    // the flames counted a few frames into the wreck.
    void Dive() {
        if (crashedAt_ < 0)
            HoldPitch(kDivePitch);
        if (g_plane_object.m_crash && crashedAt_ < 0) {
            crashedAt_ = frame();
            p_.crashY = y_;
            h_.KeyUp(frame(), ZAVK_UP);
            h_.KeyUp(frame(), ZAVK_PAGEUP);
        }
        if (crashedAt_ >= 0 && frame() - crashedAt_ == 5) {
            p_.flamesAtCrash = LiveFlares();
            flameTime_ = g_plane_object.m_fire_particle_time;
        }
        if (crashedAt_ >= 0 && frame() - crashedAt_ == 60) {
            p_.burning = g_plane_object.m_crash && g_plane_object.m_fire_particle_time > flameTime_;
            Reached(kCrashed);
        }
    }

    // Backspace, then a second to see it stand whole.
    void Rebuild() {
        if (Waited() == 10)
            h_.KeyTap(frame(), ZAVK_BACKSPACE);
        if (Waited() == 15 && PlaneBody()) {
            const dVector at = ZAV_PhysicBodyGetMatrix(PlaneBody()).m_posit;
            p_.rebuiltX = at.m_x;
            p_.rebuiltY = at.m_y;
            p_.rebuiltZ = at.m_z;
        }
        if (Waited() == 75) {
            p_.rebuiltWhole = PlaneBody() && !g_plane_object.m_crash;
            p_.rebuiltSpeed = speed_;
            Reached(kRebuilt);
        }
    }

    // The speed at which the stick back lifts the nose wheel; after ten
    // seconds of roll it goes back anyway.
    static constexpr float kRotateSpeed = 12;
    static constexpr float kClimbPitch = 15, kDivePitch = -45;

    Progress& p_;
    float y_ = 0, speed_ = 0, climbRate_ = 0;
    bool besideDoor_ = false;  // past the waypoint out on the door's side
    int crashedAt_ = -1;
    unsigned flameTime_ = 0;
};

// The whole run is flown headless: one play frame in 300 is drawn, the others
// update the game all the same. KORAVEL_E2E_FLIGHT=1 draws every frame, for
// watching it.
TEST(EndToEnd, AirplaneTakesOffCyclesViewsCrashesAndIsRebuiltOnTheAirfield) {
    const std::shared_ptr<Progress> shared = SharedPage<Progress>();
    Progress* progress = shared.get();
    ASSERT_NE(progress, nullptr);
    std::fill(progress->viewAfterTap, progress->viewAfterTap + kCameraTaps, -1);
    GameRunOptions options = SmallWindowRun(kFrameLimit);
    options.script = [progress](GameHarness& harness) { Attach<Player>(harness, *progress); };
    const GameRun run = RunGameInChild(options);
    SCOPED_TRACE(StepsReached(*progress, kSteps) + "last seen: " + progress->lastState + "\n");

    EXPECT_TRUE(ReachedEveryStep(*progress, kSteps));
    EXPECT_EQ(run.status, 0) << (run.status == kFrameLimitStatus ? "the frame limit ended the run" : "");
    EXPECT_TRUE(run.RanClean());
    EXPECT_EQ(progress->mapSeen, kAirfieldMap);
    EXPECT_EQ(std::string(progress->mapName).rfind(kAirfieldName, 0), 0u) << progress->mapName;
    EXPECT_GE(progress->highestY, progress->standingY + kClimb);
    for (int tap = 0; tap < kCameraTaps; ++tap)
        EXPECT_EQ(progress->viewAfterTap[tap], (tap + 1) % PLANE_CAMERA_VIEWS) << "after F3 number " << tap + 1;
    EXPECT_GE(progress->flamesAtCrash, 30) << "fire and smoke burst out of the wreck";
    EXPECT_TRUE(progress->burning) << "the wreck keeps burning";
    EXPECT_NEAR(progress->rebuiltX, progress->startX, 1);
    EXPECT_NEAR(progress->rebuiltZ, progress->startZ, 1);
    EXPECT_TRUE(progress->rebuiltWhole);
    EXPECT_LT(progress->rebuiltSpeed, 1) << "the rebuilt airplane stands, its engine off";
}

}  // namespace

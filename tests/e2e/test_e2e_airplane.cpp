// The add-on airplane flown through the whole game in developer mode, as a
// player meets it on a first start: a name typed on the profile screen, the
// menu's map row stepped with the arrow keys to map 6, "Broadmoor Airfield",
// "play", the hangar's tutorial flight, the pilot walking from the hangar door
// to the airplane's door and boarding it, R for the engine, Page Up to full
// power, the stick back at speed until it has climbed, F3 through the seven
// camera views, the nose pushed down into the ground until it wrecks and
// burns, Backspace to build it again whole at its start, then Esc and the
// menu's exit.
//
// The player reacts to what the game shows, one decision a frame, by keys
// alone: it reads the game's state to steer and never writes it. What each
// step reached goes to the parent through a shared page; a step that takes
// longer than its budget ends the run and the test names it.
#include <gtest/gtest.h>
#include <sys/mman.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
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
#include "menus/hangar_rules.h"
#include "menus/hangar_scene.h"
#include "missions.h"
#include "physic.h"
#include "physics/zav_physic.h"

namespace {

using koravel_test::GameHarness;
using koravel_test::GameRun;

const int kAirfieldMap = 6;
const char kAirfieldName[] = "Broadmoor Airfield";
const float kClimb = 10;
const int kWindowWidth = 480, kWindowHeight = 270;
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
const int kFrameLimit = 20000;
const int kNotReached = -1;
const int kCameraTaps = PLANE_CAMERA_VIEWS;

struct Progress {
    int reachedAt[kStepCount];
    int stoppedAt;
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

class SharedProgress {
public:
    SharedProgress() {
        void* page = mmap(nullptr, sizeof(Progress), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        if (page == MAP_FAILED)
            return;
        progress_ = new (page) Progress{};
        std::fill(progress_->reachedAt, progress_->reachedAt + kStepCount, kNotReached);
        std::fill(progress_->viewAfterTap, progress_->viewAfterTap + kCameraTaps, -1);
        progress_->stoppedAt = kStepCount;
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

// KORAVEL_PLANE_TRACE=<file> appends the steps and the flight twice a second.
template <typename... Args>
void Trace(const char* format, Args... args) {
    static FILE* file = std::getenv("KORAVEL_PLANE_TRACE") ? fopen(std::getenv("KORAVEL_PLANE_TRACE"), "a") : nullptr;
    if (!file)
        return;
    fprintf(file, format, args...);
    fflush(file);
}

// The pointer movement that turns the entering hangar eye, at (-16.2, 1.3,
// 9.4) with yaw 46.7 and pitch 26.1, onto a hotspot; its first mouse look
// reads the pointer where the menu left it, (leftX, leftY) off the middle.
void TurnOnto(int hotspot, int leftX, int leftY, int& dx, int& dy) {
    const float* p = HangarHotspotInfo(hotspot).point;
    const float x = p[0] + 16.2f, y = p[1] - 1.3f, z = p[2] - 9.4f;
    const float kDegrees = 57.2957795f;
    const float wantedYaw = std::atan2(x, -z) * kDegrees;
    const float wantedPitch = std::atan2(-y, std::sqrt(x * x + z * z)) * kDegrees;
    const float yaw = std::remainder(wantedYaw - (46.7f + mousespeed * static_cast<float>(leftX)), 360.0f);
    const float pitch = wantedPitch - (26.1f + mousespeed * static_cast<float>(leftY));
    dx = static_cast<int>(std::lround(yaw / mousespeed));
    dy = static_cast<int>(std::lround(pitch / mousespeed));
}

btRigidBody* PlaneBody() { return g_plane_object.m_physic ? g_plane_object.m_physic->m_body : nullptr; }

int LiveFlares() {
    int n = 0;
    for (const flary& f : flara)
        n += f.jest ? 1 : 0;
    return n;
}

class Player {
public:
    Player(GameHarness& harness, Progress& progress) : h_(harness), p_(progress) {}

    void Frame() {
        frame_ = h_.frames();
        Observe();
        const int step = NextStep();
        if (step < kStepCount && Waited() > kStepBudget[step]) {
            StopAt(step);
            return;
        }
        switch (step) {
            case kProfileScreen: WaitForProfileScreen(); break;
            case kProfileChosen: TypeAName(); break;
            case kMapChosen: StepToTheAirfield(); break;
            case kPlayChosen: ChoosePlay(); break;
            case kFreeFlight: ChooseFreeFlight(); break;
            case kInPlay: WaitForPlay(); break;
            case kBoarded: WalkOverAndBoard(); break;
            case kEngineOn: StartEngine(); break;
            case kFullPower: OpenThrottle(); break;
            case kClimbed: TakeOff(); break;
            case kViewsCycled: CycleViews(); break;
            case kCrashed: Dive(); break;
            case kRebuilt: Rebuild(); break;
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
        Trace("frame %d: %s; %s\n", frame_, kStepNames[step], p_.lastState);
        p_.reachedAt[step] = frame_;
        since_ = frame_;
    }
    int Waited() const { return frame_ - since_; }
    void StopAt(int step) {
        if (p_.stoppedAt != kStepCount)
            return;
        Trace("frame %d: stopped before %s\n", frame_, kStepNames[step]);
        p_.stoppedAt = step;
        h_.SetFrameLimit(frame_ + 1);
    }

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
        if (frame_ % 30 == 0)
            Trace("frame %d: %s\n", frame_, p_.lastState);
    }

    void WaitForProfileScreen() {
        if (koravel_test::ProfileScreenUp())
            Reached(kProfileScreen);
    }

    void TypeAName() {
        int x = 0, y = 0;
        koravel_test::ProfileRowPoint(koravel_test::kProfileFirstSlotRow, x, y);
        if (Waited() == 10)
            koravel_test::ClickAt(h_, frame_, x, y);
        if (Waited() == 20)
            h_.Text(frame_, "Pilot");
        if (Waited() == 25)
            h_.KeyTap(frame_, ZAVK_ENTER);
        if (Waited() == 35)
            h_.KeyTap(frame_, ZAVK_ENTER);
        if (Waited() > 35 && strcmp(profile[0].name, "Pilot") == 0 && !ZAV_GetKeyboardState(ZAVK_ENTER))
            Reached(kProfileChosen);
    }

    // The pointer on the map row, then the right arrow once every ten frames
    // until the row shows the airfield.
    void StepToTheAirfield() {
        int x = 0, y = 0;
        if (Waited() == 30 && koravel_test::MenuRowPoint(kMenuMapRow, false, x, y))
            koravel_test::PointAt(h_, frame_, x, y);
        if (Waited() < 40 || Waited() % 10 != 0)
            return;
        if (level == kAirfieldMap) {
            p_.mapSeen = level;
            snprintf(p_.mapName, sizeof p_.mapName, "%s", mapname);
            Reached(kMapChosen);
            return;
        }
        h_.KeyTap(frame_, ZAVK_RIGHT);
    }

    void ChoosePlay() {
        int x = 0, y = 0;
        if (Waited() == 20 && koravel_test::MenuRowPoint(koravel_test::kMenuPlay, false, x, y)) {
            koravel_test::PointAt(h_, frame_, x, y);
            pointerLeft_[0] = x - scwidth / 2;
            pointerLeft_[1] = y - scheight / 2;
        }
        if (Waited() == 23)
            h_.KeyTap(frame_, ZAVK_ENTER);
        if (Waited() == 35)
            Reached(kPlayChosen);
    }

    // The helicopter's hotspot offers the tutorial flight on a fresh profile.
    void ChooseFreeFlight() {
        if (czyfreefly) {
            Reached(kFreeFlight);
            return;
        }
        const int turn = 10;
        if (Waited() == 20)
            TurnOnto(HOTSPOT_HELICOPTER, pointerLeft_[0], pointerLeft_[1], turn_[0], turn_[1]);
        if (Waited() >= 20 && Waited() < 20 + turn)
            koravel_test::Look(turn_[0] / turn, turn_[1] / turn);
        if (Waited() >= 40 && Waited() % 20 == 0 && g_hotspot_live[HOTSPOT_HELICOPTER])
            h_.KeyTap(frame_, ZAVK_ENTER);
    }

    void WaitForPlay() {
        if (!czyfreefly || !g_heli_dlc.airplane1.enable || !PlaneBody() || !g_player_active || !g_physic_player ||
            musicmenu)
            return;
        const dMatrix m = ZAV_PhysicBodyGetMatrix(PlaneBody());
        p_.startX = m.m_posit.m_x;
        p_.startZ = m.m_posit.m_z;
        Reached(kInPlay);
    }

    // Walks toward the airplane's first door with the movement keys, whatever
    // the view's heading, and presses the action key once within its reach.
    void WalkOverAndBoard() {
        for (int key : {ZAVK_w, ZAVK_s, ZAVK_a, ZAVK_d, ZAVK_LSHIFT})
            h_.KeyUp(frame_, key);
        if (!g_player_active) {
            p_.standingY = y_;
            p_.highestY = y_;
            Reached(kBoarded);
            return;
        }
        btRigidBody* pilot = g_physic_player ? g_physic_player->m_body : nullptr;
        dVector door;
        if (!pilot || !PlaneBody() ||
            !ZAV_PhysicBodyGetJointPosition(PlaneBody(), g_plane_object.m_door_joint_index[0], door))
            return;
        // The pilot starts behind the airplane: he walks round its tail to a
        // point well out on the door's side, then in to the door, as a player
        // would, rather than into the tailplane.
        const dMatrix plane = ZAV_PhysicBodyGetMatrix(PlaneBody());
        const dMatrix m = ZAV_PhysicBodyGetMatrix(pilot);
        const float out = besideDoor_ ? 1.2f : 4.0f;
        const float goalX = door.m_x + out * plane.m_right.m_x, goalZ = door.m_z + out * plane.m_right.m_z;
        const float wx = goalX - m.m_posit.m_x, wz = goalZ - m.m_posit.m_z;
        const float toGoal = std::sqrt(wx * wx + wz * wz);
        if (toGoal < 1)
            besideDoor_ = true;
        const float dx = door.m_x - m.m_posit.m_x, dz = door.m_z - m.m_posit.m_z;
        const float distance = std::sqrt(dx * dx + dz * dz);
        if (Waited() % 60 == 0)
            Trace("walk %d: pilot (%.1f, %.1f, %.1f) door (%.1f, %.1f, %.1f) radius %.1f\n", frame_, m.m_posit.m_x,
                  m.m_posit.m_y, m.m_posit.m_z, door.m_x, door.m_y, door.m_z, g_plane_object.m_door_rad);
        if (distance < g_plane_object.m_door_rad + 0.5f && Waited() % 10 == 0)
            h_.KeyTap(frame_, ZAVK_e);
        if (besideDoor_ && toGoal < 0.5f)
            return;
        // Forward drives along the pilot's -Z axis (the matrix's m_right row),
        // a strafe to the right along +X (its m_front row).
        const float ahead = -(wx * m.m_right.m_x + wz * m.m_right.m_z);
        const float aside = wx * m.m_front.m_x + wz * m.m_front.m_z;
        h_.KeyDown(frame_, ZAVK_LSHIFT);
        if (std::fabs(ahead) > 0.2f)
            h_.KeyDown(frame_, ahead > 0 ? ZAVK_w : ZAVK_s);
        if (std::fabs(aside) > 0.2f)
            h_.KeyDown(frame_, aside > 0 ? ZAVK_d : ZAVK_a);
    }

    // One press once the fade has handed over, again a second later if it
    // did not take.
    void StartEngine() {
        if (g_plane_object.m_engine_on) {
            Reached(kEngineOn);
            return;
        }
        if (Waited() % 60 == 30)
            h_.KeyTap(frame_, ZAVK_r);
    }

    // Page Up stays down from here to the wreck.
    void OpenThrottle() {
        if (Waited() == 1)  // the step's first frame
            h_.KeyDown(frame_, ZAVK_PAGEUP);
        if (g_plane_object.m_engine_power >= 1)
            Reached(kFullPower);
    }

    // The keys hold a pitch: the stick moves the airplane's pitch command a
    // little each frame and it stays where it was left, so the arrows steer
    // the command toward a rate that turns the nose to `pitch` (degrees).
    void HoldPitch(float pitch) {
        const float wanted = std::clamp((pitch - g_test_angle.m_z) / 30, -0.5f, 0.5f);
        const float command = g_plane_object.m_angular_right;  // positive lifts the nose
        h_.KeyUp(frame_, ZAVK_UP);
        h_.KeyUp(frame_, ZAVK_DOWN);
        if (command < wanted - 0.05f)
            h_.KeyDown(frame_, ZAVK_DOWN);
        else if (command > wanted + 0.05f)
            h_.KeyDown(frame_, ZAVK_UP);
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
            h_.KeyTap(frame_, ZAVK_F3);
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
            crashedAt_ = frame_;
            p_.crashY = y_;
            h_.KeyUp(frame_, ZAVK_UP);
            h_.KeyUp(frame_, ZAVK_PAGEUP);
        }
        if (crashedAt_ >= 0 && frame_ - crashedAt_ == 5) {
            p_.flamesAtCrash = LiveFlares();
            flameTime_ = g_plane_object.m_fire_particle_time;
        }
        if (crashedAt_ >= 0 && frame_ - crashedAt_ == 60) {
            p_.burning = g_plane_object.m_crash && g_plane_object.m_fire_particle_time > flameTime_;
            Reached(kCrashed);
        }
    }

    // Backspace, then a second to see it stand whole.
    void Rebuild() {
        if (Waited() == 10)
            h_.KeyTap(frame_, ZAVK_BACKSPACE);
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

    void OpenMenu() {
        if (Waited() == 5)
            h_.KeyTap(frame_, ZAVK_ESCAPE);
        if (Waited() == 15)
            Reached(kMenuFromPlay);
    }

    // The click's button-up ends the program through FreeAndExit.
    void ChooseExit() {
        int x = 0, y = 0;
        if (Waited() == 30 && koravel_test::MenuRowPoint(koravel_test::kMenuExit, true, x, y)) {
            koravel_test::ClickAt(h_, frame_, x, y);
            Reached(kExitChosen);
        }
    }

    // The speed at which the stick back lifts the nose wheel; after ten
    // seconds of roll it goes back anyway.
    static constexpr float kRotateSpeed = 12;
    static constexpr float kClimbPitch = 15, kDivePitch = -45;

    GameHarness& h_;
    Progress& p_;
    int pointerLeft_[2] = {0, 0};
    int turn_[2] = {0, 0};
    int frame_ = 0;
    int since_ = 0;
    float y_ = 0, speed_ = 0, climbRate_ = 0;
    bool besideDoor_ = false;  // past the waypoint out on the door's side
    int crashedAt_ = -1;
    unsigned flameTime_ = 0;
};

std::string StepsReached(const Progress& progress) {
    std::string text = "steps reached (frame; -1 not reached):\n";
    for (int step = 0; step < kStepCount; ++step)
        text += std::string(kStepNames[step]) + ": " + std::to_string(progress.reachedAt[step]) + "\n";
    return text + "last seen: " + progress.lastState + "\n";
}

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

// The whole run takes about four minutes on a software renderer in a debug
// build: it flies when KORAVEL_E2E_FLIGHT is set.
TEST(EndToEnd, AirplaneTakesOffCyclesViewsCrashesAndIsRebuiltOnTheAirfield) {
    if (!std::getenv("KORAVEL_E2E_FLIGHT"))
        GTEST_SKIP() << "set KORAVEL_E2E_FLIGHT to fly the airplane's whole run";
    SharedProgress shared;
    Progress* progress = shared.get();
    ASSERT_NE(progress, nullptr);
    koravel_test::GameRunOptions options;
    options.frameLimit = kFrameLimit;
    options.windowWidth = kWindowWidth;
    options.windowHeight = kWindowHeight;
    options.cheapestEffects = true;
    options.script = [progress](GameHarness& harness) {
        auto player = std::make_shared<Player>(harness, *progress);
        harness.SetFrameObserver([player](GameHarness&) { player->Frame(); });
    };
    const GameRun run = koravel_test::RunGameInChild(options);
    SCOPED_TRACE(StepsReached(*progress));

    EXPECT_TRUE(RanToTheExit(*progress));
    EXPECT_EQ(run.status, 0) << (run.status == koravel_test::kFrameLimitStatus ? "the frame limit ended the run" : "");
    EXPECT_FALSE(run.SanitizerReported());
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

// The pilot's road to his aircraft on the generated maps: each map's level
// built as the level start builds it, with the helicopter chosen (or, on the
// airfield, the add-on airplane), and the pilot walked from the map's start
// straight at the door by the movement keys through the game's own input
// pump and update, never lifted or moved by the test and never jumping. He
// must reach the door within a stated game time, and one tap of E boards.
// At one and two frames a second a person walks in short holds of the
// forward key with a tap of E after each, as the free-flight tutorial asks.
//
// KORAVEL_PILOT_TRACE=1 prints each walk once a second.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/zav.h"
#include "core/zav_keyboard.h"
#include "flight/airplane.h"
#include "flight/building_physics.h"
#include "flight/dlc.h"
#include "flight/flight.h"
#include "flight/physics.h"
#include "flight/player.h"
#include "flight/vehicles.h"
#include "game_harness.h"
#include "gl_window.h"
#include "hud/mission_hud.h"
#include "in_folder.h"
#include "math/dMatrix.h"
#include "math/dVector.h"
#include "menus/hangar.h"
#include "model/zav_ms3d_model.h"
#include "physics/zav_physic.h"
#include "point_in_body.h"
#include "shell/camera.h"
#include "shell/fade.h"
#include "shell/geometry.h"
#include "shell/input.h"
#include "shell/loading.h"
#include "shell/settings.h"
#include "shell/shell.h"
#include "simulation_frame.h"
#include "sys_input.h"
#include "test_support.h"
#include "user_folder.h"
#include "world/terrain.h"
#include "world/world.h"

namespace {

using koravel_test::InFolder;
const std::string kRuntime = KORAVEL_RUNTIME_DIR;

constexpr int kAirfieldMap = 6;
constexpr int kAirplane = -1;  // a row's helicopter type on the airfield
// A walk may take the straight line at the pilot's walking pace, 4 units a
// second, and 4 s more for the start and the last steps along the hull: the
// helicopter's door is some 14 units away (under 8 s), the airplane's about
// 150. A pilot held at a rim never makes it.
constexpr float kWalkingPace = 4;
constexpr float kSpareSeconds = 4;
constexpr int kFadeFrames = 120;          // the boarding fade, 0.05 a frame, both ways
constexpr float kDegree = 0.017453292f;
// The tutorial's own start: map 02 and its helicopter, the Falcon.
constexpr int kTutorialMap = 2;
constexpr int kFalcon = 1;
// A person at one or two frames a second walks in holds of the forward key
// of two seconds of his own time, a tap of E after each. At one frame a
// second a hold moves the world a fifth of a second and the pilot, starting
// from a stand each time, a third of a unit or more; the tutorial's player
// gave up after forty.
constexpr float kHoldSeconds = 2;
constexpr int kTutorialHolds = 40;
constexpr float kLeastStride = 0.3f;

void NoLoadingFrame() {}

// The door the pilot walks to, and the aircraft's boarding reach there.
struct Door {
    dVector at;
    float radius = 0;
};

bool DoorOf(Door& door) {
    if (g_heli_dlc.airplane1.enable) {
        const ZAV_PlaneObject& plane = g_plane_object;
        door.radius = plane.m_door_rad;
        return plane.m_physic && plane.m_door_joint_index[0] >= 0 &&
               ZAV_PhysicBodyGetJointPosition(plane.m_physic->m_body, plane.m_door_joint_index[0], door.at);
    }
    door.radius = g_helicopter.m_door_rad;
    return g_helicopter.m_physic && g_helicopter.m_door_joint_index[0] >= 0 &&
           ZAV_PhysicBodyGetJointPosition(g_helicopter.m_physic->m_body, g_helicopter.m_door_joint_index[0], door.at);
}

btRigidBody* WalkingPilot() { return g_player_active && g_physic_player ? g_physic_player->m_body : nullptr; }

// The boarding rule's own test: the pilot's sphere touches the door's.
bool WithinReach(const Door& door) {
    const dVector p = ZAV_PhysicBodyGetMatrix(WalkingPilot()).m_posit;
    return Radius3dCollisionRadius3d(p.m_x, p.m_y, p.m_z, 0.6f, door.at.m_x, door.at.m_y, door.at.m_z, door.radius);
}

class PilotWalk : public koravel_test::GLWindowTest {
protected:
    static void SetUpTestSuite() { OpenSuiteWindow(320, 240); }

    void SetUp() override {
        GLWindowTest::SetUp();
        scwidth = 320;
        scheight = 240;
        ASSERT_TRUE(ZAV_InitTextureManager());
        ASSERT_TRUE(InitPhysic());
        GenTerrainData();
        PlayerInputInit();
        PlayerInitDefaultInputKeyboard();
        // The window has the keyboard, as a player's would.
        Sys_InjectWindowEventForTesting(Sys_TestWindowEvent::FocusGained);
        harness_.PrefillTimeScale();
        editmode = false;
        g_pause = false;
        czyfreefly = true;  // a free flight: no mission steers the level
        tutorialtext = 20;  // and its lessons are done
    }

    void TearDown() override {
        for (int key : {ZAVK_w, ZAVK_s, ZAVK_a, ZAVK_d, ZAVK_e})
            Key(key, false);
        koravel_test::SimulationFrame(harness_);
        g_heli_dlc.airplane1.enable = false;
        czyfreefly = false;
        tutorialtext = 0;
        PlayerInputFree();
        GLWindowTest::TearDown();
    }

    // The level start's order: the map's data and buildings, the flown
    // vehicle, the build, the level reset that puts the pilot on foot.
    void StartLevel(int map, int helicopter) {
        InFolder(kRuntime, [&] {
            LoadMapData(map);
            char list[64];
            snprintf(list, sizeof list, "gfx/maps/map%02d/model.txt", map);
            ZAV_LoadList(list, false);
            const int type = helicopter == kAirplane ? 0 : helicopter;
            LoadVehicleData(0, type, true);
            LoadVehicleModel(type, true, 0);
            g_heli_dlc.airplane1.enable = false;
            if (helicopter == kAirplane) {
                DLC_Reset();
                DLC_CheckFile();
                DLC_SelectStartEntry();
                g_heli_dlc.airplane1.enable = g_heli_dlc.airplane1.succ;
            }
            GenerateLevel(map, NoLoadingFrame);
            ResetLevel();
        });
    }

    // The key goes down or up at the next frame, only when it changes.
    void Key(int vk, bool down) {
        bool& held = held_[vk & 255];
        if (held == down)
            return;
        held = down;
        if (down)
            harness_.KeyDown(harness_.frames() + 1, vk);
        else
            harness_.KeyUp(harness_.frames() + 1, vk);
    }

    // The movement keys that walk the pilot at (x, z) as he faces: forward
    // while it lies ahead, a sidestep while it lies well to a side.
    void WalkKeysToward(float x, float z) {
        const dMatrix m = ZAV_PhysicBodyGetMatrix(WalkingPilot());
        const float wx = x - m.m_posit.m_x, wz = z - m.m_posit.m_z;
        const float length = std::hypot(wx, wz);
        // The walk drives forward along the body's -Z axis (its m_right row)
        // and sideways to the right along +X (its m_front row).
        const float ahead = -(wx * m.m_right.m_x + wz * m.m_right.m_z);
        const float aside = wx * m.m_front.m_x + wz * m.m_front.m_z;
        const float share = 0.3f * length;
        Key(ZAVK_w, ahead > share);
        Key(ZAVK_s, ahead < -share);
        Key(ZAVK_d, aside > share);
        Key(ZAVK_a, aside < -share);
    }

    void Trace(int frame, const Door& door) {
        if (!std::getenv("KORAVEL_PILOT_TRACE") || frame % 60 != 0)
            return;
        const dVector p = ZAV_PhysicBodyGetMatrix(WalkingPilot()).m_posit;
        printf("%4d: pilot (%.2f, %.2f, %.2f), %.2f from the door\n", frame, p.m_x, p.m_y, p.m_z,
               ZAV_GetDist(p, door.at));
    }

    // The frames a walk to the door may take from where the pilot stands, at
    // `rate` frames a second.
    static int WalkBudget(const Door& door, float rate) {
        const dVector p = ZAV_PhysicBodyGetMatrix(WalkingPilot()).m_posit;
        const float distance = std::hypot(door.at.m_x - p.m_x, door.at.m_z - p.m_z);
        return static_cast<int>((distance / kWalkingPace + kSpareSeconds) * rate);
    }

    // Walks until the door is within reach; the frames it took, or -1 after
    // `budget`. The highest the pilot rose above his start is kept in `rise`.
    int WalkToTheDoor(const Door& door, int budget, float& rise) {
        const float startY = ZAV_PhysicBodyGetMatrix(WalkingPilot()).m_posit.m_y;
        rise = 0;
        for (int frame = 0; frame < budget; ++frame) {
            if (WithinReach(door))
                return frame;
            Trace(frame, door);
            WalkKeysToward(door.at.m_x, door.at.m_z);
            koravel_test::SimulationFrame(harness_);
            rise = std::max(rise, ZAV_PhysicBodyGetMatrix(WalkingPilot()).m_posit.m_y - startY);
        }
        return -1;
    }

    // One tap of E inside one pump, and the frames for the fade it asks for.
    void TapE() {
        harness_.QuickTap(harness_.frames() + 1, ZAVK_e);
        koravel_test::SimulationFrame(harness_);
        for (int i = 0; i < kFadeFrames && g_game_fade_status != 0; ++i)
            koravel_test::SimulationFrame(harness_);
    }

    // The keys up, then one tap of E at `rate` frames a second; true when it
    // took the pilot aboard.
    bool OnePressBoards(float rate) {
        for (int key : {ZAVK_w, ZAVK_s, ZAVK_a, ZAVK_d})
            Key(key, false);
        for (int i = 0; i < 30; ++i)
            koravel_test::SimulationFrame(harness_);
        harness_.PrefillTimeScale(rate);
        TapE();
        const bool boarded = !g_player_active;
        harness_.PrefillTimeScale(60);
        return boarded;
    }

    // A tap of E as a person makes it at `rate` frames a second: down at
    // `phase` of a frame after the last pump, up `seconds` of wall time
    // later. Each key event reaches the game at the next pump, so a short tap
    // at a low rate goes down and up between two pumps, and a long one at a
    // high rate is held over several. Runs until the key is up and any fade
    // it asked for is over.
    void TapAtRate(float rate, float phase, float seconds) {
        const int down = harness_.frames() + 1;
        const int up = harness_.frames() + static_cast<int>(std::ceil(phase + seconds * rate));
        harness_.KeyDown(down, ZAVK_e);
        harness_.KeyUp(up, ZAVK_e);
        while (harness_.frames() < up)
            koravel_test::SimulationFrame(harness_);
        for (int i = 0; i < kFadeFrames && g_game_fade_status != 0; ++i)
            koravel_test::SimulationFrame(harness_);
    }

    // The forward key held for `seconds` of a person's time at `rate` frames
    // a second, let go, and one tap of E: true when it took the pilot aboard.
    bool HoldForwardThenTapE(float rate, float seconds) {
        Key(ZAVK_w, true);
        for (int i = 0; i < std::max(1, static_cast<int>(seconds * rate)); ++i)
            koravel_test::SimulationFrame(harness_);
        Key(ZAVK_w, false);
        koravel_test::SimulationFrame(harness_);
        TapAtRate(rate, 0.5f, 0.15f);
        return !WalkingPilot();
    }

    // Holds of the forward key, each with a tap of E after it, the view turned
    // at the door marker before each when `steer` (as a player does with the
    // mouse), else kept where it is; the holds it took to board, or -1 after
    // `holds`. The highest the pilot rose above his start is kept in `rise`.
    int WalkInHolds(const Door& door, float rate, int holds, bool steer, float& rise) {
        const float startY = ZAV_PhysicBodyGetMatrix(WalkingPilot()).m_posit.m_y;
        rise = 0;
        for (int hold = 1; hold <= holds; ++hold) {
            const dVector p = ZAV_PhysicBodyGetMatrix(WalkingPilot()).m_posit;
            rise = std::max(rise, p.m_y - startY);
            // The view heading h walks the pilot toward (sin h, -cos h).
            if (steer)
                g_rot_x = std::atan2(door.at.m_x - p.m_x, p.m_z - door.at.m_z) / kDegree;
            if (HoldForwardThenTapE(rate, kHoldSeconds))
                return hold;
        }
        return -1;
    }

    // A walk's frames at `rate` frames a second for `seconds` of the world's
    // time: below ten frames a second a frame moves the world a tenth.
    static int FramesFor(float seconds, float rate) { return static_cast<int>(seconds / std::min(1 / rate, 0.1f)); }

    // The pilot stood on the fixed world at (x, z), the ground or a pad,
    // under the rotor blades and the hull if they reach over him there.
    void StandPilotAt(float x, float z) {
        struct FixedWorldOnly : btCollisionWorld::ClosestRayResultCallback {
            using ClosestRayResultCallback::ClosestRayResultCallback;
            bool needsCollision(btBroadphaseProxy* proxy) const override {
                const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
                return object->isStaticObject() && ClosestRayResultCallback::needsCollision(proxy);
            }
        };
        dMatrix m = GetIdentityMatrix();
        float y = GetLandHeight(x, z) + 0.3f;
        const btVector3 from(x, y + 50, z), to(x, y - 50, z);
        FixedWorldOnly ray(from, to);
        m_dynamicsWorld->rayTest(from, to, ray);
        if (ray.hasHit())
            y = std::max(y, ray.m_hitPointWorld.y() + 0.96f);
        m.m_posit = dVector(x, y, z, 1);
        ZAV_PhysicBodySetMatrix(WalkingPilot(), m);
    }

    // Forward only, the view turned at the marker each frame, as a player
    // steers with the mouse, until the door is within reach; the frames it
    // took, or -1. Frames with the eye in the hull or under it are counted.
    int WalkAtTheMarker(const Door& door, btRigidBody* hull, int budget, int& eyeInHull, int& eyeUnderHull) {
        eyeInHull = eyeUnderHull = 0;
        for (int frame = 0; frame < budget; ++frame) {
            if (WithinReach(door))
                return frame;
            const dVector p = ZAV_PhysicBodyGetMatrix(WalkingPilot()).m_posit;
            // The view heading h walks the pilot toward (sin h, -cos h).
            g_rot_x = std::atan2(door.at.m_x - p.m_x, p.m_z - door.at.m_z) / kDegree;
            Key(ZAVK_w, true);
            koravel_test::SimulationFrame(harness_);
            UpdateCamera();
            const dVector eye(cam.x, cam.y, cam.z, 1);
            if (koravel_test::PointInBody(m_dynamicsWorld, hull, eye, minpersp))
                ++eyeInHull;
            const btVector3 from(cam.x, cam.y, cam.z);
            btVector3 hit, normal;
            if (ZAV_PhysicGetRayBody(m_dynamicsWorld, from, from + btVector3(0, 5, 0), 0, WalkingPilot(), hit, normal) ==
                hull)
                ++eyeUnderHull;
        }
        return -1;
    }

    koravel_test::GameHarness harness_;
    koravel_test::ScopedUserFolder user_;
    bool held_[256] = {};
};

// Every map's start with the helicopter a new pilot flies, map 02 (whose pad
// stands on ground that falls away from its rim) with each of the eight,
// the big wheeled types on the maps where they were hard to board, and the
// airfield's airplane, whose door lies under its high wing. The walks go at
// 60 frames a second, the pace at which a pilot takes the smallest steps up
// a rim, and on map 05 at 10 as well. Then from the start again at one
// frame a second, where a person walks in holds of the forward key with a tap
// of E after each, turning at the door marker: every hold takes the pilot a
// third of a unit on, over the rims too, and a tap boards. Out of the
// helicopter again on map 02, one press boards at 2 and 10 frames a second too.
TEST_F(PilotWalk, FromEveryStartTheWalkReachesTheDoorAndOnePressBoards) {
    struct Road {
        int map;
        int helicopter;
        float rate = 60;  // the frames a second the pilot walks at
    };
    std::vector<Road> roads = {{1, 1},     {3, 1},     {4, 1},     {5, 1},       {3, 2},
                               {5, 2},     {5, 2, 10}, {5, 4},     {5, 3, 10},   {kAirfieldMap, kAirplane}};
    for (int helicopter = 0; helicopter < 8; ++helicopter)
        roads.push_back({2, helicopter});
    for (const Road& road : roads) {
        SCOPED_TRACE(testing::Message() << "map " << road.map << ", helicopter " << road.helicopter << ", "
                                        << road.rate << " frames a second");
        if (!koravel_test::FileExists(kRuntime + "/gfx/maps/map0" + std::to_string(road.map) + "/heightmap.png"))
            GTEST_SKIP() << "no generated map " << road.map << " in " << kRuntime;
        StartLevel(road.map, road.helicopter);
        ASSERT_NE(WalkingPilot(), nullptr);
        ASSERT_EQ(g_heli_dlc.airplane1.enable, road.helicopter == kAirplane);
        Door door;
        ASSERT_TRUE(DoorOf(door));
        ASSERT_FALSE(WithinReach(door)) << "the pilot starts away from the door";

        const int budget = WalkBudget(door, road.rate);
        float rise = 0;
        harness_.PrefillTimeScale(road.rate);
        const int frames = WalkToTheDoor(door, budget, rise);
        harness_.PrefillTimeScale(60);
        EXPECT_GE(frames, 0) << "the door out of reach after " << budget / road.rate << " s";
        EXPECT_LT(rise, 2.0f) << "a walk on the ground, never up the hull";
        EXPECT_TRUE(OnePressBoards(60));

        InFolder(kRuntime, [] { ResetLevel(); });
        ASSERT_NE(WalkingPilot(), nullptr);
        ASSERT_TRUE(DoorOf(door));
        const dVector start = ZAV_PhysicBodyGetMatrix(WalkingPilot()).m_posit;
        const int holds = static_cast<int>(std::ceil(ZAV_GetDist(start, door.at) / kLeastStride));
        harness_.PrefillTimeScale(1);
        const int took = WalkInHolds(door, 1, holds, true, rise);
        harness_.PrefillTimeScale(60);
        EXPECT_GE(took, 0) << "not aboard after " << holds << " holds at one frame a second";
        EXPECT_LT(rise, 2.0f) << "a walk on the ground, never up the hull";
        if (road.map != 2)
            continue;
        // Out again, the pilot stands where the marker stands: one press
        // boards at any frame rate.
        for (float rate : {2.0f, 10.0f}) {
            SCOPED_TRACE(testing::Message() << rate << " frames a second");
            TapE();
            ASSERT_NE(WalkingPilot(), nullptr) << "out at the door";
            EXPECT_TRUE(OnePressBoards(rate));
        }
    }
}


// A player walks at the door marker from wherever he sees it: straight out
// from the door, or from ahead of it or behind, steering at the marker with
// the forward key alone. For every helicopter on the base pad of map 03 (the
// firefighter's belly tank and the trainer's skids stand beside the door
// there), at 60 frames a second and at 5, the walk comes within the use key's
// reach, the eye stays out of the hull and never under it, and one press boards.
TEST_F(PilotWalk, WalkingAtTheDoorMarkerFromAheadBesideOrBehindOnePressBoards) {
    constexpr int kBaseMap = 3;
    if (!koravel_test::FileExists(kRuntime + "/gfx/maps/map03/heightmap.png"))
        GTEST_SKIP() << "no generated map 3 in " << kRuntime;
    constexpr float kStartOut = 15;
    for (int type = 0; type <= MAX_HELI_TYPE; ++type) {
        StartLevel(kBaseMap, type);
        for (const float rate : {60.0f, 5.0f}) {
            for (const float skew : {0.0f, 35.0f, -35.0f}) {  // degrees toward the nose
                SCOPED_TRACE(testing::Message() << "helicopter " << type << ", " << rate << " frames a second, "
                                                << skew << " degrees toward the nose");
                if (!WalkingPilot())
                    TapE();  // out of the last walk's boarding, at the door
                ASSERT_NE(WalkingPilot(), nullptr);
                btRigidBody* hull = g_helicopter.m_physic->m_body;
                Door door;
                ASSERT_TRUE(DoorOf(door));
                const btMatrix3x3& axes = hull->getWorldTransform().getBasis();
                const btVector3 out = btVector3(axes[0][0], 0, axes[2][0]).normalized();
                const btVector3 nose = btVector3(axes[0][2], 0, axes[2][2]).normalized();
                const btVector3 from = out * std::cos(skew * kDegree) + nose * std::sin(skew * kDegree);
                StandPilotAt(door.at.m_x + kStartOut * from.x(), door.at.m_z + kStartOut * from.z());

                harness_.PrefillTimeScale(rate);
                int eyeInHull = 0, eyeUnderHull = 0;
                const int frames = WalkAtTheMarker(door, hull, FramesFor(kStartOut / kWalkingPace + kSpareSeconds, rate),
                                                   eyeInHull, eyeUnderHull);
                harness_.PrefillTimeScale(60);
                EXPECT_GE(frames, 0) << "the door out of reach";
                EXPECT_EQ(eyeInHull, 0) << "frames with the eye in the hull";
                EXPECT_EQ(eyeUnderHull, 0) << "frames with the eye under the hull";
                EXPECT_TRUE(OnePressBoards(rate));
            }
        }
    }
}

// The free-flight tutorial's walk as its player takes it at one and at two
// frames a second: from the start on map 02 straight at the Falcon, without
// turning, in holds of the forward key with a tap of E after each. Below ten
// frames a second a frame moves the world a tenth of a second, so each hold
// carries the pilot only a little way, and the pad's rim stands between him
// and the door: he steps up onto it however often the key is let go, walks
// on to the door, and a tap boards, within the forty holds a player gave it.
// Both the tutorial's steps, reaching the helicopter and boarding, are taken.
TEST_F(PilotWalk, TheTutorialsWalkFromItsStartBoardsAtOneAndTwoFramesASecond) {
    if (!koravel_test::FileExists(kRuntime + "/gfx/maps/map02/heightmap.png"))
        GTEST_SKIP() << "no generated map 2 in " << kRuntime;
    for (const float rate : {1.0f, 2.0f}) {
        SCOPED_TRACE(testing::Message() << rate << " frames a second");
        StartLevel(kTutorialMap, kFalcon);
        ASSERT_NE(WalkingPilot(), nullptr);
        tutorialtext = 1;  // the view looked round: walk to the helicopter
        Door door;
        ASSERT_TRUE(DoorOf(door));
        const float startDistance = ZAV_GetDist(ZAV_PhysicBodyGetMatrix(WalkingPilot()).m_posit, door.at);
        float rise = 0;
        harness_.PrefillTimeScale(rate);
        const int took = WalkInHolds(door, rate, kTutorialHolds, false, rise);
        const float left = WalkingPilot() ? ZAV_GetDist(ZAV_PhysicBodyGetMatrix(WalkingPilot()).m_posit, door.at) : 0;
        harness_.PrefillTimeScale(60);
        EXPECT_GE(took, 0) << "still " << left << " from the door of " << startDistance << " after "
                           << kTutorialHolds << " holds";
        EXPECT_LT(rise, 2.0f) << "a walk on the ground, never up the hull";
        EXPECT_EQ(tutorialtext, 3) << "the tutorial's steps to the helicopter and aboard";
    }
}

// Round the Falcon's door on the tutorial's pad, straight out from it and
// toward the nose and the tail, near it and at the edge of its reach, the
// pilot sees the door marker at full strength, and one tap of E boards at 1,
// 2, 5 and 10 frames a second: a tap of a tenth of a second that goes down
// and up between two pumps, and one of three tenths that is held over one
// pump or several.
TEST_F(PilotWalk, WhereTheDoorMarkerShowsBrightOneTapBoardsAtAnyFrameRate) {
    if (!koravel_test::FileExists(kRuntime + "/gfx/maps/map02/heightmap.png"))
        GTEST_SKIP() << "no generated map 2 in " << kRuntime;
    StartLevel(kTutorialMap, kFalcon);
    btRigidBody* hull = g_helicopter.m_physic->m_body;
    Door door;
    ASSERT_TRUE(DoorOf(door));
    // Out of the door's side of the hull, and toward the nose.
    const btTransform& frame = hull->getWorldTransform();
    const btVector3 local = frame.invXform(btVector3(door.at.m_x, door.at.m_y, door.at.m_z));
    const btVector3 side = frame.getBasis().getColumn(0) * (local.x() < 0 ? -1.0f : 1.0f);
    const btVector3 out = btVector3(side.x(), 0, side.z()).normalized();
    const btVector3 nose = btVector3(frame.getBasis()[0][2], 0, frame.getBasis()[2][2]).normalized();
    const float reach = 0.6f + door.radius;
    struct Tap {
        float phase;    // of a frame after the last pump
        float seconds;  // of wall time, down to up
    };
    const Tap taps[] = {{0.1f, 0.1f}, {0.8f, 0.3f}};
    for (const float angle : {0.0f, 45.0f, -45.0f, 80.0f, -80.0f}) {  // degrees toward the nose
        for (const float away : {1.2f, reach - 0.4f}) {
            const btVector3 way = out * std::cos(angle * kDegree) + nose * std::sin(angle * kDegree);
            for (const float rate : {1.0f, 2.0f, 5.0f, 10.0f}) {
                for (const Tap& tap : taps) {
                    SCOPED_TRACE(testing::Message() << angle << " degrees toward the nose, " << away
                                                    << " from the door, " << rate << " frames a second, a tap of "
                                                    << tap.seconds << " s");
                    if (!WalkingPilot()) {
                        PlayerCreate(g_player_default_matrix);
                        g_player_active = true;
                    }
                    StandPilotAt(door.at.m_x + away * way.x(), door.at.m_z + away * way.z());
                    harness_.PrefillTimeScale(rate);
                    for (int i = 0; i < 5; ++i)
                        koravel_test::SimulationFrame(harness_);
                    // What the last frame drew: the marker bright where the pilot stands now.
                    EXPECT_GE(DoorMarkerAlpha(door.at, door.radius), 0.75f) << "the marker faint within reach";
                    TapAtRate(rate, tap.phase, tap.seconds);
                    harness_.PrefillTimeScale(60);
                    EXPECT_EQ(WalkingPilot(), nullptr) << "still on foot";
                }
            }
        }
    }
}

}  // namespace

// The pilot on foot without a window, on the generated helicopter and the
// generated pilot tuning over a flat level, one simulation frame at a time:
// leaving and boarding through the fade, walk, run and swim speeds, the jump,
// what the use key refuses, and the walk on flat ground and up a slope.
#include <gtest/gtest.h>

#include <BulletSoftBody/btSoftBody.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "core/zav.h"
#include "core/zav_keyboard.h"
#include "core/zav_playerinput.h"
#include "flight/flight.h"
#include "flight/physics.h"
#include "flight/player.h"
#include "flight/rope.h"
#include "flight_level.h"
#include "game_harness.h"
#include "hud/mission_hud.h"
#include "math/dMatrix.h"
#include "math/dVector.h"
#include "menus/hangar.h"
#include "model/zav_ms3d_model.h"
#include "physics/zav_physic.h"
#include "physics/zav_physiccontrol.h"
#include "point_in_body.h"
#include "shell/camera.h"
#include "shell/clock.h"
#include "shell/fade.h"
#include "shell/input.h"
#include "shell/shell.h"
#include "shell/time_scale.h"
#include "simulation_frame.h"
#include "test_support.h"
#include "world/terrain.h"

namespace {

using koravel_test::FlightLevel;

// The actions read this table instead of keys: every action's keyboard cell
// is bound to code kCodeBase + action.
constexpr int kCodeBase = 1000;
float g_action[MAX_KEY];

void ScriptedActionReader(ZAV_PlayerInputStateData* data) {
    const int action = data->m_index - kCodeBase;
    data->m_state = action >= 0 && action < MAX_KEY ? g_action[action] : 0;
}

float HorizontalSpeed(btRigidBody* body) {
    const btVector3 v = body->getLinearVelocity();
    return std::sqrt(v.x() * v.x() + v.z() * v.z());
}

// A flat level with the generated helicopter standing at its centre and the
// pilot's tuning loaded, as a fresh program has them.
class Pilot : public ::testing::Test {
protected:
    void SetUp() override {
        BuildLevel(0);
        harness_.PrefillTimeScale();
        PlayerInputInit();
        for (int action = 0; action < MAX_KEY; action++) {
            g_player_input->Assign(action, INPUT_STATE_KEYBOARD, ScriptedActionReader);
            g_player_input->SetIndex(action, INPUT_STATE_KEYBOARD, kCodeBase + action);
        }
        std::fill(std::begin(g_action), std::end(g_action), 0.0f);
        g_rt = 1;
        granica_fps = 60;
        g_pause = false;
        editmode = false;
        czyfreefly = false;
        // On foot the view heading follows the camera's, which walks the pilot.
        cam = camera{};
        g_rot_x = 0;
        g_contact_force_mission_failed = 0;
        g_player_active = false;
        g_player_update_state = player_update_state{};
        g_update_state = game_update_state{};
        g_crash_state = crash_state{};
        g_game_fade = 0;
        g_game_fade_status = 0;
        g_game_fade_done = false;
        g_game_fade_action = 0;
    }
    void TearDown() override {
        PlayerFree();
        g_player_active = false;
        g_contact_force_mission_failed = 0;
        player = gracz{};
        PlayerInputFree();
        level_.reset();
    }

    // A fresh level with helicopter `type`, and the pilot's tuning, which the
    // physics world's end frees with it.
    void BuildLevel(int type) {
        level_.reset();  // one physics world at a time
        level_ = std::make_unique<FlightLevel>(KORAVEL_RUNTIME_DIR, dir_.path(), type);
        ASSERT_TRUE(level_->ok());
        g_control_definition_player = new ZAV_PhysicControlDefinition;
        ASSERT_TRUE(g_control_definition_player->Load(
            (std::string(KORAVEL_RUNTIME_DIR) + "/models/player_phy.ini").c_str()));
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i)
            koravel_test::SimulationFrame(harness_);
    }
    // Presses an action for one frame and runs until the fade it asked for is over.
    void UseAndWaitForTheFade() {
        g_action[KEY_ACTION] = 1;
        Step();
        g_action[KEY_ACTION] = 0;
        for (int i = 0; i < 120 && g_game_fade_status != 0; ++i)
            Step();
    }

    // The pilot's height standing at (x, z): on the body below, or, with none,
    // where the terrain rule lifts him (his centre 0.3 above the terrain).
    static float StandingHeight(float x, float z) {
        btVector3 hit, normal;
        btRigidBody* self = g_physic_player ? g_physic_player->m_body : nullptr;
        if (ZAV_PhysicGetRayBody(m_dynamicsWorld, btVector3(x, 200, z), btVector3(x, -200, z), 0, self, hit, normal))
            return hit.y() + 0.95f;
        return GetLandHeight(x, z) + 0.3f;
    }
    // The pilot on foot, `lift` above his standing height at (x, z).
    void PutPilotAt(float x, float z, float lift = 0) {
        dMatrix m = GetIdentityMatrix();
        m.m_posit = dVector(x, StandingHeight(x, z) + lift, z, 1);
        PlayerCreate(m);
        g_player_active = true;
    }
    btRigidBody* pilot() const { return g_physic_player ? g_physic_player->m_body : nullptr; }
    dVector DoorPosition() const {
        dVector door;
        EXPECT_TRUE(ZAV_PhysicBodyGetJointPosition(level_->hull(), g_helicopter.m_door_joint_index[0], door));
        return door;
    }
    // Mean horizontal speed over the third second of holding the forward key.
    float SteadyForwardSpeed() {
        g_action[KEY_FORWARD] = 1;
        Step(120);
        float sum = 0;
        for (int i = 0; i < 60; ++i) {
            Step();
            sum += HorizontalSpeed(pilot());
        }
        g_action[KEY_FORWARD] = 0;
        return sum / 60;
    }

    koravel_test::TempDir dir_;
    koravel_test::GameHarness harness_;
    std::unique_ptr<FlightLevel> level_;
};

TEST_F(Pilot, LeavesTheStoppedHelicopterAtTheDoorAndBoardsItAgain) {
    ASSERT_GE(g_helicopter.m_door_joint_index[0], 0);
    const dVector door = DoorPosition();
    UseAndWaitForTheFade();
    ASSERT_TRUE(g_player_active);
    ASSERT_NE(pilot(), nullptr);
    const btVector3 p = pilot()->getWorldTransform().getOrigin();
    EXPECT_LT(std::hypot(p.x() - door.m_x, p.z() - door.m_z), 1.5f) << "the pilot steps out at the door";

    Step(60);
    EXPECT_NEAR(p.y(), StandingHeight(p.x(), p.z()), 0.1f) << "on the ground, clear of the hull";
    EXPECT_NEAR(pilot()->getWorldTransform().getOrigin().y(), p.y(), 0.1f) << "and stays there";

    UseAndWaitForTheFade();
    EXPECT_FALSE(g_player_active);
    EXPECT_EQ(pilot(), nullptr) << "boarding takes the pilot's body away";
}

// The same forward key on land, running and in the sea.
TEST_F(Pilot, RunsTwiceAndSwimsThreeQuartersAsFastAsHeWalks) {
    struct row {
        const char* name;
        float run;   // the run key's strength
        bool water;  // out over the sea, the terrain under it sunk
        float ratio;  // to the walking speed
    };
    const std::vector<row> rows = {
        {"walk", 0, false, 1},
        {"run", 1, false, 2},
        {"run at half strength", 0.5f, false, 1},
        {"swim", 0, true, 0.75f},
        {"run in the water", 1, true, 1.5f},
    };
    float walk = 0;
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        // Far from the helicopter and the ground body: the terrain's height alone
        // holds the pilot up, and the sea at height 0 where it is sunk.
        const float x = FlightLevel::kStartX + 600, z = FlightLevel::kStartZ;
        for (int i = 0; i < TERRAIN_GRID; i++)
            for (int j = 0; j < TERRAIN_GRID; j++)
                pole[i][j].y = r.water ? -5 : FlightLevel::kGround;
        PutPilotAt(x, z);
        g_action[KEY_RUN] = r.run;
        const float speed = SteadyForwardSpeed();
        g_action[KEY_RUN] = 0;
        EXPECT_EQ(g_player_underwater, r.water);
        if (walk == 0)
            walk = speed;
        EXPECT_GT(walk, 1.0f);
        EXPECT_NEAR(speed / walk, r.ratio, 0.05f * r.ratio);
        PlayerDelete();
    }
}

// A pilot's body is made anew at each level start and each time he climbs
// out, and the one before may have been walking to the last: into the door,
// or when the level ended. With the forward key still held, the new body
// walks at full pace all the same.
TEST_F(Pilot, ANewBodyWalksAtFullPaceWhateverTheOneBeforeWasDoing) {
    // On the level's ground body, where his friction tells.
    const float x = FlightLevel::kStartX + 30, z = FlightLevel::kStartZ;
    PutPilotAt(x, z);
    Step(30);
    const float walk = SteadyForwardSpeed();
    ASSERT_GT(walk, 3.0f);
    g_action[KEY_FORWARD] = 1;
    Step(30);
    PutPilotAt(x, z);
    EXPECT_NEAR(SteadyForwardSpeed(), walk, 0.05f * walk);
}

// One jump per press, only with ground within 1.1 units under the pilot's
// centre; a press in the air is used up, not kept for the landing.
TEST_F(Pilot, JumpsOncePerPressFromTheGroundOnly) {
    struct row {
        const char* name;
        float lift;          // start height above standing
        std::vector<int> presses;  // frames each press is held, with a second between presses
        int jumps;
    };
    const std::vector<row> rows = {
        {"a tap", 0, {1}, 1},
        {"a long hold", 0, {90}, 1},
        {"two taps", 0, {1, 1}, 2},
        {"a hold from high up", 3, {90}, 0},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        PutPilotAt(FlightLevel::kStartX + 30, FlightLevel::kStartZ, r.lift);
        if (r.lift == 0)
            Step(30);
        int jumps = 0;
        float last = pilot()->getLinearVelocity().y();
        auto watch = [&] {
            Step();
            const float v = pilot()->getLinearVelocity().y();
            if (v > 3 && v - last > 3)  // a landing stops a fall: that is no jump
                ++jumps;
            last = v;
        };
        for (int frames : r.presses) {
            g_action[KEY_JUMP] = 1;
            for (int i = 0; i < frames; ++i)
                watch();
            g_action[KEY_JUMP] = 0;
            for (int i = 0; i < 60; ++i)
                watch();
        }
        EXPECT_EQ(jumps, r.jumps);
        PlayerDelete();
    }
}

// The use key on one step, at the door or aboard, in each state that matters.
TEST_F(Pilot, TheUseKeyBoardsAndLeavesOnlyWhenItMay) {
    struct row {
        const char* name;
        bool onFoot;
        bool atDoor;
        bool rotor;
        bool engine;
        int failed;  // g_contact_force_mission_failed
        int action;  // the fade action asked for, 0 none
    };
    const std::vector<row> rows = {
        {"at the door", true, true, true, false, 0, GFA_HELI_IN},
        {"away from the door", true, false, true, false, 0, 0},
        {"at the door without rotors", true, true, false, false, 0, 0},
        {"at the door after the pilot strike", true, true, true, false, 2, 0},
        {"aboard, engine off", false, false, true, false, 0, GFA_HELI_OUT},
        {"aboard, engine on", false, false, true, true, 0, 0},
        {"aboard, rotors off", false, false, false, false, 0, 0},
        {"aboard after the pilot strike", false, false, true, false, 2, 0},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        HelicopterReset();
        if (!r.rotor)
            HelicopterRemoveUpRotor();
        player.enginestart = r.engine;
        g_contact_force_mission_failed = r.failed;
        g_game_fade_status = 0;
        g_game_fade_action = 0;
        g_player_update_state = player_update_state{};
        g_player_active = false;
        PlayerDelete();
        if (r.onFoot) {
            const dVector door = DoorPosition();
            PutPilotAt(door.m_x + (r.atDoor ? 0.5f : 10), door.m_z);
        }
        g_action[KEY_ACTION] = 1;
        PlayerUpdate(0);
        PlayerUpdate(0);  // held: no second press
        g_action[KEY_ACTION] = 0;
        EXPECT_EQ(g_game_fade_action, r.action);
        EXPECT_EQ(g_game_fade_status, r.action ? 1 : 0);
    }
}

// Walking out from the door, the pilot sees its marker at full strength
// exactly where a press of the use key boards: right at the door as much as
// at the edge of its reach. Beyond it the marker still shows, fainter, so
// that a player walking up finds the door.
TEST_F(Pilot, TheDoorMarkerShowsWhereAPressBoards) {
    struct row {
        float out;  // from the door, straight out from the hull's side
        bool boards;
    };
    const float reach = g_helicopter.m_door_rad + 0.6f;
    const row rows[] = {{0.3f, true}, {0.5f * reach, true}, {reach - 0.3f, true},
                        {reach + 0.3f, false}, {5, false}, {12, false}};
    float atDoor = 0;
    for (const row& r : rows) {
        SCOPED_TRACE(::testing::Message() << r.out << " out of a reach of " << reach);
        g_game_fade_status = 0;
        g_game_fade_action = 0;
        g_player_update_state = player_update_state{};
        const dVector door = DoorPosition();
        PutPilotAt(door.m_x + r.out, door.m_z);
        // Standing level with the door, as on the ground beside a landed helicopter.
        dMatrix m = ZAV_PhysicBodyGetMatrix(pilot());
        m.m_posit.m_y = door.m_y;
        ZAV_PhysicBodySetMatrix(pilot(), m);
        const float alpha = DoorMarkerAlpha(door, g_helicopter.m_door_rad);
        g_action[KEY_ACTION] = 1;
        PlayerUpdate(0);
        g_action[KEY_ACTION] = 0;
        const bool boarded = g_game_fade_action == GFA_HELI_IN;
        EXPECT_EQ(boarded, r.boards);
        if (r.boards) {
            atDoor = alpha;
        } else {
            EXPECT_LT(alpha, 0.5f * atDoor) << "plainly fainter than where a press boards";
        }
        if (r.out >= 5) {
            EXPECT_GT(alpha, 0.25f) << "seen from afar";
        }
    }
    EXPECT_GT(atDoor, 0.7f);
}

// The soft-body rope (kind 2, which only tests choose): aboard with the
// engine running the use key hangs it under the hull once, anchored there.
TEST_F(Pilot, AboardWithTheEngineOnTheUseKeyHangsTheSoftRopeOnce) {
    g_rope_type = 2;
    player.enginestart = true;
    for (int press = 0; press < 2; ++press) {
        g_action[KEY_ACTION] = 1;
        PlayerUpdate(0);
        g_action[KEY_ACTION] = 0;
        PlayerUpdate(0);
    }
    g_rope_type = 3;
    ASSERT_NE(g_soft_body_rope, nullptr);
    btSoftBody* rope = g_soft_body_rope;
    EXPECT_EQ(m_dynamicsWorld->getSoftBodyArray().size(), 1) << "one rope for two presses";
    EXPECT_EQ(g_game_fade_action, 0) << "and no leaving";
    const btVector3 hull = level_->hull()->getWorldTransform().getOrigin();
    EXPECT_NEAR(rope->m_nodes[0].m_x.y(), hull.y() - 6, 1e-3f);
    EXPECT_NEAR(rope->m_nodes[rope->m_nodes.size() - 1].m_x.y(), hull.y() - 1, 1e-3f);
    EXPECT_NEAR(rope->getTotalMass(), 20, 1e-3f);
    ASSERT_EQ(rope->m_anchors.size(), 1);
    EXPECT_EQ(rope->m_anchors[0].m_body, level_->hull());
    EXPECT_EQ(rope->m_anchors[0].m_node, &rope->m_nodes[rope->m_nodes.size() - 1]);
    m_dynamicsWorld->removeSoftBody(rope);
    delete rope;
    g_soft_body_rope = nullptr;
}

TEST_F(Pilot, AfterThePilotStrikeHeNeitherWalksNorJumps) {
    PutPilotAt(FlightLevel::kStartX + 30, FlightLevel::kStartZ);
    Step(30);
    const btVector3 start = pilot()->getWorldTransform().getOrigin();
    g_contact_force_mission_failed = 2;
    g_action[KEY_FORWARD] = g_action[KEY_RUN] = g_action[KEY_JUMP] = 1;
    float highest = start.y();
    for (int i = 0; i < 60; ++i) {
        Step();
        highest = std::max(highest, pilot()->getWorldTransform().getOrigin().y());
    }
    const btVector3 end = pilot()->getWorldTransform().getOrigin();
    EXPECT_LT(std::hypot(end.x() - start.x(), end.z() - start.z()), 0.05f);
    EXPECT_LT(highest - start.y(), 0.05f);
}

// Each step turns the capsule to the view heading, keeps it upright and cuts
// a fall faster than 30 units a second.
TEST_F(Pilot, EachStepFacesTheViewAndCutsTheFall) {
    PutPilotAt(FlightLevel::kStartX + 30, FlightLevel::kStartZ, 50);
    ZAV_PhysicBodySetLinearVelocity(pilot(), dVector(0, -50, 0, 0));
    ZAV_PhysicBodySetAngularVelocity(pilot(), dVector(1, 2, 3, 0));
    PlayerUpdate(90);
    EXPECT_FLOAT_EQ(pilot()->getLinearVelocity().y(), -30);
    EXPECT_EQ(pilot()->getAngularVelocity(), btVector3(0, 0, 0));
    const dMatrix m = ZAV_PhysicBodyGetMatrix(pilot());
    const dMatrix yaw = dYawMatrix(90 * 0.017453292f);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_NEAR(m[i][j], yaw[i][j], 1e-5f);
}

// The generated tuning in Bullet: the pilot walks at its speed on flat
// ground, stays on it, and makes his way up a 10 degree slope, slowed by the
// slope rule, without sinking in or sliding back.
TEST_F(Pilot, WalkCheckOnFlatGroundAndUpATenDegreeSlope) {
    const float x = FlightLevel::kStartX + 30, z = FlightLevel::kStartZ;
    PutPilotAt(x, z);
    Step(30);
    const float flat = SteadyForwardSpeed();
    EXPECT_NEAR(flat, 4, 0.4f) << "the tuning's walking speed";
    const btVector3 p = pilot()->getWorldTransform().getOrigin();
    EXPECT_NEAR(p.y(), StandingHeight(p.x(), p.z()), 0.05f);
    PlayerDelete();

    // Out where no body lies: a ramp rising 10 degrees towards -z, the way
    // the view heading 0 walks.
    const float angle = 10 * 0.017453292f;
    const float x0 = FlightLevel::kStartX + 600, z0 = FlightLevel::kStartZ;
    dMatrix tilt = dPitchMatrix(angle);
    tilt.m_posit = dVector(x0, FlightLevel::kGround + 5, z0, 1);
    ZAV_PhysicRigid ramp(m_dynamicsWorld, new btBoxShape(btVector3(10, 1, 30)), 0, tilt);
    PutPilotAt(x0, z0 + 15, 0.2f);
    Step(60);
    const btVector3 start = pilot()->getWorldTransform().getOrigin();
    g_action[KEY_FORWARD] = 1;
    Step(300);
    g_action[KEY_FORWARD] = 0;
    const btVector3 end = pilot()->getWorldTransform().getOrigin();
    const float run = start.z() - end.z();
    EXPECT_GT(run, 3) << "uphill";
    EXPECT_LT(run, 5 * flat) << "slower than on the flat";
    EXPECT_NEAR((end.y() - start.y()) / run, std::tan(angle), 0.02f) << "on the ramp's surface all the way";
    EXPECT_NEAR(end.y(), StandingHeight(end.x(), end.z()), 0.1f);
    Step(60);
    EXPECT_NEAR(pilot()->getWorldTransform().getOrigin().z(), end.z(), 0.1f) << "standing still, he does not slide";
}

// Walking into a ledge of the fixed world the pilot steps up onto it up to
// about knee height, as onto a pad's rim or a kerb (0.3 high where
// generated); taller, it is a wall. The hull is never a step. So too at one
// frame a second, where a frame moves the world a tenth of a second and a
// person walks in short holds of the key: the pilot, let go over the edge,
// neither falls back against it nor is thrown off it.
TEST_F(Pilot, StepsUpKerbsButNotWallsOrTheHull) {
    struct row {
        const char* name;
        float height;  // of the block ahead; 0: walk into the helicopter instead
        bool onTop;
        float rate = 60;  // frames a second; below 60 the key is held two frames and let go for one
    };
    const std::vector<row> rows = {
        {"a pad's rim", 0.3f, true},
        {"a knee-high kerb", 0.45f, true},
        {"a wall", 0.8f, false},
        {"the hull", 0, false},
        {"a pad's rim, in short holds at one frame a second", 0.3f, true, 1},
        {"a knee-high kerb, in short holds at one frame a second", 0.45f, true, 1},
        {"a wall, in short holds at one frame a second", 0.8f, false, 1},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        harness_.PrefillTimeScale(r.rate);
        // Heading 0 walks toward -z; the block starts 3 units ahead, on the
        // ground the pilot stands on.
        float x = FlightLevel::kStartX + 30, z = FlightLevel::kStartZ;
        if (r.height == 0) {
            const btVector3 hull = level_->hull()->getWorldTransform().getOrigin();
            x = hull.x();
            z = hull.z() + 5;
        }
        PutPilotAt(x, z);
        Step(30);
        const float startY = pilot()->getWorldTransform().getOrigin().y();
        std::unique_ptr<ZAV_PhysicRigid> block;
        if (r.height > 0) {
            const float feet = startY - 0.95f, depth = 1;
            dMatrix m = GetIdentityMatrix();
            m.m_posit = dVector(x, feet + (r.height - depth) / 2, z - 3 - 20, 1);
            block = std::make_unique<ZAV_PhysicRigid>(
                m_dynamicsWorld, new btBoxShape(btVector3(5, (r.height + depth) / 2, 20)), 0, m);
        }
        float highest = startY;
        // Four seconds of walking at 60; thirty holds of two frames, six of the world's seconds, at one.
        const int frames = r.rate == 60 ? 240 : 90;
        for (int i = 0; i < frames; ++i) {
            g_action[KEY_FORWARD] = r.rate == 60 || i % 3 != 2 ? 1.0f : 0.0f;
            Step();
            highest = std::max(highest, pilot()->getWorldTransform().getOrigin().y());
        }
        g_action[KEY_FORWARD] = 0;
        harness_.PrefillTimeScale(60);
        const btVector3 end = pilot()->getWorldTransform().getOrigin();
        if (r.onTop) {
            EXPECT_NEAR(end.y(), startY + r.height, 0.1f) << "standing on top";
            EXPECT_LT(end.z(), z - 5) << "and walking on";
        } else {
            EXPECT_LT(highest - startY, 0.1f) << "never off the ground";
        }
        PlayerDelete();
    }
}

// Enter, the use key's second key, tapped and let go between two pumps:
// the pump saw it go down, its state is up again. At the door that boards.
TEST_F(Pilot, AnEnterTapBetweenTwoPumpsBoardsAtTheDoor) {
    const dVector door = DoorPosition();
    PutPilotAt(door.m_x + 0.5f, door.m_z);
    ZAV_global_input[ZAVK_ENTER] = 1;
    ZAV_global_state[ZAVK_ENTER] = 0;
    PlayerUpdate(0);
    ZAV_global_input[ZAVK_ENTER] = 0;
    EXPECT_EQ(g_game_fade_action, GFA_HELI_IN);
    EXPECT_EQ(g_game_fade_status, 1);
}

constexpr float kPilotRadius = 0.8f;

// Walking straight at each helicopter from the front, the sides and the back,
// at 60 frames a second and at 5, the pilot's eye never goes into the hull.
TEST_F(Pilot, WalkingIntoTheHelicopterKeepsTheEyeOutOfTheHull) {
    for (const float rate : {60.0f, 5.0f})
    for (int type = 0; type <= MAX_HELI_TYPE; ++type) {
        harness_.PrefillTimeScale(rate);
        BuildLevel(type);
        const btVector3 hull = level_->hull()->getWorldTransform().getOrigin();
        for (int side = 0; side < 4; ++side) {
            SCOPED_TRACE("helicopter " + std::to_string(type) + ", side " + std::to_string(side) + ", " +
                         std::to_string(int(rate)) + " frames a second");
            const float heading = 90.0f * side, k = 0.017453292f, away = 14;
            // Heading h walks toward (sin h, -cos h): start on the far side of that.
            PutPilotAt(hull.x() - away * std::sin(heading * k), hull.z() + away * std::cos(heading * k));
            cam.rotx = g_rot_x = heading;
            g_action[KEY_FORWARD] = 1;
            int inside = 0;
            // Six seconds of the world's time; below ten frames a second a frame moves it a tenth.
            const int frames = static_cast<int>(6 / std::min(1 / rate, 0.1f));
            for (int i = 0; i < frames; ++i) {
                Step();
                UpdateCamera();
                if (koravel_test::PointInBody(m_dynamicsWorld, level_->hull(), dVector(cam.x, cam.y, cam.z, 1), 0.05f))
                    ++inside;
            }
            g_action[KEY_FORWARD] = 0;
            EXPECT_EQ(inside, 0) << "frames with the eye in the hull";
            // From a side he ends against the cabin; the nose and tail may
            // start inside 14 units or pass over his head.
            const btVector3 end = pilot()->getWorldTransform().getOrigin();
            if (side % 2 == 1) {
                EXPECT_TRUE(koravel_test::PointInBody(m_dynamicsWorld, level_->hull(), dVector(end.x(), end.y(), end.z(), 1),
                                                      kPilotRadius + 0.2f))
                    << "walked up against the hull";
            }
            PlayerDelete();
        }
    }
}

// Leaving each helicopter, the pilot steps down beside the door: he starts
// clear of the hull, is not thrown up onto its roof, and the eye never enters it.
TEST_F(Pilot, LeavingEachHelicopterPutsThePilotBesideTheDoorNotInTheHull) {
    for (int type = 0; type <= MAX_HELI_TYPE; ++type) {
        SCOPED_TRACE("helicopter " + std::to_string(type));
        BuildLevel(type);
        g_player_update_state = player_update_state{};
        Step(120);  // the hull settles on its skids or wheels
        const dVector door = DoorPosition();
        g_action[KEY_ACTION] = 1;
        Step();
        g_action[KEY_ACTION] = 0;
        for (int i = 0; i < 120 && !pilot(); ++i)
            Step();
        ASSERT_NE(pilot(), nullptr);
        const btVector3 start = pilot()->getWorldTransform().getOrigin();
        const dVector centre(start.x(), start.y(), start.z(), 1);
        EXPECT_FALSE(koravel_test::PointInBody(m_dynamicsWorld, level_->hull(), centre, 0.75f)) << "the pilot's body made in the hull";
        EXPECT_LT(std::hypot(start.x() - door.m_x, start.z() - door.m_z), 1.5f) << "out at the door";
        float highest = start.y();
        int inside = 0;
        for (int i = 0; i < 60; ++i) {
            UpdateCamera();
            if (koravel_test::PointInBody(m_dynamicsWorld, level_->hull(), dVector(cam.x, cam.y, cam.z, 1), 0.05f))
                ++inside;
            Step();
            highest = std::max(highest, pilot()->getWorldTransform().getOrigin().y());
        }
        EXPECT_LT(highest - door.m_y, 0.5f) << "thrown up onto the hull";
        EXPECT_EQ(inside, 0) << "frames with the eye in the hull";
        PlayerDelete();
        g_player_active = false;
    }
}

}  // namespace

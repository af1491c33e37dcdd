// The gameplay update on a box hull with a hinged box rotor, no window: the
// rotor's start delay and spin-up, the controls' decay at a very low frame
// rate, the pause, and a hull that sinks below the water level. The look of
// the pilot on foot at 2, 15 and 60 frames a second.
#include <gtest/gtest.h>

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <iterator>
#include <string>

#include "core/zav_playerinput.h"
#include "flight/flight.h"
#include "flight/physics.h"
#include "flight/player.h"
#include "flight/vehicles.h"
#include "math/dMatrix.h"
#include "math/dVector.h"
#include "menus/hangar.h"
#include "menus/hangar_rules.h"
#include "model/zav_ms3d_model.h"
#include "physics/zav_physic.h"
#include "shell/camera.h"
#include "shell/clock.h"
#include "shell/input.h"
#include "shell/settings.h"
#include "shell/shell.h"
#include "shell/time_scale.h"

namespace {

class GameplayUpdate : public ::testing::Test {
protected:
    void SetUp() override {
        g_rt = 1;
        granica_fps = 60;
        g_pause = false;
        editmode = false;
        ASSERT_TRUE(InitPhysic());
        dMatrix m = GetIdentityMatrix();
        m.m_posit = dVector(1000, 30, 1000, 1);
        hull_ = new ZAV_PhysicRigid(m_dynamicsWorld, new btBoxShape(btVector3(1, 0.5f, 2)), 1000, m);
        m.m_posit.m_y += 1.5f;
        rotor_ = new ZAV_PhysicRigid(m_dynamicsWorld, new btBoxShape(btVector3(3, 0.05f, 0.2f)), 100, m);
        ZAV_PhysicBodySetGravity(rotor_->m_body, btVector3(0, 0, 0));
        g_helicopter.m_physic = hull_;
        g_helicopter.m_physic_add = rotor_;
        g_helicopter.m_joint = ZAV_PhysicJointHinge(hull_->m_body, rotor_->m_body, dVector(0, 1, 0, 0), false);
        m_dynamicsWorld->addConstraint(g_helicopter.m_joint, true);

        vehicle[0] = {};
        vehicle[0].exist = true;
        vehicle[0].mass = 1000;
        vehicle[0].maxtorque = 1000;
        vehicle[0].camodl = 8;
        player = {};
        player.nosteer = 1;
        g_heli_add_rot_accelerate = 0;
        g_heli_add_rot = 0;
        s_enginestart = 0;
        g_player_active = false;
        g_update_state = game_update_state{};
        g_crash_state = crash_state{};
    }
    void TearDown() override {
        m_dynamicsWorld->removeConstraint(g_helicopter.m_joint);
        delete g_helicopter.m_joint;
        g_helicopter.m_joint = nullptr;
        g_helicopter.m_physic = g_helicopter.m_physic_add = nullptr;
        delete rotor_;
        delete hull_;
        g_rt = 1;
        g_pause = false;
        FreePhysic();
    }

    // Hull and rotor together, so the hinge does not pull them back.
    void MoveTo(float y) {
        dMatrix m = GetIdentityMatrix();
        m.m_posit = dVector(1000, y, 1000, 1);
        ZAV_PhysicBodySetMatrix(hull_->m_body, m);
        m.m_posit.m_y += 1.5f;
        ZAV_PhysicBodySetMatrix(rotor_->m_body, m);
    }

    ZAV_PhysicRigid* hull_ = nullptr;
    ZAV_PhysicRigid* rotor_ = nullptr;
};

// After the switch the rotor stands still for 400 frames, then spins up to
// flying speed in 400 more.
TEST_F(GameplayUpdate, StartDelayThenSpinUp) {
    player.enginestart = true;
    for (int frame = 1; frame <= 399; ++frame)
        UpdateGame();
    EXPECT_EQ(g_heli_add_rot, 0.0f);
    EXPECT_EQ(g_heli_add_rot_accelerate, 0.0f);
    for (int frame = 400; frame <= 795; ++frame)
        UpdateGame();
    EXPECT_GT(g_heli_add_rot, 0.0f);
    EXPECT_LT(g_heli_add_rot_accelerate, ROT_ACCELERATE_MAX);
    g_collective_auto = true;
    for (int frame = 796; frame <= 805; ++frame)
        UpdateGame();
    EXPECT_EQ(g_heli_add_rot_accelerate, ROT_ACCELERATE_MAX);
    EXPECT_FALSE(g_collective_auto) << "flying speed ends the automatic collective";
}

// At 1 frame a second g_rt is 60, but the frame moves the world a tenth of a
// second: the controls decay by that tenth (a time scale of 6), as the world
// moves, not by a whole second's 60 that would turn the factors negative.
TEST_F(GameplayUpdate, ControlsDecayByTheWorldsTenthOfASecondAtLowFrameRates) {
    g_rt = RT_MAX;
    player.freeroll = 40;
    player.collective_speed = 0.5f;
    player.freepitch = 20;
    player.sidespeed = 50;
    player.nosteer = 150;
    vehicle[0].roty = 10;
    UpdateGame();
    EXPECT_FLOAT_EQ(player.freeroll, 40 * (1 - 0.1f * 6));
    EXPECT_FLOAT_EQ(player.collective_speed, 0.5f * (1 - 0.1f * 6));
    EXPECT_FLOAT_EQ(vehicle[0].roty, 10 * (1 - 0.02f * 6));
    EXPECT_FLOAT_EQ(player.freepitch, 20 * (1 - 0.02f * 6));
    EXPECT_FLOAT_EQ(player.sidespeed, 50 * (1 - 0.01f * 6));
    EXPECT_FLOAT_EQ(player.nosteer, 150 * (1 - 0.05f * 6)) << "still above its rest threshold of 60";
}

TEST_F(GameplayUpdate, PauseStopsEverything) {
    player.enginestart = true;
    s_enginestart = 4;
    g_pause = true;
    const dVector before = ZAV_PhysicBodyGetMatrix(hull_->m_body).m_posit;
    for (int frame = 0; frame < 10; ++frame)
        UpdateGame();
    EXPECT_EQ(g_heli_add_rot_accelerate, 0.0f);
    const dVector after = ZAV_PhysicBodyGetMatrix(hull_->m_body).m_posit;
    EXPECT_EQ(after.m_y, before.m_y) << "the world does not step";
}

TEST_F(GameplayUpdate, BelowTheWaterTheHullKeepsAQuarterOfItsSpeedAndSinksSlowly) {
    MoveTo(-0.5f);
    ZAV_PhysicBodySetLinearVelocity(hull_->m_body, dVector(8, -4, 0, 1));
    UpdateGame();
    EXPECT_FALSE(g_update_state.last_y);
    EXPECT_FLOAT_EQ(ZAV_PhysicBodyGetGravity(hull_->m_body).y(), -1.5f);
    // A quarter of what the frame's world step left of 8.
    const float vx = ZAV_PhysicBodyGetLinearVelocity(hull_->m_body).m_x;
    EXPECT_GT(vx, 1.5f);
    EXPECT_LE(vx, 2.0f);

    MoveTo(5);
    UpdateGame();
    EXPECT_TRUE(g_update_state.last_y);
    EXPECT_FLOAT_EQ(ZAV_PhysicBodyGetGravity(hull_->m_body).y(), -10.0f);
}

// ---- the look on foot ----------------------------------------------------------------------

// The look keys read this table: every action's keyboard cell is bound to
// code kCodeBase + action.
constexpr int kCodeBase = 1000;
float g_look_action[MAX_KEY];

void ScriptedLookKeys(ZAV_PlayerInputStateData* data) {
    const int action = data->m_index - kCodeBase;
    data->m_state = action >= 0 && action < MAX_KEY ? g_look_action[action] : 0;
}

// The pilot on foot looks ahead, level, in free flight at the tutorial's
// first step, on a 1280 x 720 screen with the mouse at rest until now.
class FootLookTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_player_input = new ZAV_PlayerInput(MAX_KEY, INPUT_STATE_MAX);
        for (int action = 0; action < MAX_KEY; action++) {
            g_player_input->Assign(action, INPUT_STATE_KEYBOARD, ScriptedLookKeys);
            g_player_input->SetIndex(action, INPUT_STATE_KEYBOARD, kCodeBase + action);
        }
        Reset();
    }
    void TearDown() override {
        delete g_player_input;
        g_player_input = nullptr;
        g_rt = 1;
        fps = 60;
        czyfreefly = false;
        tutorialtext = 0;
        remmouseangle = 0;
    }

    static void Reset() {
        std::fill(std::begin(g_look_action), std::end(g_look_action), 0.0f);
        scwidth = 1280;
        scheight = 720;
        mousespeed = 0.1f;
        editmode = false;
        cam = camera{};
        g_rot_x = g_rot_y = 0;
        xmouse = ymouse = 0;
        czyfreefly = true;
        tutorialtext = 0;
        remmouseangle = 0;
    }

    // `frames` frames at `rate` frames a second, each with the mouse moved by
    // (dx, dy) and the look keys as the table holds them.
    static void Look(float rate, int frames, float dx, float dy) {
        fps = rate;
        g_rt = 60 / rate;
        for (int frame = 0; frame < frames; ++frame) {
            xmouse = dx;
            ymouse = dy;
            FootLook();
        }
    }
};

constexpr float kRates[] = {2, 15, 60};

// The same mouse movement turns the view as far at any frame rate, also in
// the turn the tutorial's first step sums: 120 pixels right and 60 down in
// one second, and 25 down in one frame at 2 frames a second.
TEST_F(FootLookTest, TheSameMouseMovementTurnsTheSameAtEveryFrameRate) {
    for (float rate : kRates) {
        SCOPED_TRACE(rate);
        Reset();
        const int frames = static_cast<int>(rate);
        Look(rate, frames, 120 / rate, 60 / rate);
        EXPECT_NEAR(g_rot_x, 12, 1e-3) << "right";
        EXPECT_NEAR(g_rot_y, 6, 1e-3) << "down";
        EXPECT_NEAR(remmouseangle, 18, 1e-3) << "the tutorial's look sum";
    }
    Reset();
    Look(2, 1, 0, 25);
    EXPECT_NEAR(g_rot_y, 2.5f, 1e-4);
}

// A quick flick from rest, all of it within one frame, turns by all of it
// at any frame rate: nothing of the hand's motion is cut as a spike.
TEST_F(FootLookTest, AFlickWithinOneFrameTurnsByAllOfIt) {
    for (float rate : {2.0f, 10.0f, 60.0f}) {
        SCOPED_TRACE(rate);
        Reset();
        Look(rate, 1, -170, 40);
        EXPECT_NEAR(g_rot_x, 360 - 17, 1e-3);
        EXPECT_NEAR(g_rot_y, 4, 1e-3);
    }
}

// A look key held for one second turns as far at any frame rate: 80 a
// 1/60 s at full press, times the mouse speed.
TEST_F(FootLookTest, LookKeysTurnAtARatePerSecond) {
    const struct {
        const char* what;
        int action;
        float state;
        // expected after one second
        float heading, pitch;
    } rows[] = {
        {"Num6 turns right", KEY_ROTATE_RIGHT, 0.25f, 120, 0},
        {"Num4 turns left", KEY_ROTATE_LEFT, 0.25f, 240, 0},
        {"Num8 looks up", KEY_ROTATE_UP, 0.1f, 0, -48},
        {"Num5 looks down", KEY_ROTATE_DOWN, 0.1f, 0, 48},
    };
    for (const auto& row : rows)
        for (float rate : kRates) {
            SCOPED_TRACE(std::string(row.what) + " at " + std::to_string(rate));
            Reset();
            g_look_action[row.action] = row.state;
            Look(rate, static_cast<int>(rate), 0, 0);
            EXPECT_NEAR(g_rot_x, row.heading, 1e-3);
            EXPECT_NEAR(g_rot_y, row.pitch, 1e-3);
        }
}

// The pitch stops at straight down (90) and straight up (-90), however far
// one frame turns it, and never turns over into the other side.
TEST_F(FootLookTest, ThePitchStopsAtStraightUpAndStraightDown) {
    const struct {
        const char* what;
        float start;
        int action;
        float expected;
    } rows[] = {
        {"down past the feet", 80, KEY_ROTATE_DOWN, 90},
        {"up past the sky", -80, KEY_ROTATE_UP, -90},
        {"up from an angle kept as 0..360", 350, KEY_ROTATE_UP, -90},
        {"down from an angle kept as 0..360", 350, KEY_ROTATE_DOWN, 90},
    };
    for (const auto& row : rows)
        for (float rate : kRates) {
            SCOPED_TRACE(std::string(row.what) + " at " + std::to_string(rate));
            Reset();
            g_rot_y = row.start;
            g_look_action[row.action] = 1;
            for (int frame = 1; frame <= static_cast<int>(rate); ++frame) {
                Look(rate, 1, 0, 0);
                ASSERT_GE(g_rot_y, -90) << frame;
                ASSERT_LE(g_rot_y, 90) << frame;
            }
            EXPECT_EQ(g_rot_y, row.expected);
        }
}

// Moving the mouse down tips the view down on foot as it does in the hangar:
// both pitches grow, and both are drawn as a turn by the pitch about x.
TEST_F(FootLookTest, TheMouseTipsTheViewTheWayTheHangarsDoes) {
    HangarEye eye;
    eye.pitch = 0;
    TurnHangarEye(eye, 0, 6, mousespeed);
    Look(60, 1, 0, 6);
    EXPECT_GT(eye.pitch, 0);
    EXPECT_FLOAT_EQ(g_rot_y, eye.pitch);
}

}  // namespace


// The flight controls on a box hull with its control object: the collective's
// double taps, the lift and the lever at height, reduced steering, the map-edge
// guard and autohover's speed limit. Action states come from a table the test
// writes, read through the action map's own readers.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "core/zav_playerinput.h"
#include "flight/flight.h"
#include "flight/physics.h"
#include "flight/player.h"
#include "hud/instruments.h"
#include "menus/hangar.h"
#include "math/dMatrix.h"
#include "math/dVector.h"
#include "model/zav_ms3d_model.h"
#include "physics/zav_physic.h"
#include "physics/zav_physiccontrol.h"
#include "shell/clock.h"
#include "shell/fade.h"
#include "shell/input.h"
#include "shell/settings.h"
#include "shell/shell.h"
#include "shell/time_scale.h"

namespace {

float g_states[MAX_KEY];

void ReadTestState(ZAV_PlayerInputStateData* cell) { cell->m_state = g_states[cell->m_index - 1]; }

class FlightControls : public ::testing::Test {
protected:
    void SetUp() override {
        g_rt = 1;
        g_timer = 1000;
        ASSERT_TRUE(InitPhysic());
        input_ = g_player_input;
        g_player_input = new ZAV_PlayerInput(MAX_KEY, INPUT_STATE_MAX);
        for (int action = 0; action < MAX_KEY; ++action) {
            g_player_input->SetIndex(action, INPUT_STATE_KEYBOARD, action + 1);
            g_player_input->Assign(action, INPUT_STATE_KEYBOARD, ReadTestState);
        }
        g_player_input->SetStateEnabled(INPUT_STATE_KEYBOARD, true);
        Release();

        definition_.m_data.m_linear_speed_right = 1;
        definition_.m_data.m_angular_speed = 1;
        definition_.m_data.m_angular_speed_up = 1;
        definition_.m_data.m_angular_speed_front = 1;
        definition_.m_data.m_angular_speed_right = 1;
        dMatrix m = GetIdentityMatrix();
        m.m_posit = dVector(1000, 100, 1000, 1);
        hull_ = new ZAV_PhysicRigid(m_dynamicsWorld, new btBoxShape(btVector3(1, 0.5f, 2)), 1000, m);
        g_helicopter.m_physic = hull_;
        g_helicopter.m_control = new ZAV_PhysicControl(hull_->m_body, &definition_);
        g_helicopter.m_autohover = false;
        g_helicopter.m_speed = 0;

        player = {};
        player.nosteer = 1;
        player.enginestart = true;
        player.enginepower = 1;
        g_heli_add_rot_accelerate = ROT_ACCELERATE_MAX;
        g_real_engine_power = 1;
        g_player_active = false;
        g_heli_control_easy = true;
        g_control_steer_low = false;
        g_collective_auto = false;
        g_landy_len = 0;
        returntolevel = 0;
        xmouse = ymouse = 0;
        g_update_state = game_update_state{};
    }
    void TearDown() override {
        delete g_helicopter.m_control;
        g_helicopter.m_control = nullptr;
        g_helicopter.m_physic = nullptr;
        delete hull_;
        delete g_player_input;
        g_player_input = input_;
        g_game_fade_status = 0;
        g_game_fade_action = 0;
        FreePhysic();
    }

    static void Release() {
        for (float& s : g_states)
            s = 0;
    }
    void Frame() {
        g_helicopter.m_control->m_vLinearForward = dVector(0, 0, 0, 0);
        g_helicopter.m_control->m_vAngularForward = dVector(0, 0, 0, 0);
        HelicopterControls();
        g_timer += 16;
    }
    void MoveHull(float x, float y, float z) {
        dMatrix m = GetIdentityMatrix();
        m.m_posit = dVector(x, y, z, 1);
        ZAV_PhysicBodySetMatrix(hull_->m_body, m);
    }
    dVector Force() const { return g_helicopter.m_control->m_vLinearForward; }
    dVector Torque() const { return g_helicopter.m_control->m_vAngularForward; }

    ZAV_PlayerInput* input_ = nullptr;
    ZAV_PhysicControlDefinition definition_;
    ZAV_PhysicRigid* hull_ = nullptr;
};

void Tap(int action, bool down) { g_states[action] = down ? 1.0f : 0.0f; }

TEST_F(FlightControls, TwoRaisesWithinHalfASecondSendTheLeverToTheNextStop) {
    player.collective = 20;
    Tap(KEY_COLLECTIVE_RAISE, true);
    Frame();
    Tap(KEY_COLLECTIVE_RAISE, false);
    Frame();
    EXPECT_FALSE(g_collective_auto) << "one tap does nothing by itself";
    Tap(KEY_COLLECTIVE_RAISE, true);
    Frame();
    EXPECT_TRUE(g_collective_auto);
    EXPECT_EQ(g_collective_target, 50.0f);
    EXPECT_EQ(g_update_state.double_tap_raise, 0) << "a third press starts a new sequence";

    // Pressing against the automation's direction... raising further does not stop a raise.
    Tap(KEY_COLLECTIVE_RAISE, false);
    Frame();
    EXPECT_TRUE(g_collective_auto);
    Tap(KEY_COLLECTIVE_LOWER, true);
    Frame();
    EXPECT_FALSE(g_collective_auto) << "lowering cancels a raise";
}

TEST_F(FlightControls, TapsFartherApartThanHalfASecondDoNothing) {
    player.collective = 20;
    Tap(KEY_COLLECTIVE_RAISE, true);
    Frame();
    Tap(KEY_COLLECTIVE_RAISE, false);
    g_timer += 600;
    Frame();
    Tap(KEY_COLLECTIVE_RAISE, true);
    Frame();
    EXPECT_FALSE(g_collective_auto);
    EXPECT_EQ(g_update_state.double_tap_raise, 1);
}

// On a level hull the lift is (collective + 50) x 0.14 x 3, faded between 1200
// and 1300 units of height; the lever (moved before the lift is taken) fades
// the same way.
TEST_F(FlightControls, LiftAndLeverFadeOutWithHeight) {
    struct row {
        float height;
        float share;
    };
    const std::vector<row> rows = {{100, 1}, {1200, 1}, {1250, 0.5f}, {1300, 0}, {1400, 0}};
    for (const row& r : rows) {
        SCOPED_TRACE(r.height);
        MoveHull(1000, r.height, 1000);
        player.collective = 10;
        player.collective_speed = 0.5f;
        Frame();
        const float collective = 10 + 0.5f * 2.5f * r.share;
        EXPECT_NEAR(player.collective, collective, 1e-4f);
        EXPECT_NEAR(Force().m_y, (collective + 50) * 0.14f * 3 * r.share, 1e-3f);
    }
}

TEST_F(FlightControls, TiltingPushesOnlyAboveGroundFactorZero) {
    dMatrix pitched = dPitchMatrix(-0.3f);
    pitched.m_posit = dVector(1000, 100, 1000, 1);
    ZAV_PhysicBodySetMatrix(hull_->m_body, pitched);
    player.collective = 0;
    g_landy_len = 0;
    Frame();
    EXPECT_EQ(Force().m_x, 0.0f);
    EXPECT_EQ(Force().m_z, 0.0f);
    g_landy_len = 1;
    Frame();
    EXPECT_GT(std::fabs(Force().m_x) + std::fabs(Force().m_z), 1.0f);
}

// Reduced steering quarters the pitch and the pedals' torque; the roll keys
// keep their full strength.
TEST_F(FlightControls, ReducedSteering) {
    g_helicopter.m_speed = 1;
    player.freeroll = 20;
    auto torques = [&](bool reduced) {
        g_control_steer_low = reduced;
        Release();
        Tap(KEY_CYCLIC_FORWARD, true);
        Frame();
        const dVector pitch = Torque();
        Release();
        Tap(KEY_CYCLIC_RIGHT, true);
        Frame();
        const dVector roll = Torque();
        return std::make_pair(pitch, roll);
    };
    const auto full = torques(false);
    const auto low = torques(true);
    // Pitch torque lies along the hull's first axis (world X here), the pedal
    // torque about world Y.
    EXPECT_NEAR(low.first.m_x, full.first.m_x * 0.25f, 1e-4f);
    EXPECT_NEAR(low.first.m_y, full.first.m_y * 0.25f, 1e-4f);
    EXPECT_NEAR(low.second.m_z, full.second.m_z, 1e-4f) << "key roll is not reduced";
}

// Still and without autohover, the hull on its gear gets no pitch from Up: the
// cyclic waits for it to move. Clear of everything it counts as flying, the
// cyclic's share growing over its first second off the ground to what a
// moving hull gets; a touch starts that second again.
TEST_F(FlightControls, TheCyclicAnswersAStillHullOnceItIsOffTheGround) {
    g_helicopter.m_speed = 1;
    Tap(KEY_CYCLIC_FORWARD, true);
    Frame();
    const float full = Torque().m_x;
    ASSERT_GT(std::fabs(full), 1.0f);

    g_helicopter.m_speed = 0;
    auto pitchAfter = [&](bool contact, int frames) {
        g_helicopter.m_contact = contact;
        for (int i = 0; i < frames; ++i)
            Frame();
        return Torque().m_x / full;
    };
    EXPECT_NEAR(pitchAfter(true, 1), 0, 1e-4f) << "on the gear";
    EXPECT_LT(pitchAfter(false, 6), 0.02f) << "a hop of a tenth of a second";
    EXPECT_NEAR(pitchAfter(true, 1), 0, 1e-4f) << "down again";
    // The pitch grows with the square of the share.
    EXPECT_NEAR(pitchAfter(false, 30), 0.25f, 0.01f) << "half a second off the ground";
    EXPECT_NEAR(pitchAfter(false, 30), 1, 1e-4f) << "a second off the ground";
    EXPECT_NEAR(pitchAfter(false, 600), 1, 1e-4f) << "hovering on";
    g_helicopter.m_contact = false;
}

TEST_F(FlightControls, TheMapEdgeWarnsThenTurnsBackOnceACountdown) {
    MoveHull(12600, 100, 1000);  // past the edge, inside the outer band
    Frame();
    EXPECT_EQ(g_game_fade_status, 0) << "a warning only";
    EXPECT_FLOAT_EQ(returntolevel, 999);

    returntolevel = 0;
    MoveHull(13000, 100, 1000);  // far out
    Frame();
    EXPECT_EQ(g_game_fade_status, 1);
    EXPECT_EQ(g_game_fade_action, GFA_HELI_DEROTATE);
    g_game_fade_status = 0;
    g_game_fade_action = 0;
    Frame();
    EXPECT_EQ(g_game_fade_action, 0) << "not again while the countdown runs";
}

// Above speed 18 autohover goes off by itself: switched on there, it lasts one frame.
TEST_F(FlightControls, AutohoverOnlyBelowSpeed18) {
    Tap(KEY_AUTO_HOVER, true);
    ZAV_PhysicBodySetLinearVelocity(hull_->m_body, dVector(0, 0, 20, 1));
    Frame();
    EXPECT_TRUE(g_helicopter.m_autohover);
    Frame();
    EXPECT_FALSE(g_helicopter.m_autohover) << "too fast";

    Tap(KEY_AUTO_HOVER, false);
    Frame();
    Tap(KEY_AUTO_HOVER, true);
    ZAV_PhysicBodySetLinearVelocity(hull_->m_body, dVector(0, 0, 10, 1));
    Frame();
    EXPECT_TRUE(g_helicopter.m_autohover);
    Frame();
    EXPECT_TRUE(g_helicopter.m_autohover) << "one switch per press";

    Tap(KEY_AUTO_HOVER, false);
    ZAV_PhysicBodySetLinearVelocity(hull_->m_body, dVector(0, 0, 20, 1));
    Frame();
    EXPECT_FALSE(g_helicopter.m_autohover) << "off by itself above 18";
}

// The tutorial's hover lesson passes on the pilot's switch, off or on; the
// switch-off above speed 18 is not his and does not count.
TEST_F(FlightControls, TheHoverLessonPassesOnEitherSwitch) {
    struct Case {
        const char* what;
        bool hoverBefore;
        float speed;
        bool pressed;
        int stepAfter;
    } const cases[] = {
        {"switched off", true, 0, true, 8},
        {"switched on", false, 0, true, 8},
        {"no press", false, 0, false, 7},
        {"off by itself above 18", true, 20, false, 7},
    };
    const bool freeFlight = czyfreefly;
    czyfreefly = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_update_state = game_update_state{};
        g_helicopter.m_autohover = c.hoverBefore;
        ZAV_PhysicBodySetLinearVelocity(hull_->m_body, dVector(0, 0, c.speed, 1));
        tutorialtext = 7;
        Tap(KEY_AUTO_HOVER, c.pressed);
        Frame();
        Release();
        EXPECT_EQ(tutorialtext, c.stepAfter);
    }
    czyfreefly = freeFlight;
    tutorialtext = 0;
}

}  // namespace

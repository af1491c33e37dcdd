// The gameplay update on a box hull with a hinged box rotor, no window: the
// rotor's start delay and spin-up, the controls' decay at a very low frame
// rate, the pause, and a hull that sinks below the water level.
#include <gtest/gtest.h>

#include <btBulletDynamicsCommon.h>

#include "main.h"
#include "missions.h"
#include "physic.h"
#include "physics/zav_physic.h"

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

// At 1 frame a second g_rt is 60: the decay factors stop at 0 instead of
// turning negative and amplifying.
TEST_F(GameplayUpdate, DecayStopsAtZeroAtLowFrameRates) {
    g_rt = RT_MAX;
    player.freeroll = 40;
    player.collective_speed = 0.5f;
    player.freepitch = 20;
    player.sidespeed = 50;
    player.nosteer = 150;
    vehicle[0].roty = 10;
    UpdateGame();
    EXPECT_EQ(player.freeroll, 0.0f);
    EXPECT_EQ(player.collective_speed, 0.0f);
    EXPECT_EQ(vehicle[0].roty, 0.0f);
    EXPECT_EQ(player.freepitch, 0.0f);
    EXPECT_EQ(player.nosteer, 1.0f) << "back to rest";
    EXPECT_FLOAT_EQ(player.sidespeed, 50 * (1 - 0.01f * RT_MAX)) << "its factor stays above 0";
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

}  // namespace

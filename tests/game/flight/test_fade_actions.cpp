// The fade that covers the game actions: when, counted in frames at 60 frames
// a second, an action runs and the fade ends for each state a request can meet,
// and what the actions do to the world, the pilot and the mission.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <BulletSoftBody/btSoftRigidDynamicsWorld.h>
#include <btBulletDynamicsCommon.h>

#include "flight/flight.h"
#include "flight/physics.h"
#include "flight/player.h"
#include "flight/rope.h"
#include "flight/vehicles.h"
#include "flight_fixtures.h"
#include "math/dMatrix.h"
#include "math/dVector.h"
#include "menus/map.h"
#include "missions/missions.h"
#include "model/zav_ms3d_model.h"
#include "physics/zav_physic.h"
#include "shell/camera.h"
#include "shell/fade.h"
#include "shell/shell.h"
#include "shell/time_scale.h"
#include "world/buildings.h"
#include "world/terrain.h"
#include "world/world.h"

namespace {

using koravel_test::ResetFade;

// A world for the actions that move bodies; torn down with everything in it.
class FadeWorld : public ::testing::Test {
protected:
    void SetUp() override {
        g_rt = 1;
        editmode = false;
        ResetFade();
        ASSERT_TRUE(InitPhysic());
    }
    void TearDown() override {
        g_mission = {};
        g_mission.m_num = 1;
        FreePhysic();
        ResetFade();
    }
};

// What a run of passes showed: the 1-based pass in which the action ran and
// the one after which the fade was idle again.
struct fade_run {
    int actionPass = 0;
    int endPass = 0;
};

// Runs passes until the fade is idle (at most 200), noting when the action
// handler ran by watching its effect: action 12 sets g_rot_y to 10.
fade_run RunUntilIdle(int firstPass = 1) {
    fade_run run;
    for (int pass = firstPass; pass < firstPass + 200; ++pass) {
        g_rot_y = 0;
        GameFadeUpdate(1.0f / 60);
        if (g_rot_y == 10 && run.actionPass == 0)
            run.actionPass = pass;
        if (g_game_fade_status == 0) {
            run.endPass = pass;
            break;
        }
    }
    return run;
}

// Brings the fade into a state, then requests action 12 (it touches nothing
// but the camera, so its pass is easy to see).
TEST_F(FadeWorld, RequestMomentsAgainstTheFramesTheActionAndTheEndCome) {
    struct row {
        const char* state;
        int passesBefore;  // passes of a fade already under way (action 0) before the request
        int requestAfter;  // 0: the request starts the fade
        int actionPass;    // counted from the request's first pass
        int endPass;
    };
    const std::vector<row> rows = {
        // From idle: opacity passes 1 in the 20th pass, the action runs in the
        // 21st, the opacity falls below 0 in the 41st, the fade ends in the 42nd.
        {"idle", 0, 0, 21, 42},
        // Halfway to black (opacity 0.5 after ten steps up): ten more pass 1,
        // the black pass follows.
        {"darkening", 10, 1, 11, 32},
        // Coming back (21 passes to black, ten back down): turned round at
        // about 0.5; summed downwards the opacity lies just under 0.5, so it
        // needs one step more than when darkening.
        {"returning", 31, 1, 12, 33},
        // Ended (status 2, done): the next pass is the black pass and the
        // opacity is already 0, so nothing of the fade is seen.
        {"ended", 41, 1, 1, 3},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.state);
        ResetFade();
        if (r.passesBefore > 0) {
            GameFadeRequest(0);
            for (int i = 0; i < r.passesBefore; ++i)
                GameFadeUpdate(1.0f / 60);
        }
        GameFadeRequest(GFA_HELI_CINEMATIC_OFF);
        const fade_run run = RunUntilIdle();
        EXPECT_EQ(run.actionPass, r.actionPass);
        EXPECT_EQ(run.endPass, r.endPass);
        EXPECT_EQ(g_game_fade, 0.0f);
        EXPECT_EQ(g_game_fade_action, GFA_HELI_CINEMATIC_OFF) << "the code stays after its handler";
    }
}

TEST_F(FadeWorld, TheLevelStartIsTakenInTheFirstPassOfAnyPhase) {
    // The level start: a captured picture fading back from full black.
    g_game_fade_texture = 7;
    g_game_fade = 1;
    g_game_fade_status = 2;
    g_game_fade_action = GFA_GAME_START;
    GameFadeUpdate(1.0f / 60);
    EXPECT_EQ(g_game_fade_action, 0);
    EXPECT_FLOAT_EQ(g_game_fade, 0.95f);
    EXPECT_EQ(g_game_fade_texture, 7u) << "the captured picture fades out";
}

TEST_F(FadeWorld, EditModeFreezesTheFade) {
    GameFadeRequest(GFA_GAME_START);
    editmode = true;
    for (int i = 0; i < 30; ++i)
        UpdatePhysic(1.0f / 60);
    EXPECT_EQ(g_game_fade, 0.0f);
    EXPECT_EQ(g_game_fade_action, GFA_GAME_START) << "not even the level start runs";
    editmode = false;
    UpdatePhysic(1.0f / 60);
    EXPECT_EQ(g_game_fade_action, 0);
}

TEST_F(FadeWorld, ASecondRequestReplacesTheFirstAction) {
    GameFadeRequest(GFA_HELI_DEROTATE);
    GameFadeUpdate(1.0f / 60);
    GameFadeRequest(GFA_HELI_CINEMATIC_OFF);
    const fade_run run = RunUntilIdle(2);
    EXPECT_EQ(run.actionPass, 21);
    EXPECT_EQ(g_game_fade_action, GFA_HELI_CINEMATIC_OFF);
}

// ---- the actions --------------------------------------------------------------------------------------

// Outside a mission the mission actions find no part to read and do nothing.
TEST_F(FadeWorld, MissionActionsOutsideAMissionDoNothing) {
    ASSERT_EQ(g_mission.m_part_max, 0);
    for (int action : {GFA_HELI_ROPE_RESCUE_IN, GFA_MISSION_PART_COMPLETTE, GFA_MISSION_PART_STEP,
                       GFA_HELI_ROPE_OUT, GFA_MISSION_PART_FAILED}) {
        SCOPED_TRACE(action);
        GameFadeRunAction(action, 1.0f / 60);
        EXPECT_EQ(g_physic_rope_alt, nullptr);
        EXPECT_EQ(g_joint_rope_alt, nullptr);
    }
}

// Past the last part the mission actions still run the mission's step (that
// is how a mission ends) but read nothing of a part.
TEST_F(FadeWorld, CompletingPastTheLastPartReadsNoPart) {
    game_missions_part_t part{};
    part.m_remove_object = true;
    part.m_object_unreplace = 5;
    g_mission.m_part = &part;
    g_mission.m_part_max = 1;
    g_mission.m_part_num = 1;  // past the last
    g_mission.m_object_max = 3;
    const int buildings = MAXBUILDINGS;
    GameFadeRunAction(GFA_MISSION_PART_COMPLETTE, 1.0f / 60);
    GameFadeRunAction(GFA_MISSION_PART_STEP, 1.0f / 60);
    EXPECT_EQ(MAXBUILDINGS, buildings) << "the objects of a part that is not there stay";
    EXPECT_EQ(g_mission.m_object_max, 3);
}

TEST_F(FadeWorld, CinematicOffPutsTheCameraAtTheMapStart) {
    mapstartgx = 100;
    mapstartgz = 200;
    mapstartgr = 33;
    GameFadeRunAction(GFA_HELI_CINEMATIC_OFF, 1.0f / 60);
    EXPECT_EQ(cam.x, 100.0f);
    EXPECT_EQ(cam.z, 200.0f);
    EXPECT_EQ(cam.y, GetLandHeight(100, 200) + 50);
    EXPECT_EQ(cam.rotx, 33.0f);
    EXPECT_EQ(cam.roty, 10.0f);
    EXPECT_EQ(g_rot_y, 10.0f);
}

// ---- actions on a hull ------------------------------------------------------------------------------

// A box hull standing in for the helicopter, at (x, y, z) turned by `matrix`.
class FadeHull : public FadeWorld {
protected:
    void SetUp() override {
        FadeWorld::SetUp();
        g_player_active = false;
        g_contact_force_mission_failed = 0;
        vehicle[0] = {};
        vehicle[0].camodl = 8;
    }
    void TearDown() override {
        RopeDelete();
        PlayerDelete();
        delete g_helicopter.m_physic;
        g_helicopter.m_physic = nullptr;
        g_helicopter.m_model = nullptr;
        g_helicopter.m_joint_line_index = -1;
        g_heli_rope_connect_zone = -1;
        g_rope_state = rope_state{};
        g_player_active = false;
        for (ZAV_PhysicRigid* ground : grounds)
            delete ground;
        grounds.clear();
        FadeWorld::TearDown();
    }
    btRigidBody* PlaceHull(dMatrix matrix) {
        g_helicopter.m_physic = new ZAV_PhysicRigid(m_dynamicsWorld, new btBoxShape(btVector3(1, 0.5f, 2)), 1000, matrix);
        vehicle[0].y = matrix.m_posit.m_y;
        return g_helicopter.m_physic->m_body;
    }
    // A static slab whose top lies at `top` under (x, z).
    void PlaceGround(float x, float top, float z) {
        dMatrix m = GetIdentityMatrix();
        m.m_posit = dVector(x, top - 0.5f, z, 1);
        grounds.push_back(new ZAV_PhysicRigid(m_dynamicsWorld, new btBoxShape(btVector3(20, 0.5f, 20)), 0, m));
    }
    std::vector<ZAV_PhysicRigid*> grounds;
};

dMatrix At(float x, float y, float z) {
    dMatrix m = GetIdentityMatrix();
    m.m_posit = dVector(x, y, z, 1);
    return m;
}

TEST_F(FadeHull, DerotateDropsPitchAndRollAndKeepsHeightAndVelocity) {
    dMatrix tilted = dPitchMatrix(0.4f) * dRollMatrix(-0.3f) * dYawMatrix(1.0f);
    tilted.m_posit = dVector(100, 30, 200, 1);
    btRigidBody* hull = PlaceHull(tilted);
    ZAV_PhysicBodySetLinearVelocity(hull, dVector(3, 1, 4, 1));

    GameFadeRunAction(GFA_HELI_DEROTATE, 0);
    const dMatrix m = ZAV_PhysicBodyGetMatrix(hull);
    EXPECT_NEAR(m.m_up.m_y, 1, 1e-5f) << "level";
    EXPECT_NEAR(m.m_posit.m_x, 100, 1e-3f);
    EXPECT_NEAR(m.m_posit.m_y, 30, 1e-3f);
    EXPECT_NEAR(m.m_posit.m_z, 200, 1e-3f);
    const dVector v = ZAV_PhysicBodyGetLinearVelocity(hull);
    EXPECT_FLOAT_EQ(v.m_x, 3);
    EXPECT_FLOAT_EQ(v.m_y, 1);
    EXPECT_FLOAT_EQ(v.m_z, 4);
    // The right axis points at the map centre.
    const dVector toCentre = dVector(6250 - 100, 0, 6250 - 200, 0).Normalize();
    EXPECT_NEAR(m.m_right % toCentre, 1, 1e-3f);

    GameFadeRunAction(GFA_HELI_DEROTATE, 2);
    const dVector moved = ZAV_PhysicBodyGetMatrix(hull).m_posit;
    EXPECT_NEAR((moved - m.m_posit) % toCentre, 2, 1e-3f) << "a step moves it toward the centre";
}

// Leaving in flight with nothing under the door within 10 units fails the
// mission; over water the ground level counts as 0.
TEST_F(FadeHull, LeavingInFlightArmsTheFailureFlag) {
    struct row {
        const char* what;
        float height;
        float gtl;
        bool ground;  // a slab 5 units under the door
        int flag;
    };
    const std::vector<row> rows = {
        {"high over land", 50, 0, false, 1},
        {"just 10 above the ground level", 10, 0, false, 0},
        {"high, but something under the door", 50, 0, true, 0},
        {"over water, 12 above the sea", 12, -30, false, 1},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        TearDown();
        SetUp();
        PlaceHull(At(500, r.height, 500));
        vehicle[0].gtl = r.gtl;
        if (r.ground)
            PlaceGround(500, r.height - 5, 500);
        GameFadeRunAction(GFA_HELI_OUT, 1.0f / 60);
        EXPECT_TRUE(g_player_active);
        EXPECT_NE(g_physic_player, nullptr);
        EXPECT_EQ(g_contact_force_mission_failed, r.flag);
    }
}

TEST_F(FadeHull, BoardingAndLeavingOnTheGround) {
    PlaceHull(At(500, 2, 500));
    PlaceGround(500, 1.5f, 500);
    GameFadeRunAction(GFA_HELI_OUT, 1.0f / 60);
    ASSERT_TRUE(g_player_active);
    ASSERT_NE(g_physic_player, nullptr);
    EXPECT_EQ(g_contact_force_mission_failed, 0);
    EXPECT_FALSE(g_map);

    GameFadeRunAction(GFA_HELI_IN, 1.0f / 60);
    EXPECT_FALSE(g_player_active);
    EXPECT_EQ(g_physic_player, nullptr);
    EXPECT_TRUE(g_map);
}

TEST_F(FadeHull, RopeOutsideAMissionHangsButHooksNothing) {
    PlaceHull(At(500, 30, 500));
    ZAV_Ms3d_model model;  // no joints: the rope hangs from the hull's origin
    g_helicopter.m_model = &model;
    g_helicopter.m_joint_line_index = 0;
    g_rope_state.hook_target = 0;  // as the rope key leaves it
    GameFadeRunAction(GFA_HELI_ROPE_IN, 1.0f / 60);
    ASSERT_NE(g_physic_rope_alt, nullptr);
    EXPECT_NE(g_joint_rope_alt, nullptr);
    EXPECT_EQ(g_physic_target_rope_joint, nullptr);
    btRigidBody* rope = g_physic_rope_alt->m_body;
    EXPECT_TRUE(rope->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE);
    EXPECT_NEAR(ZAV_PhysicBodyGetMatrix(rope).m_posit.m_y, 30 - 9, 1e-3f) << "the rope's centre, 9 below the joint";

    g_rope_state.hook_target = 0;
    GameFadeRunAction(GFA_HELI_ROPE_IN, 1.0f / 60);  // one rope at a time
    GameFadeRunAction(GFA_HELI_ROPE_RESCUE_OUT, 1.0f / 60);
    EXPECT_EQ(g_physic_rope_alt, nullptr);
    EXPECT_EQ(g_joint_rope_alt, nullptr);
}

}  // namespace

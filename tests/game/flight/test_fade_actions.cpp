// The fade that covers the game actions: when, counted in frames at 60 frames
// a second, an action runs and the fade ends for each state a request can meet,
// and what the actions do to the world, the pilot and the mission.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <BulletSoftBody/btSoftRigidDynamicsWorld.h>
#include <btBulletDynamicsCommon.h>

#include "main.h"
#include "missions.h"
#include "physic.h"
#include "physics/zav_physic.h"

namespace {

void ResetFade() {
    g_game_fade = 0;
    g_game_fade_status = 0;
    g_game_fade_done = false;
    g_game_fade_speed = 0.05f;
    g_game_fade_action = 0;
    g_game_fade_texture = 0;
}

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
        // Halfway to black (opacity 0.5): 11 more passes to pass 1, then the black pass.
        {"darkening", 10, 1, 12, 33},
        // Coming back at 0.5 (21 passes to black and back 10): turned round, from 0.5 again.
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

}  // namespace

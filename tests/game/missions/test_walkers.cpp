// The walker runtime with no window, on the arm fixture as a person and as a
// vehicle, under ZAV_Srand and an injected real time: placing, the direction
// draw, idle stops, a one-point program, a vehicle's drive and stop, a pilot
// in the way, and a wall that keeps a walker's pose.
#include <gtest/gtest.h>

#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <memory>
#include <string>

#include "core/zav.h"
#include "flight/flight.h"
#include "flight/physics.h"
#include "flight/player.h"
#include "in_folder.h"
#include "missions/missions.h"
#include "missions/walkers.h"
#include "ms3d_arm.h"
#include "ms3d_load.h"
#include "physic_fixtures.h"
#include "physics/zav_physic.h"
#include "shell/camera.h"
#include "shell/clock.h"
#include "shell/profiles.h"
#include "shell/shell.h"
#include "shell/time_scale.h"
#include "soft_physic_fixtures.h"
#include "test_support.h"
#include "user_folder.h"

namespace {

// Builds small walker programs in code, steps them frame by frame under a hand-moved clock and
// checks what the walker does. SetUp loads one arm model into the person, vehicle and animation
// sources and points the game's globals at the fixture's physics world. Walker() links the points
// into a ring, clones the model and places the walker; Run() then moves the clock and updates
// until a condition holds. Delays are drawn at random, so tests check ranges and jump the clock
// past the longest possible wait. The last test uses the level and mission loaders and the global
// walker array instead.
constexpr int kVehicle = WALKER_VEHICLE_SOURCE;

// One point of a test ring: its place on the ground, its scatter radius, and the chances in
// percent of stopping there and of turning back. The height keeps its default.
struct PointPlace {
    float x, z, rad;
    int idle, reverse;
};

class WalkerRuntimeTest : public ::testing::Test {
protected:
    void SetUp() override {
        koravel_test::ResetMs3dModule();
        const std::string arm = dir_.file("arm.ms3d");
        ASSERT_TRUE(koravel_test::WriteMs3d(koravel_test::SkinnedArmMs3d(), arm));
        // Only source 0 and the vehicle source get a model, so the walkers in these tests must use
        // one of the two.
        ASSERT_TRUE(g_actor_source[0].m_model.Load(arm.c_str()));
        ASSERT_TRUE(g_actor_source[kVehicle].m_model.Load(arm.c_str()));
        for (ZAV_ActorAnimationSource& source : g_actor_animation_source)
            ASSERT_TRUE(source.m_model.Load(arm.c_str()));
        old_world_ = m_dynamicsWorld;
        m_dynamicsWorld = &world_.world;
        // Twenty units from the origin with nothing between, so walkers near it are in view and
        // animate unless a test moves the camera or adds a wall.
        cam.x = 0, cam.y = 1, cam.z = -20;
        // The per-frame figures in the tests, such as a walk of 0.025 or a gain of 0.001 in speed,
        // hold for this value.
        g_rt = 1;
        g_time_real = 100000;
        g_player_active = false;
        g_physic_player = nullptr;
        g_helicopter.m_physic = nullptr;
        // A fixed seed makes each test draw the same numbers on every run.
        ZAV_Srand(11);
    }
    void TearDown() override {
        // Walkers are freed while the global still points at the fixture's world and before the
        // sources they were cloned from are unloaded. Some tests have freed theirs already, so
        // ActorWalkerModelFree has to accept a second call.
        for (auto& w : walkers_)
            if (w)
                ActorWalkerModelFree(w.get());
        m_dynamicsWorld = old_world_;
        g_player_active = false;
        g_physic_player = nullptr;
        for (ZAV_ActorSource& source : g_actor_source)
            source.m_model.Unload();
        for (ZAV_ActorAnimationSource& source : g_actor_animation_source)
            source.m_model.Unload();
    }

    // A walker of `source` on a ring of the given points (next p + 1, previous
    // p - 1), cloned and walking, placed at point 0.
    t_actor_walker& Walker(int slot, int source, std::initializer_list<PointPlace> points) {
        // Filling a slot again destroys the walker that was in it, and references returned earlier
        // for that slot die with it.
        walkers_[slot] = std::make_unique<t_actor_walker>();
        t_actor_walker& w = *walkers_[slot];
        ActorWalkerInitDefault(&w);
        w.m_actor_source_index = source;
        w.m_target_point_max = static_cast<int>(points.size());
        int q = 0;
        for (const PointPlace& wanted : points) {
            t_actor_walker::t_actor_point& p = w.m_target_point[q];
            p.m_x = wanted.x, p.m_z = wanted.z, p.m_rad = wanted.rad;
            p.m_idle = wanted.idle, p.m_reverse = wanted.reverse;
            p.m_random_next[0] = (q + 1) % w.m_target_point_max;
            // Adding the count before taking one away keeps the remainder from going negative: for
            // point 0 of 3, (0 + 3 - 1) % 3 = 2. With two points both links lead to the other one,
            // and with one point both lead back to itself.
            p.m_random_next[1] = (q + w.m_target_point_max - 1) % w.m_target_point_max;
            ++q;
        }
        // The source index and the points must be set by now: the model comes from the source, and
        // placing reads the points and draws the first target.
        ActorWalkerModelInit(&w, w.m_actor.m_anim_walk_index);
        ActorWalkerSetStartPosition(&w, 0, 0);
        return w;
    }
    // Frames of 1/60 s (real time advancing by 16 ms) until `done` or `limit`.
    template <typename Done>
    int Run(t_actor_walker& w, int limit, Done done) {
        // Returns the frame, counted from 1, after which `done` first held, or -1 at the limit.
        // Callers therefore test for a result above 0, and a `done` that is always false simply
        // runs `limit` frames.
        for (int frame = 1; frame <= limit; ++frame) {
            g_time_real += 16;
            ActorWalkerUpdate(&w, true);
            if (done())
                return frame;
        }
        return -1;
    }
    std::unique_ptr<ZAV_PhysicRigid> Box(float x, float y, float z, btVector3 half) {
        // A mass of 0 makes the body static in Bullet, and `half` holds half extents, so the box
        // is twice that size along each axis.
        return std::make_unique<ZAV_PhysicRigid>(&world_.world, new btBoxShape(half), 0.0f,
                                                 koravel_test::At(x, y, z));
    }

    koravel_test::TempDir dir_;
    koravel_test::SoftPhysicWorld world_;
    btSoftRigidDynamicsWorld* old_world_ = nullptr;
    std::unique_ptr<t_actor_walker> walkers_[4];
};

TEST_F(WalkerRuntimeTest, PlacingScattersWithinThePointAndFacesTheTargetSpot) {
    for (int seed = 1; seed <= 200; ++seed) {
        SCOPED_TRACE(seed);
        ZAV_Srand(seed);
        t_actor_walker& w = Walker(0, 0, {{10, 20, 2.5f, 0, 50}, {30, 20, 1.5f, 0, 50}, {10, 40, 1, 0, 50}});
        const int target = w.m_actor_target_point_index;
        ASSERT_TRUE(target == 1 || target == 2);
        // Point 2 is the previous link of point 0 in a ring of three, so direction 1 stands for
        // going backwards.
        EXPECT_EQ(w.m_actor_direction, target == 2);
        const t_actor_walker::t_actor_point& p = w.m_target_point[target];
        // The start spot is scattered around point 0 at (10, 20), and the spot to walk to is
        // scattered within the target's own radius. The small margin allows for float rounding.
        EXPECT_LE(std::hypot(w.m_actor.m_pos.m_x - 10, w.m_actor.m_pos.m_z - 20), 2.5f + 1e-4f);
        EXPECT_LE(std::hypot(w.m_actor_target_posit.m_x - p.m_x, w.m_actor_target_posit.m_z - p.m_z), p.m_rad + 1e-4f);
        // Placing turns the walker to its heading at once instead of leaving it to turn while
        // walking.
        EXPECT_FLOAT_EQ(w.m_actor.m_rot.m_x, w.m_actor_target_angle);
        ActorWalkerModelFree(&w);
    }
}

TEST_F(WalkerRuntimeTest, TheReverseChanceDecidesTheLink) {
    struct Row {
        int reverse;
        int min_previous, max_previous;  // of 2020 draws
    };
    // 0 still reverses once in 101 draws (about 20 times), 100 always.
    for (const Row& row : {Row{0, 5, 45}, Row{100, 2020, 2020}, Row{50, 900, 1120}}) {
        SCOPED_TRACE(row.reverse);
        t_actor_walker& w = Walker(0, 0, {{0, 0, 0, 0, row.reverse}, {5, 0, 0, 0, 0}, {0, 5, 0, 0, 0}});
        int previous = 0;
        for (int i = 0; i < 2020; ++i) {
            // Placing the walker again makes a new draw from point 0 without any walking, so only
            // point 0's chance counts.
            ActorWalkerSetStartPosition(&w, 0, 0);
            previous += w.m_actor_target_point_index == 2;
        }
        EXPECT_GE(previous, row.min_previous);
        EXPECT_LE(previous, row.max_previous);
    }
}

TEST_F(WalkerRuntimeTest, APedestrianWalksToItsTargetAndArrives) {
    // With two points both links lead to point 1, so the target is certain whatever the direction
    // draw gives.
    t_actor_walker& w = Walker(0, 0, {{0, 0, 0, 0, 0}, {6, 0, 0, 0, 0}});
    ASSERT_EQ(w.m_actor_target_point_index, 1);
    // 5 units at 0.025 a frame, after turning: about 200 frames.
    const int frames = Run(w, 400, [&] { return w.m_actor_point_index == 1; });
    // The lower bound catches a walker that jumps to its target, and also fails when Run gives up
    // with -1.
    EXPECT_GT(frames, 150);
    EXPECT_EQ(w.m_actor_target_point_index, 0);
    EXPECT_TRUE(w.m_actor_walk);
    EXPECT_EQ(w.m_rigid, nullptr);
}

TEST_F(WalkerRuntimeTest, AnIdleStopPlaysThePointAnimationThenWalksOn) {
    t_actor_walker& w = Walker(0, 0, {{0, 0, 0, 0, 0}, {3, 0, 0, 100, 0}});
    w.m_target_point[1].m_anim_data_max = 1;
    w.m_target_point[1].m_anim_data[0] = {true, 14, 2000};
    ASSERT_GT(Run(w, 400, [&] { return w.m_actor_point_index == 1; }), 0);
    // On arrival the stop may still be pending in m_force_idle; the two frames that follow let it
    // take effect.
    ASSERT_TRUE(w.m_force_idle || w.m_actor_walk == false);
    Run(w, 2, [] { return false; });
    EXPECT_FALSE(w.m_actor_walk);
    EXPECT_EQ(w.m_anim_index, 14);
    EXPECT_EQ(w.m_actor.m_anim_index, 14);
    // The entry's 2000 ms is the upper end of the draw; a stop lasts at least 1000 ms.
    EXPECT_GE(w.m_anim_delay, 1000);
    EXPECT_LE(w.m_anim_delay, 2000);

    // Standing until its delay is over, then on its way again.
    Run(w, 50, [] { return false; });
    EXPECT_FALSE(w.m_actor_walk);
    g_time_real += 2000;
    Run(w, 1, [] { return false; });
    EXPECT_TRUE(w.m_actor_walk);
    EXPECT_EQ(w.m_actor.m_anim_index, w.m_actor.m_anim_walk_index);
}

TEST_F(WalkerRuntimeTest, AOnePointProgramNeverResumesWalkingAfterAnIdleStop) {
    t_actor_walker& w = Walker(0, 0, {{0, 0, 0, 100, 0}});
    w.m_target_point[0].m_anim_data_max = 1;
    w.m_target_point[0].m_anim_data[0] = {true, 12, 1000};
    ZAV_Srand(3);
    ASSERT_GT(Run(w, 5, [&] { return !w.m_actor_walk; }), 0);
    for (int i = 0; i < 20; ++i) {
        // Longer than the entry's 1000 ms, so the wait is over at each step and only the lack of
        // another point keeps the walker standing.
        g_time_real += 1500;
        ActorWalkerUpdate(&w, true);
        EXPECT_FALSE(w.m_actor_walk);
    }
}

TEST_F(WalkerRuntimeTest, AVehicleDrivesBrakesStopsSolidAndDrivesOff) {
    t_actor_walker& w = Walker(0, kVehicle, {{0, 0, 0, 0, 0}, {20, 0, 0, 100, 0}});
    w.m_target_point[1].m_anim_data_max = 1;
    w.m_target_point[1].m_anim_data[0] = {false, 0, 3000};
    ASSERT_TRUE(w.m_vehicle);
    // The stages of m_vehicle_move as this test follows them: 2 driving, 1 braking, 0 standing.
    EXPECT_EQ(w.m_vehicle_move, 2);
    EXPECT_FLOAT_EQ(w.m_actor_walk_speed, 0.125f);

    Run(w, 10, [] { return false; });
    EXPECT_NEAR(w.m_vehicle_speed, 0.010f, 1e-4f);  // accelerating by 0.001 a frame
    // The point counts as reached when braking begins, before the vehicle has come to rest.
    ASSERT_GT(Run(w, 1000, [&] { return w.m_vehicle_move == 1; }), 0);
    EXPECT_EQ(w.m_actor_point_index, 1);
    ASSERT_GT(Run(w, 100, [&] { return w.m_vehicle_move == 0; }), 0);
    EXPECT_EQ(w.m_vehicle_speed, 0);
    EXPECT_NE(w.m_rigid, nullptr);  // solid while it stands

    // The point's delay: a wait of 1000 to 3000 ms, then off again.
    Run(w, 1, [] { return false; });
    EXPECT_GE(w.m_actor_stay_delay, 1000);
    EXPECT_LE(w.m_actor_stay_delay, 3000);
    g_time_real += 3001;
    Run(w, 1, [] { return false; });
    EXPECT_EQ(w.m_vehicle_move, 2);
    EXPECT_EQ(w.m_rigid, nullptr);
}

TEST_F(WalkerRuntimeTest, APilotInTheWayStopsAPedestrianAsABoxUntilItsWaitEnds) {
    // The target lies along +z and the pilot along +x, so being near is enough to stop the walker;
    // the pilot need not stand on its path.
    t_actor_walker& w = Walker(0, 0, {{0, 0, 0, 0, 0}, {0, 60, 0, 0, 0}});
    auto pilot = Box(6, 0, 0, btVector3(0.5f, 0.5f, 0.5f));
    g_physic_player = pilot.get();
    g_player_active = true;
    Run(w, 1, [] { return false; });
    EXPECT_FALSE(w.m_actor_walk);
    EXPECT_EQ(w.m_actor.m_anim_index, 0);
    EXPECT_NE(w.m_rigid, nullptr);
    EXPECT_GE(w.m_actor_stay_delay, 5000);
    EXPECT_LE(w.m_actor_stay_delay, 10000);
    // It turns to face the pilot, due +x: 90 degrees.
    Run(w, 300, [] { return false; });
    EXPECT_NEAR(w.m_actor.m_rot.m_x, 90, 1);

    // Gone, the box goes with it; the wait still holds it.
    g_player_active = false;
    Run(w, 1, [] { return false; });
    EXPECT_EQ(w.m_rigid, nullptr);
    EXPECT_FALSE(w.m_actor_walk);
    g_time_real += 10000;
    Run(w, 1, [] { return false; });
    EXPECT_TRUE(w.m_actor_walk);
}

TEST_F(WalkerRuntimeTest, AWallBetweenTheCameraAndTheWalkerHoldsItsPose) {
    struct Row {
        const char* what;
        bool wall;
        bool collision;
        float camera_z;
        bool animates;
    };
    // The wall stands at z -10, halfway between the camera and the walker at the origin. Turning
    // collision off leaves the wall out of account, and at 130 units distance alone holds the
    // pose.
    const Row rows[] = {
        {"in plain view", false, true, -20, true},
        {"behind a wall", true, true, -20, false},
        {"behind a wall without collision", true, false, -20, true},
        {"beyond 125 units", false, true, -130, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        t_actor_walker& w = Walker(0, 0, {{0, 0, 0, 0, 0}, {0, 60, 0, 0, 0}});
        w.m_collision = row.collision;
        cam.z = row.camera_z;
        // Declared inside the loop, so one row's wall is gone before the next row begins.
        std::unique_ptr<ZAV_PhysicRigid> wall;
        if (row.wall)
            wall = Box(0, 1, -10, btVector3(5, 5, 0.5f));
        const float before = w.m_actor.m_model.GetFrame();
        Run(w, 10, [] { return false; });
        EXPECT_EQ(w.m_actor.m_model.GetFrame() != before, row.animates);
        ActorWalkerModelFree(&w);
    }
}

TEST_F(WalkerRuntimeTest, TheLoadersSkipADamagedProgramAndStopAtTheFirstMissingOne) {
    koravel_test::ScopedUserFolder folder;
    const std::string program = "#actor_index 0\n#point_max 2\n#posit 0 1 0 1\n#posit 1 9 0 9\n#next 0 1\n";
    const std::string map = dir_.file("data/program/map03");
    ASSERT_EQ(system(("mkdir -p " + map + "/mission2").c_str()), 0);
    koravel_test::WriteBytes(map + "/program0.txt", program);
    koravel_test::WriteBytes(map + "/program1.txt", "#point_max 500\n");  // damaged: left out
    koravel_test::WriteBytes(map + "/program2.txt", program);
    koravel_test::WriteBytes(map + "/program4.txt", program);  // after a gap: never read
    koravel_test::WriteBytes(map + "/mission2/program0.txt", program);
    // Level and mission numbers pick the folders made above, map03 and mission2.
    level = 3;
    g_mission.m_num = 2;
    // The loaders open their files by relative path, so they run with the temporary folder as the
    // current one.
    koravel_test::InFolder(dir_.path(), [] {
        WalkerLevelInit();
        // Programs 0 and 2 load; the damaged one takes no slot, and the missing program3 ends the
        // search before program4.
        EXPECT_EQ(g_walker_max, 2);
        // Marks where the level's walkers end. The mission's are added after it, which lets a
        // second mission init start over from here and the mission free drop back to 2.
        g_walker_level_max = g_walker_max;
        WalkerLevelMissionInit();
        EXPECT_EQ(g_walker_max, 3);
        WalkerLevelMissionInit();  // a reset: the mission's walkers again, not twice
        EXPECT_EQ(g_walker_max, 3);
    });
    const t_actor_walker& w = g_walker[2];
    EXPECT_EQ(w.m_target_point_max, 2);
    EXPECT_EQ(w.m_actor_target_point_index, 1);
    EXPECT_GT(w.m_actor.m_model.GetNumJoints(), 0);
    int damaged = 0;
    for (const std::string& line : koravel_test::LogLines(folder))
        damaged += line.find("walker program ") != std::string::npos;
    // Only the damaged program is logged; running out of files is the normal end of the list.
    EXPECT_EQ(damaged, 1);

    WalkerMissionModelFree();
    EXPECT_EQ(g_walker_max, 2);
    WalkerModelFree();
    EXPECT_EQ(g_walker_max, 0);
    EXPECT_EQ(g_walker[0].m_actor.m_model.GetNumJoints(), 0);
    // The mark is a global, so it is cleared for the tests that follow.
    g_walker_level_max = 0;
}

}  // namespace

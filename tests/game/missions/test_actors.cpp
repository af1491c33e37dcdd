// The people without a window: animations played from the shared sources on
// the arm fixture as a person, the move and ducking tables, the restart rules,
// the help gestures' random phases, the animation and release ranges, the
// look-at heading and the skeleton check after a model list.
#include <gtest/gtest.h>

#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <set>
#include <string>

#include "core/zav.h"
#include "flight/actor.h"
#include "flight/flight.h"
#include "flight/player.h"
#include "math/dVector.h"
#include "missions/missions.h"
#include "model/zav_ms3d_model.h"
#include "ms3d_arm.h"
#include "ms3d_load.h"
#include "physic_fixtures.h"
#include "physics/zav_physic.h"
#include "shell/camera.h"
#include "shell/time_scale.h"
#include "test_support.h"
#include "user_folder.h"

namespace {

using koravel_test::Ms3dFixture;

// The arm with a third joint: another skeleton.
Ms3dFixture OddSkeleton() {
    Ms3dFixture f = koravel_test::SkinnedArmMs3d();
    // SkinnedArmMs3d has two joints, so this skeleton has three. TheSkeletonCheckLogsEachOddSource
    // searches the log for that "3 joints".
    Ms3dFixture::Joint extra;
    extra.name = "extra";
    extra.parent = "tip";
    extra.position[0] = 1;
    f.joints.push_back(extra);
    return f;
}

// The source tables are globals, so every test fills them in SetUp and empties them in TearDown.
// Source 0 and all the animation sources load the same arm file, which gives them one skeleton and
// lets a clone of source 0 play any of the ids.
class ActorTest : public ::testing::Test {
protected:
    void SetUp() override {
        koravel_test::ResetMs3dModule();
        arm_path_ = dir_.file("arm.ms3d");
        // A failed ASSERT here skips the test body, but TearDown still runs.
        ASSERT_TRUE(koravel_test::WriteMs3d(koravel_test::SkinnedArmMs3d(), arm_path_));
        ASSERT_TRUE(g_actor_source[0].m_model.Load(arm_path_.c_str()));
        for (ZAV_ActorAnimationSource& source : g_actor_animation_source)
            ASSERT_TRUE(source.m_model.Load(arm_path_.c_str()));
        // With the camera at the origin, the x or z given to Person is also the person's distance
        // from the camera.
        cam.x = cam.y = cam.z = 0;
        g_rt = 1;
        // A fixed seed makes the random start phases the same on each run, so the help gesture
        // test can't pass or fail by luck.
        ZAV_Srand(7);
    }
    void TearDown() override {
        // The clones are unloaded before the sources they came from. Unload also runs here on
        // actors that were never cloned and on ones a test has already unloaded.
        for (ZAV_Actor& actor : actors_)
            actor.m_model.Unload();
        // The whole table is unloaded, not just source 0, because the skeleton test also loads
        // other slots.
        for (ZAV_ActorSource& source : g_actor_source)
            source.m_model.Unload();
        for (ZAV_ActorAnimationSource& source : g_actor_animation_source)
            source.m_model.Unload();
    }

    // A person cloned from source 0, used, shown, at (x, 0, z).
    ZAV_Actor& Person(int i, float x = 0, float z = 0) {
        ZAV_Actor& actor = actors_[i];
        // EXPECT and not ASSERT, since ASSERT can only be used in a function returning void and
        // this one returns the actor. The trash flag, the look-at flag and the heading are not set
        // here; a test that depends on them sets them after this call.
        EXPECT_TRUE(ActorClone(&actor, &g_actor_source[0]));
        actor.m_used = actor.m_show = true;
        actor.m_pos = dVector(x, 0, z, 0);
        return actor;
    }
    // Runs frames until the blend into the current animation is over.
    static void Settle(ZAV_Actor& actor, int frames = 30) {
        // The model is advanced directly and not through ActorUpdate, so the camera distance and
        // the trash flag play no part.
        for (int i = 0; i < frames; ++i)
            actor.m_model.UpdateAnimation(1.0f, 1.0f);
    }

    koravel_test::TempDir dir_;
    std::string arm_path_;
    // Eight, because HelpGesturesStartOutOfStepOtherAnimationsInStep uses indexes 0 to 7.
    ZAV_Actor actors_[8];
};

TEST_F(ActorTest, CloneCopiesTheSourceAndForgetsTheAnimation) {
    ZAV_Actor& actor = actors_[0];
    // A stale id, so the -1 below must have been written by ActorClone.
    actor.m_anim_index = 5;
    EXPECT_TRUE(ActorClone(&actor, &g_actor_source[0]));
    EXPECT_EQ(actor.m_anim_index, -1);
    EXPECT_EQ(actor.m_model.GetNumJoints(), 2);
    EXPECT_EQ(actor.m_model.GetNumTriangles(), 4);
    actor.m_model.Unload();

    // A null source makes the clone fail but must still clear the id. The model was unloaded just
    // above, so zero joints means that the failed call loaded nothing.
    actor.m_anim_index = 5;
    EXPECT_FALSE(ActorClone(&actor, nullptr));
    EXPECT_EQ(actor.m_anim_index, -1);
    EXPECT_EQ(actor.m_model.GetNumJoints(), 0);
}

TEST(ActorUpdateMoveTest, MoveFollowsTheAnimationId) {
    ZAV_Actor actor;
    // The loop runs one id past each end of the range: -1 and ANIM_MAX must both give move 0 and
    // come back unchanged as the return value.
    for (int anim = -1; anim <= ANIM_MAX; ++anim) {
        int expected = 0;
        if (anim == 2 || (anim >= 16 && anim <= 19))
            expected = 1;
        else if (anim == 3 || anim == 20 || anim == 21)
            expected = 2;
        // 7 is none of the expected values 0, 1 and 2, so an id for which m_move is left unwritten
        // fails the check, even when 0 is expected.
        actor.m_move = 7;
        EXPECT_EQ(ActorUpdateMove(&actor, anim), anim);
        EXPECT_EQ(actor.m_move, expected) << "animation " << anim;
    }
}

TEST_F(ActorTest, DuckingUnderTheRotorTable) {
    struct Row {
        bool in_zone;
        int playing;
        int expected;
    };
    // The person walks with 16 and runs with 20, so leaving the zone returns to
    // its own walk and run, not to 2 and 3.
    const Row rows[] = {
        {true, ANIM_WALK, ANIM_WALK_TO_HELI},         {true, ANIM_WALK2, ANIM_WALK_TO_HELI},
        {true, ANIM_RUN, ANIM_RUN_TO_HELI},           {true, ANIM_RUN2, ANIM_RUN_TO_HELI},
        {true, ANIM_WALK_BROKEN, ANIM_WALK_BROKEN_TO_HELI}, {true, ANIM_STAY, ANIM_STAY},
        {true, ANIM_WALK_TO_HELI, ANIM_WALK_TO_HELI}, {false, ANIM_WALK_TO_HELI, ANIM_WALK2},
        {false, ANIM_RUN_TO_HELI, ANIM_RUN2},         {false, ANIM_WALK_BROKEN_TO_HELI, ANIM_WALK_BROKEN},
        {false, ANIM_WALK, ANIM_WALK},                {false, ANIM_SWIM, ANIM_SWIM},
    };
    for (const Row& row : rows) {
        ZAV_Actor& actor = Person(0);
        // Leaving the zone reads these two fields: ANIM_WALK_TO_HELI ends in m_anim_walk_index and
        // ANIM_RUN_TO_HELI in m_anim_run_index. The broken walk has no such field here and returns
        // to ANIM_WALK_BROKEN.
        actor.m_anim_walk_index = ANIM_WALK2;
        actor.m_anim_run_index = ANIM_RUN2;
        ActorSetAnimation(&actor, row.playing);
        ActorUpdateAnimUpRotor(&actor, row.in_zone);
        EXPECT_EQ(actor.m_anim_index, row.expected) << "in zone " << row.in_zone << ", playing " << row.playing;
        // The loop flag belongs to the shared animation source, not to the actor, so it is read
        // from the table by the id that now plays.
        EXPECT_TRUE(g_actor_animation_source[actor.m_anim_index].m_model.GetLoopAnimation());
        // The next row clones into the same slot again.
        actor.m_model.Unload();
    }
}

TEST_F(ActorTest, StartingThePlayingAnimationAgain) {
    ZAV_Actor& actor = Person(0);
    ActorSetAnimation(&actor, ANIM_WALK);
    Settle(actor);
    const float walked = actor.m_model.GetCurrentFrame();
    // If the frame were still 0, a restart could not be told from an ignored call in the checks
    // below.
    ASSERT_GT(walked, 0);

    ActorSetAnimation(&actor, ANIM_WALK);  // already playing: nothing
    EXPECT_EQ(actor.m_model.GetCurrentFrame(), walked);
    ActorSetAnimation(&actor, -1);  // negative: nothing
    EXPECT_EQ(actor.m_model.GetCurrentFrame(), walked);
    EXPECT_EQ(actor.m_anim_index, ANIM_WALK);

    // The form with the loop flag restarts it from the first frame instead.
    ActorSetAnimation(&actor, ANIM_WALK, false);
    EXPECT_EQ(actor.m_model.GetCurrentFrame(), 0);
    // More updates run before the next call, so that its 0 comes from a new restart and is not
    // left over from the last one.
    Settle(actor, 10);
    // A negative id is ignored by the form without the flag, but with the flag it restarts the
    // current animation and keeps its id.
    ActorSetAnimation(&actor, -1, true);
    EXPECT_EQ(actor.m_model.GetCurrentFrame(), 0);
    EXPECT_EQ(actor.m_anim_index, ANIM_WALK);

    // Another id with the loop flag off sets its source's flag.
    ActorSetAnimation(&actor, ANIM_DOWN, false);
    EXPECT_EQ(actor.m_anim_index, ANIM_DOWN);
    EXPECT_FALSE(g_actor_animation_source[ANIM_DOWN].m_model.GetLoopAnimation());
}

TEST_F(ActorTest, AnIdPastTheSourcesOrAnOddSkeletonChangesNothing) {
    ZAV_Actor& actor = Person(0);
    ActorSetAnimation(&actor, ANIM_STAY);
    Settle(actor);
    const float frame = actor.m_model.GetCurrentFrame();
    // The frame has to be past 0, both to show that the ignored calls keep it and to make the
    // restart at the end visible.
    ASSERT_GT(frame, 0);

    ZAV_Ms3d_model& odd = g_actor_animation_source[ANIM_SIGNAL_DONE].m_model;
    // SetUp has already loaded the arm into this slot, so it is emptied before the three-joint
    // model goes in.
    odd.Unload();
    ASSERT_TRUE(koravel_test::LoadMs3d(odd, OddSkeleton(), dir_.file("odd.ms3d")));
    // Set to true so that the false passed in the next call would show if it were stored before
    // the skeletons were compared.
    odd.SetLoopAnimation(true);
    // Both forms must refuse a source whose joints don't match. Even the one with the loop flag
    // leaves the playing frame alone here, unlike its answer to an id past the table at the end of
    // this test.
    ActorSetAnimation(&actor, ANIM_SIGNAL_DONE, false);
    ActorSetAnimation(&actor, ANIM_SIGNAL_DONE);
    // ANIM_MAX is the first id past the table; the larger ones show that the bound is not just a
    // test for that one value.
    for (int id : {ANIM_MAX, ANIM_MAX + 5, 1000})
        ActorSetAnimation(&actor, id);
    EXPECT_EQ(actor.m_anim_index, ANIM_STAY);
    EXPECT_EQ(actor.m_model.GetCurrentFrame(), frame);
    EXPECT_TRUE(odd.GetLoopAnimation()) << "the source's flag is kept when nothing starts";

    // With the loop flag an id past the sources restarts what plays.
    ActorSetAnimation(&actor, ANIM_MAX, false);
    EXPECT_EQ(actor.m_anim_index, ANIM_STAY);
    EXPECT_EQ(actor.m_model.GetCurrentFrame(), 0);
}

TEST_F(ActorTest, HelpGesturesStartOutOfStepOtherAnimationsInStep) {
    for (int anim : {ANIM_HELP, ANIM_HELP2, ANIM_HELP_FLARE, ANIM_STAY, ANIM_WALK}) {
        // Everyone gets the same number of updates, so the frames can differ only through the
        // phase each one started at. A set of size 1 means that all eight are in step.
        std::set<float> phases;
        for (int i = 0; i < 8; ++i) {
            ZAV_Actor& actor = Person(i);
            ActorSetAnimation(&actor, anim);
            Settle(actor);
            phases.insert(actor.m_model.GetCurrentFrame());
            actor.m_model.Unload();
        }
        const bool help = anim == ANIM_HELP || anim == ANIM_HELP2 || anim == ANIM_HELP_FLARE;
        if (help)
            EXPECT_GT(phases.size(), 1u) << "animation " << anim;
        else
            EXPECT_EQ(phases.size(), 1u) << "animation " << anim;
    }
}

TEST_F(ActorTest, AnimatedWithin125UnitsReleasedWhenTrashedBeyond250) {
    struct Row {
        float distance;
        bool trash;
        bool animates;
        bool stays;
    };
    // Each limit is tried from both sides: 124 animates and 126 does not, a trashed person stays
    // at 249 and is released at 251. The row at 400 shows that distance alone releases nobody, and
    // the row at 10 that the trash flag alone doesn't either.
    const Row rows[] = {
        {124, false, true, true},  {126, false, false, true}, {249, true, false, true},
        {251, true, false, false}, {400, false, false, true}, {10, true, true, true},
    };
    for (const Row& row : rows) {
        ZAV_Actor& actor = Person(0, 0, row.distance);
        actor.m_trash = row.trash;
        ActorSetAnimation(&actor, ANIM_WALK);
        // Read after the animation is set, so the comparison below sees only what the single
        // ActorUpdate did.
        const float before = actor.m_model.GetCurrentFrame();
        ActorUpdate(&actor);
        EXPECT_EQ(actor.m_model.GetCurrentFrame() != before, row.animates) << row.distance;
        EXPECT_EQ(actor.m_used, row.stays) << row.distance;
        EXPECT_EQ(actor.m_show, row.stays) << row.distance;
        actor.m_model.Unload();
    }
}

TEST_F(ActorTest, ATrashedPersonStaysGoneWhenTheCameraComesBack) {
    ZAV_Actor& actor = Person(0, 0, 10);
    actor.m_trash = true;
    // The person is at z 10, so the camera is 290 away, beyond the release limit of 250.
    cam.z = 300;
    ActorUpdate(&actor);
    ASSERT_FALSE(actor.m_used);
    cam.z = 0;
    // The camera is now 10 away, well inside the animation range, yet the update must not bring
    // back a released person.
    ActorUpdate(&actor);
    EXPECT_FALSE(actor.m_used);
    EXPECT_FALSE(actor.m_show);
}

// A look-at person faces its target: the hull while the part is flown,
// else the pilot on foot; with neither it keeps its heading.
class LookAtTest : public ActorTest {
protected:
    void SetUp() override {
        ActorTest::SetUp();
        g_mission = game_missions_t{};
        g_mission.m_part_max = 1;
        // The global mission points into this fixture, so TearDown has to clear the pointer before
        // the fixture is destroyed.
        g_mission.m_part = &part_;
        ResetMissionPart(&part_);
        g_mission_in_progress = true;
    }
    void TearDown() override {
        // The bodies are owned by unique_ptrs local to the test body and are already gone here, so
        // the globals must drop their pointers to them.
        g_physic_player = nullptr;
        g_helicopter.m_physic = nullptr;
        g_mission_in_progress = false;
        g_mission.m_part = nullptr;
        g_mission.m_part_max = 0;
        ActorTest::TearDown();
    }
    std::unique_ptr<ZAV_PhysicRigid> Body(float x, float z) {
        return std::make_unique<ZAV_PhysicRigid>(&world_.world, new btSphereShape(0.5f), 0.0f,
                                                 koravel_test::At(x, 0, z));
    }

    // A member of the fixture, so it outlives the bodies that the tests create as locals.
    koravel_test::PhysicWorld world_;
    game_missions_part_t part_{};
};

TEST_F(LookAtTest, TheHeadingPointsAtTheTarget) {
    struct Row {
        bool flown;  // the part's m_actor flag: the hull is the target
        float hull_x, hull_z, pilot_x, pilot_z;
    };
    // Hull and pilot stand in different directions in each row, so turning to the wrong one fails
    // the check.
    const Row rows[] = {
        {true, 0, 20, -50, 0}, {true, 20, 0, 0, -50}, {true, -15, -15, 5, 5},
        {false, 50, 50, 0, 30}, {false, 50, 50, -30, 0}, {false, 0, 0, 12, -5},
    };
    for (const Row& row : rows) {
        auto hull = Body(row.hull_x, row.hull_z);
        auto pilot = Body(row.pilot_x, row.pilot_z);
        g_helicopter.m_physic = hull.get();
        g_physic_player = pilot.get();
        part_.m_actor = row.flown;
        ZAV_Actor& actor = Person(0);
        actor.m_look_at = 1;
        ActorUpdate(&actor);
        const float dx = row.flown ? row.hull_x : row.pilot_x, dz = row.flown ? row.hull_z : row.pilot_z;
        const float length = std::hypot(dx, dz);
        // The factor is pi / 180: m_rot.m_x is in degrees.
        const float heading = actor.m_rot.m_x * 0.017453292f;
        // Sine and cosine are compared instead of the angle, so 270 and -90 count as the same
        // heading. The person stands at the origin: a hull at (20, 0) gives sine 1 and cosine 0, a
        // heading of 90, while 0 looks along +z.
        EXPECT_NEAR(std::sin(heading), dx / length, 1e-3f) << row.flown << " " << dx << " " << dz;
        EXPECT_NEAR(std::cos(heading), dz / length, 1e-3f) << row.flown << " " << dx << " " << dz;
        actor.m_model.Unload();
    }
}

TEST_F(LookAtTest, WithoutATargetOrBeyond125TheHeadingStays) {
    auto hull = Body(0, 20);
    ZAV_Actor& actor = Person(0);
    actor.m_look_at = 1;
    // The hull straight ahead on +z would give heading 0, so 33 survives only if nothing turns the
    // person.
    actor.m_rot.m_x = 33;
    part_.m_actor = false;  // the pilot is the target, and sits aboard
    // The hull has a body, but must not stand in for the absent pilot.
    g_helicopter.m_physic = hull.get();
    ActorUpdate(&actor);
    EXPECT_EQ(actor.m_rot.m_x, 33);

    part_.m_actor = true;
    // The hull at z 20 is now a valid target and would turn the person to 180. Only the camera,
    // 130 away at z 260, prevents it.
    actor.m_pos = dVector(0, 0, 130, 0);
    cam.z = 260;
    ActorUpdate(&actor);
    EXPECT_EQ(actor.m_rot.m_x, 33);

    // The camera now stands at the person and the hull is still the target, so only the cleared
    // flag keeps the heading.
    actor.m_look_at = 0;
    cam.z = 130;
    ActorUpdate(&actor);
    EXPECT_EQ(actor.m_rot.m_x, 33);
}

TEST_F(ActorTest, TheSkeletonCheckLogsEachOddSource) {
    koravel_test::ScopedUserFolder folder;
    // Only source 0 of the actor sources is loaded at this point, so slots without a model must
    // not be counted as odd.
    EXPECT_EQ(ActorCheckSkeletons(), 0);

    // This call also writes odd.ms3d, which the two loads below read, so it has to come first.
    ASSERT_TRUE(koravel_test::LoadMs3d(g_actor_source[3].m_model, OddSkeleton(), dir_.file("odd.ms3d")));
    g_actor_animation_source[29].m_model.Unload();
    ASSERT_TRUE(g_actor_animation_source[29].m_model.Load(dir_.file("odd.ms3d").c_str()));
    // Vehicles have a skeleton of their own.
    ASSERT_TRUE(g_actor_source[ACTOR_PEOPLE_MAX].m_model.Load(dir_.file("odd.ms3d").c_str()));
    // Three odd models are loaded but two are counted: person source 3 and animation 29. The slot
    // at ACTOR_PEOPLE_MAX is outside the check.
    EXPECT_EQ(ActorCheckSkeletons(), 2);
    int lines = 0;
    for (const std::string& line : koravel_test::LogLines(folder))
        if (line.find("skeleton") != std::string::npos) {
            ++lines;
            EXPECT_NE(line.find("3 joints"), std::string::npos) << line;
        }
    EXPECT_EQ(lines, 2);
}

}  // namespace

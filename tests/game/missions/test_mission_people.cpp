// The mission people's behaviour on a small helicopter in a soft-rigid world:
// a box hull with a rope joint over a ground box, one person of the current
// part on the arm fixture. The signal flare's cycle, the hoist guidance (one
// table of situations against the hint, the fade and the rope length), the
// winch, and crouching under the rotor.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "core/zav.h"
#include "flight/actor.h"
#include "flight/flight.h"
#include "flight/player.h"
#include "flight/rope.h"
#include "flight/wind.h"
#include "flight_fixtures.h"
#include "math/dVector.h"
#include "missions/missions.h"
#include "model/zav_ms3d_model.h"
#include "ms3d_arm.h"
#include "ms3d_load.h"
#include "physics/zav_physic.h"
#include "shell/camera.h"
#include "shell/clock.h"
#include "shell/fade.h"
#include "shell/log.h"
#include "shell/models.h"
#include "shell/texts.h"
#include "shell/time_scale.h"
#include "test_support.h"

namespace {

using koravel_test::Ms3dFixture;

constexpr float kRopeJointY = -0.5f;  // the rope joint under the hull's origin

// The hull box with its rope joint, a root joint as the data must have it.
Ms3dFixture HullWithRopeJoint() {
    Ms3dFixture f = koravel_test::BoxModel({-1, -0.5f, -2}, {1, 1, 2});
    Ms3dFixture::Joint rope;
    rope.name = "rope";
    rope.position[1] = kRopeJointY;
    f.joints.push_back(rope);
    f.commentsSubVersion = 1;
    f.jointComments.push_back({0, "#rope"});
    return f;
}

std::vector<std::string> g_hints;
void CaptureHint(const char* text) { g_hints.push_back(text); }

// The helicopter at (0, height, 0) over a ground whose top is at y 0, a flown
// part with one target zone round the origin and one person of it, standing
// at the origin, in g_actor slot 0.
class PeopleScene {
public:
    explicit PeopleScene(float height) : heli_(dir_.path()) {
        m_model[0].Unload();  // the plain box the helicopter fixture loaded
        EXPECT_TRUE(koravel_test::LoadMs3d(m_model[0], HullWithRopeJoint(), dir_.file("hull.ms3d")));
        heli_.Create(height);
        heli_.AddGround(ZAV_PHYSIC_SHAPE_BOX, 0, 200);
        g_helicopter.m_joint_line_index = 0;
        LoadPeople();

        ResetMissionPart(&part_);
        part_.m_actor = true;
        part_.m_target_actor_action = 1;
        part_.m_target_max = 1;
        part_.m_actor_hero_index = 0;
        game_missions_part_target_t& target = part_.m_target[0];
        const float zone[4] = {0, -1, 0, 10};
        std::copy(zone, zone + 4, target.m_point);
        target.m_actor_max = 1;
        target.m_actor = &record_;
        record_.m_index = 0;
        record_.m_type = 0;
        g_mission = game_missions_t{};
        g_mission.m_part = &part_;
        g_mission.m_part_max = 1;
        g_mission.m_multi_target_index = -1;
        g_mission_in_progress = true;

        g_rope_type = 3;
        g_rope_zone_size = 2;
        SetRopeLen(10);
        g_player_active = false;
        g_helicopter.m_rescue_rope_len = 0;
        g_game_fade_action = 0;
        g_timer = 0;
        g_rt = 1;
        cam.x = cam.y = cam.z = 0;
        wind = winder{0, 0};
        for (int row = 11; row <= 21; ++row)
            snprintf(text[row].ingame, sizeof text[row].ingame, "row %d", row);
        g_hints.clear();
        g_hoist_message = CaptureHint;
        ZAV_Srand(3);

        ZAV_Actor& person = Person();
        EXPECT_TRUE(ActorClone(&person, &g_actor_source[0]));
        person.m_used = person.m_show = true;
        person.m_pos = dVector(0, 0, 0, 0);
        person.m_default_anim_index = ANIM_HELP;
        ActorSetAnimation(&person, ANIM_HELP);
    }
    ~PeopleScene() {
        RopeDelete();
        g_hoist_message = AddTextToConsole;
        g_mission_in_progress = false;
        g_mission.m_part = nullptr;
        g_mission.m_part_max = 0;
        g_heli_add_rot_accelerate = 0;
        for (ZAV_Actor& actor : g_actor) {  // a fresh record: its model is not copyable
            actor.~ZAV_Actor();
            new (&actor) ZAV_Actor();
        }
        g_actor_source[0].m_model.Unload();
        for (ZAV_ActorAnimationSource& source : g_actor_animation_source)
            source.m_model.Unload();
    }
    PeopleScene(const PeopleScene&) = delete;
    PeopleScene& operator=(const PeopleScene&) = delete;

    static ZAV_Actor& Person() { return g_actor[0]; }
    btRigidBody* hull() { return heli_.hull(); }
    koravel_test::SmallHelicopter& heli() { return heli_; }
    game_missions_part_t& part() { return part_; }
    game_missions_part_target_actor_t& record() { return record_; }
    // Fade 5 as the game runs it: the rescuer on the hoist line, length 0.
    void LowerTheRescuer() {
        GameFadeRunAction(GFA_HELI_ROPE_RESCUE_IN, 1.0f / 60);
        ASSERT_NE(g_joint_rope_alt, nullptr);
        g_game_fade_action = 0;
    }

private:
    void LoadPeople() {
        const std::string arm = dir_.file("arm.ms3d");
        ASSERT_TRUE(koravel_test::WriteMs3d(koravel_test::SkinnedArmMs3d(), arm));
        ASSERT_TRUE(g_actor_source[0].m_model.Load(arm.c_str()));
        for (ZAV_ActorAnimationSource& source : g_actor_animation_source)
            ASSERT_TRUE(source.m_model.Load(arm.c_str()));
    }

    koravel_test::TempDir dir_;
    koravel_test::SmallHelicopter heli_;
    game_missions_part_t part_{};
    game_missions_part_target_actor_t record_;
};

// ---- the signal flare -------------------------------------------------------

class FlareTest : public ::testing::Test {
protected:
    // A flare person at x units from under the helicopter, its pause over.
    ZAV_Actor& FlarePerson(float x) {
        ZAV_Actor& person = PeopleScene::Person();
        person.m_pos = dVector(x, 0, 0, 0);
        person.m_flare_help = true;
        person.m_flare_time = 0;
        person.m_flare_time_delay = 1000;
        g_timer = 1001;
        return person;
    }
    PeopleScene scene_{50};
};

TEST_F(FlareTest, FiredOnlyBeyond100Units) {
    ZAV_Actor& person = FlarePerson(99);
    for (int frame = 0; frame < 10; ++frame)
        MissionActorUpdate();
    EXPECT_FALSE(person.m_flare_used) << "too near";

    person.m_pos.m_x = 101;
    g_timer = 1000;  // the pause is not over yet
    MissionActorUpdate();
    EXPECT_FALSE(person.m_flare_used);
    g_timer = 1001;
    MissionActorUpdate();
    EXPECT_TRUE(person.m_flare_used);
    EXPECT_GT(person.m_flare_pos.m_y, 0);
}

TEST_F(FlareTest, RisesFallsLandsAndTheNextWaitsItsPause) {
    ZAV_Actor& person = FlarePerson(101);
    MissionActorUpdate();
    ASSERT_TRUE(person.m_flare_used);
    float top = 0, last_y = person.m_flare_pos.m_y;
    int frames = 0;
    while (person.m_flare_used && frames < 5000) {
        g_timer += 16;
        MissionActorUpdate();
        top = std::max(top, person.m_flare_pos.m_y);
        last_y = person.m_flare_pos.m_y;
        ++frames;
    }
    ASSERT_FALSE(person.m_flare_used);
    // Speed 1 less 0.0015 a frame: the top near 333 units, down after ~1333 frames.
    EXPECT_NEAR(top, 333, 2);
    EXPECT_NEAR(frames, 1333, 3);
    EXPECT_LT(last_y, 0);
    EXPECT_EQ(person.m_flare_time, g_timer);
    EXPECT_GE(person.m_flare_time_delay, 2500u);
    EXPECT_LE(person.m_flare_time_delay, 7500u);

    g_timer = person.m_flare_time + person.m_flare_time_delay;
    MissionActorUpdate();
    EXPECT_FALSE(person.m_flare_used);
    g_timer += 1;
    MissionActorUpdate();
    EXPECT_TRUE(person.m_flare_used);
}

TEST_F(FlareTest, DriftsAgainstTheWind) {
    struct Row {
        float direction, strength, dx, dz;  // drift over 100 frames
    };
    const Row rows[] = {{0, 0, 0, 0}, {90, 2, -10, 0}, {0, 1, 0, -5}, {180, 1, 0, 5}};
    for (const Row& row : rows) {
        ZAV_Actor& person = FlarePerson(101);
        person.m_flare_used = false;
        wind = winder{row.direction, row.strength};
        MissionActorUpdate();  // fires and flies one frame
        for (int frame = 1; frame < 100; ++frame)
            MissionActorUpdate();
        EXPECT_NEAR(person.m_flare_pos.m_x - 101, row.dx, 1e-2f) << row.direction << " " << row.strength;
        EXPECT_NEAR(person.m_flare_pos.m_z, row.dz, 1e-2f) << row.direction << " " << row.strength;
    }
}

TEST(PeopleWithoutAReferenceTest, NothingHappensWithThePilotAboardAnUnflownPart) {
    PeopleScene scene(50);
    ZAV_Actor& person = PeopleScene::Person();
    person.m_pos.m_x = 200;
    person.m_flare_help = true;
    g_timer = 100000;
    scene.part().m_actor = false;  // the pilot is the reference, and has no body
    MissionActorUpdate();
    EXPECT_FALSE(person.m_flare_used);
    scene.part().m_actor = true;
    MissionActorUpdate();
    EXPECT_TRUE(person.m_flare_used);
}

TEST(PeopleWithoutAReferenceTest, RecordsWithoutAPersonAreSkipped) {
    PeopleScene scene(50);
    ZAV_Actor& person = PeopleScene::Person();
    person.m_pos.m_x = 200;
    person.m_flare_help = true;
    person.m_rescue_type = 1;
    g_timer = 100000;
    for (int index : {-1, ACTOR_MAX, 1}) {  // never assigned, past the slots, an empty slot
        scene.record().m_index = index;
        MissionActorUpdate();
        EXPECT_FALSE(person.m_flare_used) << index;
        EXPECT_EQ(g_helicopter.m_mission_target_index, -1) << index;
    }
}

// ---- the hoist guidance -----------------------------------------------------

// The hull 20 units up puts the rope joint 17.5 above the person's head (the
// 30-unit limit is crossed at 40); a rope of 10 reaches down to 9.5, clear of
// the ground unless a block 12 high stands below (or the hull flies at 8).
struct HoistRow {
    const char* name;
    float height;
    float speed;
    bool block_below;
    bool rescuer_down;
    bool victim_hooked;
    float start_length;
    int hint_row;      // 0: no hint
    int fade;          // the action requested, 0 none
    float length;      // m_rescue_rope_len afterwards
    int person_anim;   // the person's animation afterwards
};

const HoistRow kHoistRows[] = {
    // Before the rescuer goes down: fade 5 when all is clear.
    {"clear", 20, 0, false, false, false, 0, 11, GFA_HELI_ROPE_RESCUE_IN, 0, ANIM_HELP},
    {"too high", 40, 0, false, false, false, 0, 17, 0, 0, ANIM_HELP},
    {"too fast", 20, 20, false, false, false, 0, 18, 0, 0, ANIM_HELP},
    {"winch below the rope's length", 8, 0, false, false, false, 0, 16, 0, 0, ANIM_HELP},
    {"something below", 20, 0, true, false, false, 0, 16, 0, 0, ANIM_HELP},
    // The rescuer on the line: lowered while clear, to exactly L - 2.
    {"lowering", 20, 0, false, true, false, 0, 11, 0, 0.05f, ANIM_HELP},
    // Sent to the hook, the person finds itself under it and stands.
    {"fully down", 20, 0, false, true, false, 7.99f, 11, 0, 8, ANIM_STAY},
    {"rescuer down, too high", 40, 0, false, true, false, 5, 20, 0, 4.9f, ANIM_HELP},
    {"rescuer down, too fast", 20, 20, false, true, false, 5, 21, 0, 4.9f, ANIM_HELP},
    {"rescuer down, something below", 20, 0, true, true, false, 5, 19, 0, 4.9f, ANIM_HELP},
    {"rescuer wound up", 40, 0, false, true, false, 0.05f, 20, GFA_HELI_ROPE_RESCUE_OUT, 0, ANIM_HELP},
    {"victim hooked", 20, 0, false, true, true, 3, 11, 0, 3, ANIM_HELP},
};

TEST(HoistGuidanceTest, HintFadeAndRopeLengthBySituation) {
    for (const HoistRow& row : kHoistRows) {
        SCOPED_TRACE(row.name);
        PeopleScene scene(row.height);
        PeopleScene::Person().m_rescue_type = 1;
        if (row.block_below)
            scene.heli().AddGround(ZAV_PHYSIC_SHAPE_BOX, 12, 3);
        if (row.rescuer_down)
            scene.LowerTheRescuer();
        g_helicopter.m_actor_victim.m_used = row.victim_hooked;
        g_helicopter.m_rescue_rope_len = row.start_length;
        scene.hull()->setLinearVelocity(btVector3(row.speed, 0, 0));
        MissionActorUpdate();
        if (row.hint_row) {
            ASSERT_EQ(g_hints.size(), 1u);
            EXPECT_EQ(g_hints[0], "row " + std::to_string(row.hint_row));
        } else {
            EXPECT_TRUE(g_hints.empty());
        }
        EXPECT_EQ(g_game_fade_action, row.fade);
        EXPECT_NEAR(g_helicopter.m_rescue_rope_len, row.length, 1e-5f);
        EXPECT_EQ(PeopleScene::Person().m_anim_index, row.person_anim);
        EXPECT_EQ(g_helicopter.m_mission_target_index, 0);
        EXPECT_EQ(g_helicopter.m_actor_victim_index, 0);
        g_helicopter.m_actor_victim.m_used = false;
    }
}

TEST(HoistGuidanceTest, AFullyLoweredRescuerBringsThePersonToTheHook) {
    PeopleScene scene(20);
    SetRopeLen(13);  // the hook hangs about 1 unit above the ground
    scene.LowerTheRescuer();
    ZAV_Actor& person = PeopleScene::Person();
    person.m_rescue_type = 1;
    person.m_pos.m_x = 6;
    int frames = 0;
    while (!g_helicopter.m_actor_victim_zone && frames < 2000) {
        MissionActorUpdate();
        const dVector hook = ZAV_PhysicBodyGetMatrix(g_physic_rope_alt->m_body).TransformVector(g_joint_position_b);
        person.m_rot.m_x = std::atan2(hook.m_x - person.m_pos.m_x, hook.m_z - person.m_pos.m_z) / 0.017453292f;
        ++frames;
    }
    EXPECT_EQ(g_helicopter.m_rescue_rope_len, g_rope_len - 2) << "fully down is exact";
    EXPECT_LT(person.m_pos.m_x, 4.5f) << "walked into the rope's reach";
    EXPECT_GT(person.m_pos.m_x, 3);
    EXPECT_TRUE(g_helicopter.m_actor_victim_zone);
    EXPECT_TRUE(person.m_req);
}

TEST(HoistGuidanceTest, LeavingTheZoneSaysSoAndWindsTheRescuerInThenFade6) {
    PeopleScene scene(20);
    scene.LowerTheRescuer();
    PeopleScene::Person().m_rescue_type = 1;
    scene.part().m_target[0].m_point[0] = 50;  // the zone lies 50 units off
    g_helicopter.m_rescue_rope_len = 0.12f;
    ActorSetAnimation(&PeopleScene::Person(), ANIM_WALK);
    MissionActorUpdate();
    EXPECT_NEAR(g_helicopter.m_rescue_rope_len, 0.07f, 1e-5f);
    EXPECT_EQ(PeopleScene::Person().m_anim_index, ANIM_HELP) << "back to its default";
    ASSERT_EQ(g_hints.size(), 1u) << "the pilot is told to hold over the person";
    EXPECT_EQ(g_hints[0], "row 11");
    MissionActorUpdate();
    EXPECT_EQ(g_game_fade_action, 0);
    MissionActorUpdate();
    EXPECT_EQ(g_helicopter.m_rescue_rope_len, 0);
    EXPECT_EQ(g_game_fade_action, GFA_HELI_ROPE_RESCUE_OUT);
}

TEST(HoistGuidanceTest, TheHookedVictimIsWoundInAt0Point01ThenFade6) {
    PeopleScene scene(20);
    scene.LowerTheRescuer();
    ASSERT_TRUE(ActorClone(&g_helicopter.m_actor_victim, &g_actor_source[0]));
    g_helicopter.m_actor_victim.m_used = true;
    g_helicopter.m_rescue_rope_len = 0.015f;
    scene.part().m_target_actor_action = 0;  // the part's people are done
    ActorUpdate();
    EXPECT_NEAR(g_helicopter.m_rescue_rope_len, 0.005f, 1e-6f);
    EXPECT_EQ(g_game_fade_action, 0);
    ActorUpdate();
    EXPECT_EQ(g_helicopter.m_rescue_rope_len, 0);
    EXPECT_EQ(g_game_fade_action, GFA_HELI_ROPE_RESCUE_OUT);
    g_game_fade_action = 0;
    ActorUpdate();
    EXPECT_EQ(g_game_fade_action, GFA_HELI_ROPE_RESCUE_OUT) << "asked again until the fade takes over";
}

// The whole hoist with the fades run at once: fade 5 lowers the rescuer, the
// person walks into the rope's reach, completing the part hangs it on the
// line, the winch brings both up and fade 6 takes them aboard.
TEST(HoistGuidanceTest, AHoistRunsFromFade5ThroughTheHookedVictimToFade6) {
    PeopleScene scene(20);
    SetRopeLen(13);
    game_missions_part_t parts[2] = {scene.part(), {}};  // the hoist, then a part with nothing to do
    ResetMissionPart(&parts[1]);
    g_mission.m_part = parts;
    g_mission.m_part_max = 2;
    ZAV_Actor& person = PeopleScene::Person();
    person.m_rescue_type = 1;
    person.m_pos.m_x = 6;
    person.m_look_at = 0;

    MissionActorUpdate();
    ASSERT_EQ(g_game_fade_action, GFA_HELI_ROPE_RESCUE_IN);
    GameFadeRunAction(g_game_fade_action, 1.0f / 60);
    g_game_fade_action = 0;
    ASSERT_TRUE(g_helicopter.m_actor_hero.m_used);

    for (int frame = 0; frame < 2000 && !g_helicopter.m_actor_victim_zone; ++frame) {
        person.m_rot.m_x = std::atan2(-person.m_pos.m_x, -person.m_pos.m_z) / 0.017453292f;
        ActorUpdate();
    }
    ASSERT_TRUE(g_helicopter.m_actor_victim_zone);

    GameFadeRunAction(GFA_MISSION_PART_COMPLETTE, 1.0f / 60);
    ASSERT_TRUE(g_helicopter.m_actor_victim.m_used) << "the victim hangs on the line";
    int frames = 0;
    for (; frames < 2000 && g_game_fade_action != GFA_HELI_ROPE_RESCUE_OUT; ++frames)
        ActorUpdate();
    EXPECT_NEAR(frames, 1100, 2) << "11 units at 0.01 a frame";
    GameFadeRunAction(GFA_HELI_ROPE_RESCUE_OUT, 1.0f / 60);
    EXPECT_EQ(g_joint_rope_alt, nullptr);
    EXPECT_FALSE(g_helicopter.m_actor_victim.m_used);
    EXPECT_FALSE(g_helicopter.m_actor_hero.m_used);
    g_mission.m_part = nullptr;
    g_mission.m_part_max = 0;
}

// Two people to hoist in one part, the second one's zone far off: hovering
// over the first, the first is the one on the helicopter's record, whether
// the second still waits or is already aboard. The check counts a hoist only
// for the target on that record.
TEST(HoistGuidanceTest, ThePersonUnderTheWinchIsTheOneBeingHoisted) {
    for (const bool secondAboard : {false, true}) {
        SCOPED_TRACE(secondAboard ? "the second aboard" : "the second waiting");
        PeopleScene scene(20);
        PeopleScene::Person().m_rescue_type = 1;
        game_missions_part_target_actor_t second;
        second.m_index = 1;
        second.m_type = 0;
        game_missions_part_target_t& far = scene.part().m_target[1];
        const float zone[4] = {200, -1, 0, 10};
        std::copy(zone, zone + 4, far.m_point);
        far.m_actor_max = 1;
        far.m_actor = &second;
        far.m_done = secondAboard;
        scene.part().m_target_max = 2;
        ZAV_Actor& other = g_actor[1];
        ASSERT_TRUE(ActorClone(&other, &g_actor_source[0]));
        other.m_used = true;
        other.m_show = !secondAboard;
        other.m_rescue_type = 1;
        other.m_pos = dVector(200, 0, 0, 0);
        MissionActorUpdate();
        EXPECT_EQ(g_helicopter.m_mission_target_index, 0);
        EXPECT_EQ(g_game_fade_action, GFA_HELI_ROPE_RESCUE_IN);
        far.m_actor = nullptr;
    }
}

// ---- crouching under the rotor ------------------------------------------------

TEST(RotorZoneTest, StandingPeopleCrouchUnlessBusyOnTheGround) {
    struct Row {
        int playing;
        bool crouches;
    };
    const Row rows[] = {
        {ANIM_STAY, true},  {ANIM_HELP, true},  {ANIM_STAY2, true},         {ANIM_SWIM, false},
        {ANIM_CURE, false}, {ANIM_ROPE, false}, {ANIM_RESCUE2, false},      {ANIM_PHONE_CROUCH, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.playing);
        PeopleScene scene(3);
        g_mission_in_progress = false;
        g_heli_add_rot_accelerate = 1;  // the rotor spins
        ZAV_Actor& person = PeopleScene::Person();
        person.m_default_anim_index = row.playing;
        ActorSetAnimation(&person, row.playing);
        ActorUpdate();
        EXPECT_EQ(person.m_anim_index, row.crouches ? ANIM_STAY_HELI : row.playing);

        person.m_pos.m_x = 40;  // out of the rotor's reach: back to its default
        ActorUpdate();
        EXPECT_EQ(person.m_anim_index, row.playing);
    }
}

TEST(RotorZoneTest, AWalkingPersonDucksAndAStoppedRotorLeavesEveryoneUpright) {
    PeopleScene scene(3);
    g_mission_in_progress = false;
    g_heli_add_rot_accelerate = 1;
    ZAV_Actor& person = PeopleScene::Person();
    person.m_anim_walk_index = ANIM_WALK2;
    ActorSetAnimation(&person, ANIM_WALK);
    ActorUpdateMove(&person, ANIM_WALK);
    ActorUpdate();
    EXPECT_EQ(person.m_anim_index, ANIM_WALK_TO_HELI);
    g_heli_add_rot_accelerate = 0;
    ActorUpdate();
    EXPECT_EQ(person.m_anim_index, ANIM_WALK2);
}

}  // namespace

// The mission check as a state machine without a window: a part of each type
// against where the pilot, the hull and the load stand, the engine, the rope
// and the clocks; the fade request it makes, the completion step the fade
// runs, failure, the profile's reward and the passengers.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <BulletDynamics/ConstraintSolver/btGeneric6DofConstraint.h>
#include <BulletSoftBody/btSoftRigidDynamicsWorld.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "flight/actor.h"
#include "flight/fire.h"
#include "flight/flight.h"
#include "flight/physics.h"
#include "flight/player.h"
#include "flight/rope.h"
#include "flight/vehicles.h"
#include "in_folder.h"
#include "math/dVector.h"
#include "menus/menus.h"
#include "missions/hud_state.h"
#include "missions/missions.h"
#include "model/zav_ms3d_model.h"
#include "physic_fixtures.h"
#include "physics/zav_physic.h"
#include "shell/clock.h"
#include "shell/fade.h"
#include "shell/input.h"
#include "shell/profiles.h"
#include "shell/shell.h"
#include "shell/texts.h"
#include "shell/time_scale.h"
#include "soft_physic_fixtures.h"
#include "test_support.h"
#include "user_folder.h"
#include "world/buildings.h"
#include "world/particles.h"

namespace {

using koravel_test::At;
using koravel_test::ScopedUserFolder;
using koravel_test::SoftPhysicWorld;
using koravel_test::TempDir;

// The zones: target 0 at (100, 0, 100), target 1 at (200, 0, 200), radius 3;
// both name object 0, which the tests make building 0 (the load).
const dVector kZone0(100, 0, 100, 1);
const dVector kAway(500, 5, 500, 1);
constexpr float kRopeLen = 10;
constexpr unsigned int kStart = 10000;  // g_timer at the first check
constexpr int kWaterFlare = 7;          // the particle type of the bucket's water

// What the world holds at the check, as flags.
enum : unsigned {
    kEngine = 1 << 0,      // the engine runs
    kContact = 1 << 1,     // the helicopter stands on the ground
    kHooked = 1 << 2,      // a load hangs on the rope
    kVictimZone = 1 << 3,  // the person to hoist stands in the hoist zone
    kWaterFull = 1 << 4,   // the bucket is full
    kWaterFell = 1 << 5,   // water has fallen on the fire
    kBurning = 1 << 6,     // some cell still burns
    kOnce = 1 << 7,        // the part wants every target
    kFlown = 1 << 8,       // the part is flown: the hull is tested
    kNoRotor = 1 << 9,     // the rotor hinge is gone
    kWaterLives = 1 << 10, // water of a drop still lives
    kThenFire = 1 << 11,   // the part after the one under test puts out the fire
};

// Where the pilot on foot and the hull stand.
enum Tester { kOut, kIn, kPilotIn, kHullIn };
// Where the load (building 0) is.
enum LoadAt { kLoadAway, kLoadInZone, kLoadSunk };

// Three parts: 0 fills the bucket, 1 reaches a zone, 2 reaches a zone; the
// part `at` takes `type` and the row's settings, and the mission starts there.
std::string Script(int type, int at, int pointTime, unsigned flags, int targets, int missionTime = 0, int partTime = 0) {
    std::string s = "#part_max 3\n#object_max 1\n";
    if (missionTime)
        s += "#mission_time " + std::to_string(missionTime) + "\n";
    for (int p = 0; p < 3; ++p) {
        s += "#set_part " + std::to_string(p) + "\n";
        const int other = p == at + 1 && (flags & kThenFire) ? 6 : p == 0 ? 5 : 1;
        s += "#type " + std::to_string(p == at ? type : other) + "\n";
        s += "#target_max " + std::to_string(p == at ? targets : 1) + "\n";
        for (int t = 0; t < (p == at ? targets : 1); ++t) {
            s += "#set_target " + std::to_string(t) + "\n";
            s += "#target_point " + std::to_string(100 * (t + 1)) + " 0 " + std::to_string(100 * (t + 1)) + " 3\n";
            s += "#target_object_index 0\n";
        }
        if (p != at)
            continue;
        s += "#text \"part text\"\n";
        if (pointTime)
            s += "#point_time " + std::to_string(pointTime) + "\n";
        if (partTime)
            s += "#time " + std::to_string(partTime) + "\n";
        if (flags & kOnce)
            s += "#target_once 1\n";
        if (flags & kFlown)
            s += "#actor 1\n";
    }
    return s;
}

// A person slot as a fresh program has it (the model stays).
void ClearActor(ZAV_Actor& a) {
    a.m_used = a.m_dead = a.m_show = a.m_trash = a.m_req = a.m_stop_move = a.m_flare_help = a.m_zombie = false;
    a.m_move = 0;
    a.m_anim_index = -1;
    a.m_pos = a.m_rot = dVector(0, 0, 0, 0);
}

// The texts the check posted to this frame's dialog boxes.
std::vector<std::string> Posted() {
    std::vector<std::string> texts;
    for (const PostedDialog& dialog : PostedDialogLabels())
        texts.push_back(dialog.text);
    return texts;
}

// The bodies the check reads: the pilot on foot, the hull and building 0, as
// small static spheres in a soft-rigid world, with a rotor hinge and a hook
// joint to hand out.
class MissionCheckTest : public testing::Test {
protected:
    void SetUp() override {
        m_dynamicsWorld = &world_.world;
        pilot_ = Sphere();
        hull_ = Sphere();
        g_physic_building[0].m_physic = Sphere().release();
        btRigidBody* hullBody = hull_->m_body;
        rotor_ = std::make_unique<btHingeConstraint>(*hullBody, btVector3(0, 1, 0), btVector3(0, 1, 0));
        hook_ = std::make_unique<btGeneric6DofConstraint>(*hullBody, *pilot_->m_body, btTransform::getIdentity(),
                                                          btTransform::getIdentity(), true);
        heliModel_.m_originRadius = 8;  // a rotor strike reaches 2 from the hull's centre
        g_physic_player = pilot_.get();
        g_helicopter.m_physic = hull_.get();
        g_helicopter.m_model = &heliModel_;
        MAXBUILDINGS = 1;
        ClearPostedDialogLabels();
        g_rt = 1;
        stats = statistics{};
        level = 1;
        activeprofile = 0;
        first_load = false;
    }
    void TearDown() override {
        ZAV_MissionPartFree();
        delete g_physic_building[0].m_physic;
        g_physic_building[0].m_physic = nullptr;
        MAXBUILDINGS = 0;
        g_physic_player = nullptr;
        g_helicopter.m_physic = nullptr;
        g_helicopter.m_model = nullptr;
        g_helicopter.m_joint = nullptr;
        g_physic_target_rope_joint = nullptr;
        ClearPostedDialogLabels();
        for (ZAV_Actor& a : g_actor)
            ClearActor(a);
        g_actor_target.m_actor_max = 0;
        m_dynamicsWorld = nullptr;
        ResetFlares();
    }

    std::unique_ptr<ZAV_PhysicRigid> Sphere() {
        return std::make_unique<ZAV_PhysicRigid>(&world_.world, new btSphereShape(0.5f), 0.0f, At(0, -50, 0));
    }
    static void Put(ZAV_PhysicRigid* rigid, const dVector& p) {
        ZAV_PhysicBodySetMatrix(rigid->m_body, At(p.m_x, p.m_y, p.m_z));
    }

    // The mission of `script`, at part `at`, with every clock and flag of the
    // world at its start.
    void Start(const std::string& script, int at, unsigned flags) {
        ASSERT_TRUE(ZAV_MissionPrepareText(script.data(), static_cast<int>(script.size()), "check.txt"));
        g_mission.m_part_num = at;
        g_mission.m_text_update = true;
        g_mission.m_time_start = 0;
        g_mission.m_tmp_zone = false;
        g_mission.m_dialog_time = 100;
        g_mission_in_progress = czywmisji = true;
        g_mission_failed = false;
        g_mission_target_index = 0;
        g_game_fade_action = 0;
        g_game_fade_status = 0;
        player.enginestart = flags & kEngine;
        g_helicopter.m_contact = flags & kContact;
        g_helicopter.m_actor_victim_zone = flags & kVictimZone;
        g_helicopter.m_joint = flags & kNoRotor ? nullptr : rotor_.get();
        g_physic_target_rope_joint = flags & kHooked ? hook_.get() : nullptr;
        g_heli_water_full = flags & kWaterFull;
        g_update_fire = flags & kWaterFell;
        g_terrain_fire = flags & kBurning;
        ResetFlares();
        if (flags & kWaterLives)
            AddFlare(kWaterFlare, 100, 30, 100, 1, 200, 0, 90, 0.2f, 0.5f, 0.1f);
        g_helicopter.m_actor_victim.m_used = false;
        g_helicopter.m_actor_victim_index = -1;
        g_helicopter.m_mission_target_index = -1;
        g_rope_len = kRopeLen;
        g_timer = kStart;
    }

    // One check, and with `elapsed` a second one that much later.
    static void Check(unsigned int elapsed) {
        Mission(false);
        if (elapsed) {
            g_timer += elapsed;
            Mission(false);
        }
    }

    // The completion step of the requested fade, as the physics step runs it.
    static void RunFade() {
        if (g_game_fade_action)
            GameFadeRunAction(g_game_fade_action, 1.0f / 60);
    }

    SoftPhysicWorld world_;
    std::unique_ptr<ZAV_PhysicRigid> pilot_, hull_;
    std::unique_ptr<btHingeConstraint> rotor_;
    std::unique_ptr<btGeneric6DofConstraint> hook_;
    ZAV_Ms3d_model heliModel_;
    ScopedUserFolder folder_;
};

struct CheckRow {
    const char* what;
    int type;
    int at;         // the part under test
    int pointTime;  // s
    unsigned flags;
    int targets;
    Tester tester;
    LoadAt load;
    int victim;        // the hoisted person's slot at target 0, -1 none
    float rescueRope;  // how far the rescuer is down; the rope is 10
    unsigned elapsed;  // ms to a second check, 0 none
    // expected
    int fade;  // 0 none, 8, 10
    bool done;
    bool zone;
    int partAfter;  // the part once the requested fade ran
};

TEST_F(MissionCheckTest, EachPartTypeAgainstTheWorld) {
    const CheckRow rows[] = {
        // zone parts: reach a zone, hoist, land, bring a hooked load
        {"reach, in the zone", 1, 1, 0, 0, 1, kIn, kLoadAway, -1, 0, 0, 8, true, true, 2},
        {"reach, outside", 1, 1, 0, 0, 1, kOut, kLoadAway, -1, 0, 0, 0, false, false, 1},
        {"reach, stays 3 of 5 s", 1, 1, 5, 0, 1, kIn, kLoadAway, -1, 0, 3000, 0, false, true, 1},
        {"reach, stays 6 of 5 s", 1, 1, 5, 0, 1, kIn, kLoadAway, -1, 0, 6000, 8, true, true, 2},
        {"reach once of two", 1, 1, 0, kOnce, 2, kIn, kLoadAway, -1, 0, 0, 10, true, true, 1},
        {"reach, flown, pilot in", 1, 1, 0, kFlown, 1, kPilotIn, kLoadAway, -1, 0, 0, 0, false, false, 1},
        {"reach, flown, hull in", 1, 1, 0, kFlown, 1, kHullIn, kLoadAway, -1, 0, 0, 8, true, true, 2},
        {"hoist, nobody on the hoist", 0, 1, 0, 0, 1, kIn, kLoadAway, -1, 0, 0, 0, false, false, 1},
        {"hoist, person in the hoist zone", 0, 1, 0, kVictimZone, 1, kIn, kLoadAway, 3, 9, 0, 8, true, true, 2},
        {"hoist, person away", 0, 1, 0, 0, 1, kIn, kLoadAway, 3, 9, 0, 0, false, false, 1},
        {"hoist 5 s, rope still short", 0, 1, 5, kVictimZone, 1, kIn, kLoadAway, 3, 5, 6000, 0, false, false, 1},
        {"hoist 5 s, rope down", 0, 1, 5, kVictimZone, 1, kIn, kLoadAway, 3, 9, 6000, 8, true, true, 2},
        {"land, engine on", 2, 1, 0, kEngine | kContact, 1, kIn, kLoadAway, -1, 0, 0, 0, false, false, 1},
        {"land, engine off on the ground", 2, 1, 0, kContact, 1, kIn, kLoadAway, -1, 0, 0, 8, true, true, 2},
        {"land, engine off in the air", 2, 1, 0, 0, 1, kIn, kLoadAway, -1, 0, 0, 0, false, false, 1},
        {"land 5 s, engine on", 2, 1, 5, kEngine | kContact, 1, kIn, kLoadAway, -1, 0, 6000, 0, false, false, 1},
        {"land 5 s, engine off", 2, 1, 5, kContact, 1, kIn, kLoadAway, -1, 0, 6000, 8, true, true, 2},
        {"bring in, load hooked in the zone", 9, 1, 0, kHooked, 1, kOut, kLoadInZone, -1, 0, 0, 8, true, true, 2},
        {"bring in, load hooked away", 9, 1, 0, kHooked, 1, kIn, kLoadAway, -1, 0, 0, 0, false, false, 1},
        {"bring in, nothing hooked, pilot in", 9, 1, 0, 0, 1, kIn, kLoadAway, -1, 0, 0, 8, true, true, 2},
        // load parts
        {"hook, hooked", 3, 1, 0, kHooked, 1, kOut, kLoadAway, -1, 0, 0, 8, true, false, 2},
        {"hook, nothing hooked", 3, 1, 0, 0, 1, kIn, kLoadInZone, -1, 0, 0, 0, false, false, 1},
        {"deliver, still hooked", 4, 1, 0, kHooked, 1, kOut, kLoadInZone, -1, 0, 0, 0, false, false, 1},
        {"deliver, released", 4, 1, 0, 0, 1, kOut, kLoadInZone, -1, 0, 0, 8, true, true, 2},
        {"deliver 5 s, released 3 s", 4, 1, 5, 0, 1, kOut, kLoadInZone, -1, 0, 3000, 0, false, true, 1},
        {"deliver 5 s, released 6 s", 4, 1, 5, 0, 1, kOut, kLoadInZone, -1, 0, 6000, 8, true, true, 2},
        {"deliver, load elsewhere", 4, 1, 0, 0, 1, kOut, kLoadAway, -1, 0, 0, 0, false, false, 1},
        {"fill, bucket under water", 5, 1, 0, 0, 1, kOut, kLoadSunk, -1, 0, 0, 0, false, true, 2},
        {"fill, bucket in the air", 5, 1, 0, 0, 1, kOut, kLoadAway, -1, 0, 0, 0, false, false, 1},
        {"fill 5 s, under water 3 s", 5, 1, 5, 0, 1, kOut, kLoadSunk, -1, 0, 3000, 0, false, true, 1},
        {"fill, bucket already full", 5, 1, 0, kWaterFull, 1, kOut, kLoadAway, -1, 0, 0, 0, false, false, 2},
        {"fill as the last part ends it", 5, 2, 0, 0, 1, kOut, kLoadSunk, -1, 0, 0, 8, false, true, 3},
        {"extinguish, fire left", 6, 1, 0, kWaterFell | kBurning, 1, kOut, kLoadAway, -1, 0, 0, 0, false, false, 0},
        {"extinguish, fire out", 6, 1, 0, kWaterFell, 1, kOut, kLoadAway, -1, 0, 0, 8, false, false, 2},
        {"extinguish, fire left, water of the drop still about", 6, 1, 0, kWaterFell | kBurning | kWaterLives, 1, kOut,
         kLoadAway, -1, 0, 0, 0, false, false, 1},
        {"extinguish, fire out, water of the drop still about", 6, 1, 0, kWaterFell | kWaterLives, 1, kOut, kLoadAway,
         -1, 0, 0, 8, false, false, 2},
        {"extinguish, bucket still full", 6, 1, 0, kWaterFell | kWaterFull | kBurning, 1, kOut, kLoadAway, -1, 0, 0,
         0, false, false, 1},
        // A second trip for water after the first drop put the fire out: the
        // flames are gone, so neither the water nor the drop is waited for.
        {"extinguish, fire out, bucket still full", 6, 1, 0, kWaterFell | kWaterFull, 1, kOut, kLoadAway, -1, 0, 0,
         8, false, false, 2},
        {"fill for a fire that is out", 5, 0, 0, kWaterFell | kThenFire, 1, kOut, kLoadAway, -1, 0, 0, 0, false,
         false, 1},
        {"fill for a fire still burning", 5, 0, 0, kWaterFell | kBurning | kThenFire, 1, kOut, kLoadAway, -1, 0, 0, 0,
         false, false, 0},
        {"extinguish as the first part stays", 6, 0, 0, kWaterFell | kBurning, 1, kOut, kLoadAway, -1, 0, 0, 0, false,
         false, 0},
        {"sink, under water", 10, 1, 0, 0, 1, kOut, kLoadSunk, -1, 0, 0, 0, false, false, 2},
        {"sink, still hooked", 10, 1, 0, kHooked, 1, kOut, kLoadSunk, -1, 0, 0, 0, false, false, 1},
        {"sink as the last part ends it", 10, 2, 0, 0, 1, kOut, kLoadSunk, -1, 0, 0, 8, false, false, 3},
        // parts that never complete
        {"type 7", 7, 1, 0, kHooked | kContact, 1, kIn, kLoadSunk, -1, 0, 0, 0, false, false, 1},
        {"type 8", 8, 1, 0, kHooked | kContact, 1, kIn, kLoadSunk, -1, 0, 0, 0, false, false, 1},
    };
    for (const CheckRow& row : rows) {
        SCOPED_TRACE(row.what);
        Start(Script(row.type, row.at, row.pointTime, row.flags, row.targets), row.at, row.flags);
        Put(pilot_.get(), row.tester == kIn || row.tester == kPilotIn ? kZone0 : kAway);
        Put(hull_.get(), row.tester == kIn || row.tester == kHullIn ? kZone0 : kAway);
        const dVector loadAt[] = {kAway, kZone0, dVector(100, -2, 100, 1)};
        Put(g_physic_building[0].m_physic, loadAt[row.load]);
        if (row.victim >= 0) {
            g_helicopter.m_actor_victim_index = row.victim;
            g_helicopter.m_mission_target_index = 0;
            g_helicopter.m_rescue_rope_len = row.rescueRope;
        }

        Check(row.elapsed);
        EXPECT_EQ(g_game_fade_action, row.fade);
        EXPECT_EQ(g_mission.m_part[row.at].m_target[0].m_done, row.done);
        EXPECT_EQ(g_mission.m_tmp_zone, row.zone);
        EXPECT_FALSE(g_mission_failed);
        RunFade();
        EXPECT_EQ(g_mission.m_part_num, row.partAfter);
    }
}

TEST_F(MissionCheckTest, ChecksAtMostOnceASecond) {
    Start(Script(1, 1, 0, 0, 1), 1, 0);
    Put(pilot_.get(), kAway);
    Mission(false);
    Put(pilot_.get(), kZone0);
    const unsigned int waits[] = {500, 500, 1};  // at 1000 ms the gate is still shut
    for (unsigned int wait : waits) {
        g_timer += wait;
        Mission(false);
        if (wait != 1) {
            EXPECT_EQ(g_game_fade_action, 0) << "after " << g_timer - kStart << " ms";
        }
    }
    EXPECT_EQ(g_game_fade_action, GFA_MISSION_PART_COMPLETTE);
}

TEST_F(MissionCheckTest, OnceTargetsStepUntilTheLastCompletes) {
    Start(Script(1, 1, 0, kOnce, 3), 1, 0);
    const int expected[] = {GFA_MISSION_PART_STEP, GFA_MISSION_PART_STEP, GFA_MISSION_PART_COMPLETTE};
    for (int t = 0; t < 3; ++t) {
        Put(pilot_.get(), dVector(100.0f * (t + 1), 0, 100.0f * (t + 1), 1));
        g_game_fade_action = 0;
        g_timer += 1500;
        Mission(false);
        EXPECT_EQ(g_game_fade_action, expected[t]) << "target " << t;
        RunFade();
    }
    EXPECT_EQ(g_mission.m_part_num, 2);
}

// Each part lets the rope out to its own length: a search part without one
// (9) and then a hoist of 15; a restart goes back to the first part's. A line
// still out when the part changes keeps the length it was let out with.
TEST_F(MissionCheckTest, ThePartThatStartsGivesTheRopeItsLength) {
    struct Case {
        const char* name;
        bool lineOut;
        float length;
    };
    for (const Case c : {Case{"no line out", false, 15}, Case{"a line out", true, 9}}) {
        SCOPED_TRACE(c.name);
        std::string script = Script(1, 0, 0, 0, 1);
        script.insert(script.find("#set_part 2"), "#rope_len 15\n");
        Start(script, 0, 0);
        SetRopeLen(9);
        ZAV_PhysicRigid* line = c.lineOut ? Sphere().release() : nullptr;
        g_physic_rope_alt = line;
        Put(pilot_.get(), dVector(100, 0, 100, 1));
        g_timer += 1500;
        Mission(false);
        ASSERT_EQ(g_game_fade_action, GFA_MISSION_PART_COMPLETTE);
        RunFade();
        ASSERT_EQ(g_mission.m_part_num, 1);
        EXPECT_FLOAT_EQ(g_rope_len, c.length);
        EXPECT_FLOAT_EQ(g_joint_position_b.m_y, -c.length / 2);
        g_physic_rope_alt = nullptr;
        delete line;
        RestartMission();
        EXPECT_FLOAT_EQ(g_rope_len, 9) << "the restart's first part";
        ZAV_MissionPartFree();
    }
}

TEST_F(MissionCheckTest, LeavingTheZoneRestartsItsClock) {
    Start(Script(1, 1, 5, 0, 1), 1, 0);
    const struct {
        const dVector& at;
        unsigned int after;
        int fade;
    } steps[] = {{kZone0, 0, 0}, {kZone0, 3000, 0}, {kAway, 1500, 0}, {kZone0, 1500, 0}, {kZone0, 4000, 0},
                 {kZone0, 1500, GFA_MISSION_PART_COMPLETTE}};
    for (const auto& step : steps) {
        Put(pilot_.get(), step.at);
        g_timer += step.after;
        Mission(false);
        EXPECT_EQ(g_game_fade_action, step.fade) << "at " << g_timer - kStart << " ms";
    }
}

TEST_F(MissionCheckTest, LandingStartsThePeopleWalkingAndTheEngineStopsThem) {
    std::string script = Script(2, 1, 5, 0, 1);
    script += "#set_part 1\n#set_target 0\n#target_actor_max 1\n#target_actor_assign 0 4 0 12 100 0 100 0 0\n";
    Start(script, 1, kContact);
    g_actor[4].m_used = true;
    Put(pilot_.get(), kZone0);
    Mission(false);
    EXPECT_EQ(g_actor[4].m_move, 1) << "walking once the engine is off on the ground";
    EXPECT_TRUE(g_mission.m_tmp_zone);
    player.enginestart = true;
    g_timer += 1500;
    Mission(false);
    EXPECT_FALSE(g_mission.m_tmp_zone);
    EXPECT_EQ(g_game_fade_action, 0);
}

TEST_F(MissionCheckTest, AnExplosionTriggerGoesOffWhenTheTesterMeetsIt) {
    std::string script = Script(1, 1, 0, 0, 1);
    script += "#set_part 1\n#set_target 0\n#event_explosion 500 5 500 2\n";
    Start(script, 1, 0);
    const bool& armed = g_mission.m_part[1].m_target[0].m_explosion;
    Put(pilot_.get(), dVector(500, 5, 492.5f, 1));  // 7.5 away: the trigger (2) and the tester (5) miss
    Mission(false);
    EXPECT_TRUE(armed);
    Put(pilot_.get(), dVector(500, 5, 493.5f, 1));
    g_timer += 1500;
    Mission(false);
    EXPECT_FALSE(armed);
}

// ---- failure ------------------------------------------------------------------------------------

TEST_F(MissionCheckTest, TimeLimitsAndTheRotorFailTheMission) {
    const struct {
        const char* what;
        int missionTime, partTime;  // s
        unsigned flags;
        unsigned int elapsed;
        bool failed;
    } rows[] = {
        {"mission time 5 s, 4 s gone", 5, 0, 0, 4000, false},
        {"mission time 5 s, 6 s gone", 5, 0, 0, 6000, true},
        {"part time 5 s, 4 s gone", 0, 5, 0, 4000, false},
        {"part time 5 s, 6 s gone", 0, 5, 0, 6000, true},
        {"flown part, rotor lost", 0, 0, kFlown | kNoRotor, 0, true},
        {"part on foot, rotor lost", 0, 0, kNoRotor, 0, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        Start(Script(1, 1, 0, row.flags, 1, row.missionTime, row.partTime), 1, row.flags);
        Put(pilot_.get(), kAway);
        Put(hull_.get(), kAway);
        Check(row.elapsed);
        EXPECT_EQ(g_mission_failed, row.failed);
        EXPECT_EQ(czywmisji, !row.failed);
        if (row.failed) {
            EXPECT_FLOAT_EQ(g_mission.m_dialog_time, 100);
            // A failed mission checks nothing more.
            Put(pilot_.get(), kZone0);
            g_timer += 1500;
            Mission(false);
            EXPECT_EQ(g_game_fade_action, 0);
        }
    }
}

// The mission's limit counts from its first part, whatever comes after: the
// second part's text and a return to a part (the bucket sent back for more
// water) leave its clock running.
TEST_F(MissionCheckTest, TheMissionsClockRunsFromItsFirstPartWithoutStartingAgain) {
    for (const int partAfter : {1, 0}) {
        SCOPED_TRACE(partAfter == 1 ? "on to the second part" : "back to the first part");
        Start(Script(1, 0, 0, 0, 1, 10), 0, 0);
        Put(pilot_.get(), kAway);
        Put(hull_.get(), kAway);
        Check(6000);
        ASSERT_FALSE(g_mission_failed);
        g_mission.m_part_num = partAfter;
        g_mission.m_text_update = true;
        Check(4500);
        EXPECT_TRUE(g_mission_failed) << "10.5 s of a 10 s limit";
    }
}

// The opening shot shows the place: the mission's limit starts when play does.
TEST_F(MissionCheckTest, TheLimitWaitsThroughTheOpeningShot) {
    Start(Script(1, 0, 0, 0, 1, 10), 0, 0);
    Put(pilot_.get(), kAway);
    Put(hull_.get(), kAway);
    cinematicmode = true;
    Check(14000);
    const bool startedInShot = g_mission.m_clock_started;
    cinematicmode = false;
    EXPECT_FALSE(startedInShot) << "the clock ran under the opening shot";
    EXPECT_FALSE(g_mission_failed) << "a 10 s limit ran out under a 14 s shot";
    Check(9000);
    EXPECT_FALSE(g_mission_failed) << "9 s of play of a 10 s limit";
    Check(1500);
    EXPECT_TRUE(g_mission_failed) << "10.5 s of play";
}

TEST_F(MissionCheckTest, TheRotorStrikesThePeopleNearTheHull) {
    const struct {
        const char* what;
        float distance;  // from the hull along x
        bool shown, trash, dead, inProgress;
        bool struck;
    } rows[] = {
        {"under the hull", 0, true, false, false, true, true},
        {"just inside the reach", 2.5f, true, false, false, true, true},
        {"just outside", 2.7f, true, false, false, true, false},
        {"hidden", 0, false, false, false, true, false},
        {"trash", 0, true, true, false, true, false},
        {"already dead", 0, true, false, true, true, false},
        {"no mission runs", 0, true, false, false, false, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        Start(Script(1, 1, 0, 0, 1), 1, 0);
        g_mission_in_progress = row.inProgress;
        g_mission.m_actor_max = 3;
        Put(hull_.get(), dVector(50, 10, 50, 1));
        ZAV_Actor& a = g_actor[2];
        ClearActor(a);
        a.m_used = true;
        a.m_show = row.shown;
        a.m_trash = row.trash;
        a.m_dead = row.dead;
        a.m_pos = dVector(50 + row.distance, 9.7f, 50, 1);
        EXPECT_EQ(MissionIsActorHeliCollision(), row.struck);
        EXPECT_EQ(g_mission_failed, row.struck);
        EXPECT_EQ(a.m_dead, row.struck || row.dead);
    }
}

// ---- the dialog ---------------------------------------------------------------------------------

TEST_F(MissionCheckTest, TheDialogShowsTheTextOfTheMoment) {
    snprintf(text[28].menu, sizeof text[28].menu, "Failed.");
    snprintf(text[36].menu, sizeof text[36].menu, "Press");
    snprintf(text[35].menu, sizeof text[35].menu, "to retry,");
    snprintf(text[66].menu, sizeof text[66].menu, "or ");
    snprintf(text[67].menu, sizeof text[67].menu, "to leave.");
    const char* name = PlayerInputGetInputName(KEY_MISSION_RESET);
    const std::string key = name ? name : "";
    const struct {
        const char* what;
        bool inProgress, failed;
        const char* extra;  // script lines for part 1
        float dialogTime;
        std::vector<std::string> posted;
    } rows[] = {
        {"the end text after a mission, and how to go on", false, false, "", 50,
         {"The end|Press[ESCAPE] to leave."}},
        {"nothing once its time is up", false, false, "", 0, {}},
        {"the part's text", true, false, "", 50, {"part text"}},
        {"the part's failure text", true, true, "#text_fail \"Too late\"\n", 50, {"Too late"}},
        {"the standard failure text", true, true, "", 50,
         {"Failed. Press[" + key + "] to retry,or [ESCAPE] to leave."}},
    };
    const bool wasFlying = vehicle[0].exist;
    vehicle[0].exist = true;  // flying on: a failure's text counts down as any text does
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        Start(Script(1, 1, 0, 0, 1) + "#set_part 1\n" + row.extra, 1, 0);
        snprintf(g_mission_text, sizeof g_mission_text, "The end");
        g_mission_in_progress = row.inProgress;
        g_mission_failed = row.failed;
        g_mission.update = Mission;
        g_mission.m_dialog_time = row.dialogTime;
        Put(pilot_.get(), kAway);
        ClearPostedDialogLabels();
        UpdateMission();
        EXPECT_EQ(Posted(), row.posted);
        EXPECT_FLOAT_EQ(g_mission.m_dialog_time, row.dialogTime > 0 ? row.dialogTime - 0.2f : 0);
    }
    // Texts as long as a menu text holds come through whole, however long the line grows.
    const std::string longText(399, 'x');
    snprintf(text[28].menu, sizeof text[28].menu, "%s", longText.c_str());
    snprintf(text[67].menu, sizeof text[67].menu, "%s", longText.c_str());
    Start(Script(1, 1, 0, 0, 1) + "#set_part 1\n", 1, 0);
    g_mission_in_progress = g_mission_failed = true;
    g_mission.update = Mission;
    g_mission.m_dialog_time = 50;
    Put(pilot_.get(), kAway);
    ClearPostedDialogLabels();
    UpdateMission();
    EXPECT_EQ(Posted(), std::vector<std::string>{longText + " Press[" + key + "] to retry,or [ESCAPE] " + longText});
    vehicle[0].exist = wasFlying;
}

// The first part's text waits through the level's opening shot, then stays
// its reading time: 8.3 s of wall time for a text of 100 at 60, 10, 2 and 1
// frames a second alike, where the world's time would keep it 83 s at one
// frame a second.
TEST_F(MissionCheckTest, TheFirstTextWaitsForPlayThenStaysItsReadingTime) {
    const std::vector<std::string> partText{"part text"};
    for (int fps : {60, 10, 2, 1}) {
        SCOPED_TRACE(std::to_string(fps) + " frames a second");
        for (int i = 0; i < FPS_HISTORY; ++i)
            UpdateTimeScale(static_cast<float>(fps));
        Start(Script(1, 0, 0, 0, 1), 0, 0);
        g_mission_in_progress = true;  // as the level start leaves it
        g_mission_failed = false;
        g_mission.update = Mission;
        Put(pilot_.get(), kAway);
        cinematicmode = true;
        int shotFrames = 0, shownInShot = 0;
        // The shot's own countdown, as the frame runs it.
        for (float shot = 1500; shot >= 0; shot -= 1.8f * g_rt, ++shotFrames) {
            ClearPostedDialogLabels();
            UpdateMission();
            shownInShot += Posted() == partText ? 1 : 0;
        }
        cinematicmode = false;
        EXPECT_EQ(shownInShot, shotFrames);
        int frames = 0;
        for (; frames < 100000; ++frames) {
            ClearPostedDialogLabels();
            UpdateMission();
            if (Posted() != partText)
                break;
        }
        const float seconds = static_cast<float>(frames) / static_cast<float>(fps);
        EXPECT_GE(seconds, 7.9f) << frames << " frames";
        EXPECT_LE(seconds, 8.4f) << frames << " frames";
    }
    for (int i = 0; i < FPS_HISTORY; ++i)
        UpdateTimeScale(60);
    g_rt = 1;
}

// ---- success --------------------------------------------------------------------------------

TEST_F(MissionCheckTest, SuccessRewardsTheProfileAndOpensWhatComesNext) {
    TempDir data;
    mkdir(data.file("data").c_str(), 0755);
    mkdir(data.file("data/eng").c_str(), 0755);
    for (const char* map : {"map02", "map03", "map05"}) {
        mkdir(data.file(std::string("data/eng/") + map).c_str(), 0755);
        for (int m = 1; m <= 2; ++m)
            koravel_test::WriteBytes(data.file(std::string("data/eng/") + map + "/mission" + std::to_string(m) + ".txt"),
                                     "#part_max 1\n");
    }
    const struct {
        const char* what;
        int map, maxlevel, maxmission, mission;
        // expected
        int nextMaxlevel, nextLevel, nextMaxmission, nextMission;
        bool firstLoad;
    } rows[] = {
        {"a mission with one after it", 3, 3, 1, 1, 3, 3, 2, 2, false},
        {"an older mission raises maxmission too", 3, 3, 2, 1, 3, 3, 3, 2, false},
        {"the last of map 3 opens map 4", 3, 3, 2, 2, 4, 4, 1, 1, true},
        {"the last of map 5 opens nothing", 5, 5, 2, 2, 5, 5, 2, 2, false},
        {"the last of an older map opens nothing", 2, 3, 4, 2, 3, 2, 4, 2, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        Start(Script(1, 2, 0, 0, 1) + "#reputation 7\n", 2, 0);
        level = row.map;
        stats.maxlevel = row.maxlevel;
        stats.maxmission = row.maxmission;
        stats.missions_done = 4;
        stats.reputation = 10;
        g_mission.m_num = row.mission;
        first_load = false;
        koravel_test::InFolder(data.path(), [] { MissionPartComplette(); });
        EXPECT_EQ(stats.maxlevel, row.nextMaxlevel);
        EXPECT_EQ(level, row.nextLevel);
        EXPECT_EQ(stats.maxmission, row.nextMaxmission);
        EXPECT_EQ(g_mission.m_num, row.nextMission);
        EXPECT_EQ(first_load, row.firstLoad);
        EXPECT_EQ(stats.missions_done, 5);
        EXPECT_EQ(stats.reputation, 17);
        EXPECT_FALSE(g_mission_in_progress);
        EXPECT_FALSE(czywmisji);
        EXPECT_FLOAT_EQ(g_mission.m_dialog_time, 150);
        EXPECT_FALSE(koravel_test::ReadBytes(folder_.slotFile(0, "stats.txt")).empty());
    }
}

// ---- completion steps -----------------------------------------------------------------------

// Part 0 picks two people up at target 0 and part 1 lets them out at the
// hull, to walk to (130, -1, 100); part 2 takes part 0's targets over.
const char* const kPassengers =
    "#part_max 3\n#set_part 0\n#type 1\n#target_actor_action 1\n#target_max 1\n#set_target 0\n"
    "#target_point 100 0 100 3\n#target_actor_max 3\n"
    "#target_actor_assign 0 4 0 0 100 0 100 0 0\n#target_actor_assign 1 5 0 0 101 0 100 0 0\n"
    "#event_explosion 1 1 1 1\n"
    "#set_part 1\n#type 1\n#target_actor_action 2\n#actor_out_part_index 0\n#target_max 1\n#set_target 0\n"
    "#target_point 300 0 300 4\n#actor_target_point 130 -1 100 1\n"
    "#set_part 2\n#type 1\n#target_copy 0\n#target_max 1\n#set_target 0\n#event_explosion 7 7 7 2\n";

TEST_F(MissionCheckTest, PassengersBoardAndLeaveAtTheHull) {
    Start(kPassengers, 0, 0);
    g_actor[4].m_used = g_actor[5].m_used = g_actor[4].m_show = g_actor[5].m_show = true;
    Put(hull_.get(), dVector(120, 0, 100, 1));
    g_mission.m_multi_target_index = 0;
    MissionPartComplette();
    EXPECT_FALSE(g_actor[4].m_show);
    EXPECT_FALSE(g_actor[5].m_show);
    ASSERT_EQ(g_mission.m_part[0].m_actor_in_heli_num, 2) << "the unassigned third entry stays out";
    EXPECT_EQ(g_mission.m_part_num, 1);

    g_mission.m_multi_target_index = 0;
    MissionPartComplette();
    EXPECT_EQ(g_mission.m_part[0].m_actor_in_heli_num, 0);
    ASSERT_EQ(g_actor_target.m_actor_max, 2);
    EXPECT_FLOAT_EQ(g_actor_target.m_point[0], 130);
    for (int slot : {4, 5}) {
        const ZAV_Actor& a = g_actor[slot];
        EXPECT_TRUE(a.m_used && a.m_show && a.m_trash);
        // On the zone's edge (radius 4) around the hull.
        EXPECT_NEAR(std::hypot(a.m_pos.m_x - 120, a.m_pos.m_z - 100), 4, 1e-3) << slot;
    }

    // The next part took part 0's targets, with its own explosion.
    const game_missions_part_target_t& copied = g_mission.m_part[2].m_target[0];
    EXPECT_EQ(copied.m_actor, g_mission.m_part[0].m_target[0].m_actor);
    EXPECT_FALSE(copied.m_actor_owned);
    EXPECT_FLOAT_EQ(copied.m_explosion_point[0], 7);
    EXPECT_FLOAT_EQ(copied.m_point[0], 100);
}

TEST_F(MissionCheckTest, LeavingPassengersWalkToThePointAndVanish) {
    g_actor_target.m_point[0] = 10;
    g_actor_target.m_point[1] = 3;
    g_actor_target.m_point[2] = 0;
    g_actor_target.m_point[3] = 1;
    g_actor_target.m_actor_max = 2;
    g_actor_target.m_index[0] = 4;
    g_actor_target.m_index[1] = 5;
    for (int slot : {4, 5}) {
        ClearActor(g_actor[slot]);
        g_actor[slot].m_used = g_actor[slot].m_trash = true;
    }
    g_actor[5].m_zombie = true;
    g_game_fade = 0;
    MissionActorGoToTarget();
    EXPECT_NEAR(g_actor[4].m_pos.m_x, 0.05f, 1e-4);
    EXPECT_NEAR(g_actor[5].m_pos.m_x, 0.0375f, 1e-4) << "the injured walk slower";
    EXPECT_FLOAT_EQ(g_actor[4].m_pos.m_y, 3);
    EXPECT_EQ(g_actor[4].m_move, 1);
    for (int frame = 0; frame < 200; ++frame)
        MissionActorGoToTarget();
    EXPECT_FALSE(g_actor[4].m_used) << "arrived and gone";
    EXPECT_TRUE(g_actor[5].m_used) << "still on the way";
}

}  // namespace

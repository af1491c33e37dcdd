// The flight step's damage rules on velocities a test sets, the rotor danger
// sphere, and the crash step: the crash sequence, tree strikes and downwash.
#include <gtest/gtest.h>

#include <BulletDynamics/ConstraintSolver/btGeneric6DofConstraint.h>

#include <cmath>
#include <vector>

#include "core/zav.h"
#include "flight/airplane.h"
#include "flight/building_physics.h"
#include "flight/flight.h"
#include "flight/player.h"
#include "flight/rope.h"
#include "flight/vehicles.h"
#include "flight/wind.h"
#include "flight_fixtures.h"
#include "math/dMatrix.h"
#include "math/dVector.h"
#include "missions/missions.h"
#include "model/zav_ms3d_model.h"
#include "shell/clock.h"
#include "shell/models.h"
#include "shell/profiles.h"
#include "shell/shell.h"
#include "shell/time_scale.h"
#include "test_support.h"
#include "world/buildings.h"
#include "world/particles.h"
#include "world/terrain.h"
#include "world/vegetation.h"

namespace {

using koravel_test::SmallHelicopter;

// Everything the flight and crash steps read besides the helicopter, at rest.
void ResetFlightState() {
    g_timer = 100000;
    g_rt = 1;
    wind = winder{};
    player = gracz{};
    player.enginepower = 1;
    player.nosteer = 1;
    g_heli_add_rot_accelerate = 0;
    g_real_engine_power = 0;
    g_mission_failed = false;
    g_contact_force_mission_failed = 0;
    // The pointers are dropped, not deleted. A test may have aimed the rope joint at a constraint
    // on its own stack, which is gone by the time the next test starts.
    g_physic_player = nullptr;
    g_physic_rope_alt = nullptr;
    g_physic_target_rope_joint = nullptr;
    // Also ends a tree series that an earlier test left running, since tree_series and
    // series_start live in this global and outlast a fixture.
    g_crash_state = crash_state{};
    czywmisji = false;
    devmode = false;
    // The crash tests compare with plain 0 and 1, so the count has to start from zero.
    stats.crashes = 0;
    ResetFlares();
}

// Counts the pool entries that are in use (jest) and of the given kind (jaka); each match adds its
// bool as 1. It sees the whole pool, so a test that wants the output of one step empties the pool
// just before it.
int LiveFlares(int type) {
    int n = 0;
    for (const flary& f : flara)
        n += f.jest && f.jaka == type;
    return n;
}

class FlightDamage : public ::testing::Test {
protected:
    // The fixture's members are constructed before SetUp runs, so this reset comes after the
    // SmallHelicopter constructor and has the last word on the globals.
    void SetUp() override { ResetFlightState(); }
    // The hooked-load tests point g_mission.m_part at a local part. Clearing the mission keeps
    // that pointer from outliving the test body.
    void TearDown() override { g_mission = game_missions_t{}; }

    // Writes straight to the hull's body. The tests call HelicopterUpdate right after, with no
    // world step between, so the damage rules read these exact numbers.
    void SetVelocities(dVector v, dVector w) {
        ZAV_PhysicBodySetLinearVelocity(heli.hull(), v);
        ZAV_PhysicBodySetAngularVelocity(heli.hull(), w);
    }

    // Declared before heli, whose initializer needs the path. Members are destroyed in reverse, so
    // the folder also outlasts the helicopter.
    koravel_test::TempDir dir;
    SmallHelicopter heli{dir.path()};
};

// Which body Bullet lists first decides whether a hull contact counts (the
// rule of a one-rotor type counts it only with the hull first), and the order
// follows the shapes and which body came into the world first. The level build
// makes the terrain and the buildings before the helicopter; the other order
// is here for contrast. Pinned so that a change of Bullet shows.
TEST(FlightContacts, HullContactCountsByTheManifoldsBodyOrder) {
    struct Case {
        int groundType;
        const char* name;
        bool groundFirst;
        bool hullCounts;
    };
    // Only one of the six rows expects the hull not to count: a compound that was in the world
    // before the helicopter. The same compound added afterwards counts.
    const Case cases[] = {
        {ZAV_PHYSIC_SHAPE_TRIANGLE_MESH, "terrain mesh", true, true},
        {ZAV_PHYSIC_SHAPE_BOX, "box building", true, true},
        {ZAV_PHYSIC_SHAPE_COMPOUND, "compound building", true, false},
        {ZAV_PHYSIC_SHAPE_TRIANGLE_MESH, "terrain mesh made later", false, true},
        {ZAV_PHYSIC_SHAPE_BOX, "box building made later", false, true},
        {ZAV_PHYSIC_SHAPE_COMPOUND, "compound building made later", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetFlightState();
        // Each row gets a new helicopter fixture with its own world, because the order in which
        // bodies enter the world is the very thing under test.
        koravel_test::TempDir folder;
        SmallHelicopter local(folder.path());
        if (c.groundFirst) local.AddGround(c.groundType, 0);
        local.Create(0.45f);  // the hull's floor 5 cm into the ground
        if (!c.groundFirst) local.AddGround(c.groundType, 0);
        local.FindContacts();
        // GetCollisionPower reports through these four flags. The null arguments stand for no load
        // and no pilot, so those two flags must stay false.
        bool rotorHit = false, hullHit = false, loadHit = false, pilotHit = false;
        GetCollisionPower(g_helicopter.m_physic, g_helicopter.m_physic_add, nullptr, nullptr, rotorHit, hullHit,
                          loadHit, pilotHit);
        // m_contact is set in every row, even where the hull's hit is not counted: touching
        // something and taking a counted hit are separate results.
        EXPECT_TRUE(g_helicopter.m_contact);
        EXPECT_EQ(hullHit, c.hullCounts);
        EXPECT_FALSE(rotorHit);
        EXPECT_FALSE(loadHit);
        EXPECT_FALSE(pilotHit);
    }
}

// The combined speed is the sum of linear and angular speed, and the limit itself is still
// harmless: 3 + 2 = 5 keeps the rotors, 3 + 2.01 = 5.01 tears them off. A null m_joint is how the
// tests see that the rotor is gone.
TEST_F(FlightDamage, HullStrikeTearsTheRotorsOffOnlyAboveCombinedSpeedFive) {
    struct Case {
        float angular;
        bool torn;
    };
    // The ground is added once and serves both cases; only the helicopter is deleted and created
    // again, so the second case starts with its rotor attached.
    heli.AddGround(ZAV_PHYSIC_SHAPE_BOX, 0);
    for (const Case& c : {Case{2.0f, false}, Case{2.01f, true}}) {
        SCOPED_TRACE(c.angular);
        heli.Create(0.45f);
        heli.FindContacts();
        SetVelocities(dVector(3, 0, 0, 1), dVector(0, c.angular, 0, 1));
        HelicopterUpdate(false, 0);
        EXPECT_EQ(g_helicopter.m_joint == nullptr, c.torn);
        HelicopterDelete();
    }
}

TEST_F(FlightDamage, RotorContactTearsTheRotorsOffOnDifficultLevelsAtAnySpeed) {
    // A block reaching into the rotor disc beside the hull.
    ZAV_PhysicRigid* block = heli.AddGround(ZAV_PHYSIC_SHAPE_BOX, 10 + SmallHelicopter::kRotorHeight + 0.02f, 1.5f);
    // The hull is created at height 10 below, so 10 + kRotorHeight is the rotor's level. Moving
    // the block to x = 4 leaves the hull itself clear of it.
    ZAV_PhysicBodySetOrigin(block->m_body, btVector3(4, 10 + SmallHelicopter::kRotorHeight + 0.02f, 0));
    for (bool difficult : {true, false}) {
        SCOPED_TRACE(difficult);
        heli.Create(10);
        HelicopterDifficult(difficult);
        heli.FindContacts();
        // With both speeds at zero the combined-speed rule for hull strikes cannot fire, so a lost
        // rotor can only come from the rotor contact.
        SetVelocities(dVector(0, 0, 0, 1), dVector(0, 0, 0, 1));
        HelicopterUpdate(false, 0);
        EXPECT_EQ(g_helicopter.m_joint == nullptr, difficult);
        HelicopterDelete();
    }
}

TEST_F(FlightDamage, UpsideDownHullLosesItsRotors) {
    heli.Create(50);
    HelicopterUpdate(false, 0);
    EXPECT_NE(g_helicopter.m_joint, nullptr) << "level";
    // The angle is in radians: 3.0 is about 172 degrees, which leaves the hull's up axis pointing
    // almost straight down (cos 3 is about -0.99).
    dMatrix rolled = dRollMatrix(3.0f);  // just past upside down
    rolled.m_posit = dVector(0, 50, 0, 1);
    ZAV_PhysicBodySetMatrix(heli.hull(), rolled);
    HelicopterUpdate(false, 0);
    EXPECT_EQ(g_helicopter.m_joint, nullptr);
    EXPECT_FALSE(player.enginestart);
}

TEST_F(FlightDamage, FallSpeedIsLimitedWithoutRotorOrEngine) {
    struct Case {
        bool rotor;
        bool engine;
        float fall;
        float limited;
    };
    // Lacking either the rotor or the engine is enough for the limit: -60 becomes -40. A fall of
    // -30 is under the limit and must come through unchanged.
    const Case cases[] = {
        {true, false, -60, -40},
        {false, true, -60, -40},
        {false, false, -30, -30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rotor << c.engine << c.fall);
        heli.Create(500);
        if (!c.rotor) HelicopterRemoveUpRotor();
        SetVelocities(dVector(0, c.fall, 0, 1), dVector(0, 0, 0, 1));
        HelicopterUpdate(c.engine, 0);
        EXPECT_FLOAT_EQ(ZAV_PhysicBodyGetLinearVelocity(heli.hull()).m_y, c.limited);
        HelicopterDelete();
    }
    // With rotor and engine the controller flies the hull: no limit.
    heli.Create(500);
    player.enginestart = true;
    SetVelocities(dVector(0, -60, 0, 1), dVector(0, 0, 0, 1));
    HelicopterUpdate(true, 0);
    // A limited fall would read -40. Testing against -50 tells the two apart and still leaves room
    // for what the controller does to the speed in this one update.
    EXPECT_LT(ZAV_PhysicBodyGetLinearVelocity(heli.hull()).m_y, -50);
}

TEST_F(FlightDamage, HookedLoadFailsTheMissionOnlyAfterFiveSecondsAndAboveItsStrength) {
    // A movable building resting on the ground, hooked as target 0 of part 0.
    heli.AddGround(ZAV_PHYSIC_SHAPE_BOX, 0);
    ZAV_Ms3d_model crateModel;
    ASSERT_TRUE(koravel_test::LoadMs3d(crateModel, koravel_test::BoxModel({-1, 0, -1}, {1, 1, 1}),
                                       dir.file("crate.ms3d")));
    // The crate is local and lives in the fixture's world, so it leaves that world before the
    // fixture is torn down. The hook, declared later, is destroyed before the body it refers to.
    ZAV_PhysicRigid crate(&heli.world().world, &crateModel, 100, ZAV_PHYSIC_SHAPE_BOX, koravel_test::At(0, 0, 0));
    heli.Create(60);
    // Steps the world so that the crate and the ground are in contact before the strength is
    // compared with the push on it. The helicopter at height 60 is well clear of both.
    heli.world().Step(10);

    game_missions_part_t part{};
    part.m_target_max = 1;
    part.m_target[0].m_index = 0;
    g_mission.m_part = &part;
    g_mission.m_part_max = 1;
    // Every link from the mission to the load is index 0 here: the current part, the target in it,
    // the building that target names and the building's type, whose strength the cases set.
    g_mission.m_part_num = 0;
    g_mission_target_index = 0;
    MAXBUILDINGS = 1;
    building[0].typ = 0;
    g_physic_building[0].m_physic = &crate;
    // The constraint is never added to the world in this test, so it pulls on nothing; it only
    // makes the helicopter look as if it had a load on the hook.
    btGeneric6DofConstraint hook(*crate.m_body, btTransform::getIdentity(), true);
    g_physic_target_rope_joint = &hook;
    g_helicopter.rope_object_time = g_timer;

    struct Case {
        float strength;
        unsigned int sinceHook;
        bool fails;
    };
    // The grace time is exclusive: at exactly 5000 ms a weak load still survives, and one
    // millisecond later the same load fails the mission.
    const Case cases[] = {
        {0.5f, 5000, false},   // not yet past the grace time
        {0.5f, 5001, true},
        {1e9f, 5001, false},   // stronger than any push
        {0, 5001, false},      // no strength given: indestructible
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.strength << " " << c.sinceHook);
        // Cleared for each row, or the failure from the second row would still be standing when
        // the third and fourth expect none.
        g_mission_failed = false;
        g_building_data[0].m_strength = c.strength;
        g_timer = g_helicopter.rope_object_time + c.sinceHook;
        HelicopterUpdate(false, 0);
        EXPECT_EQ(g_mission_failed, c.fails);
    }
    // The hook and the crate are locals, so the globals must let go of them before the test
    // returns. The building tables are not part of ResetFlightState and have to be put back here.
    g_physic_target_rope_joint = nullptr;
    g_physic_building[0] = ZAV_DynamicObject{};
    MAXBUILDINGS = 0;
    g_building_data[0].m_strength = 0;
}

TEST_F(FlightDamage, HookedLoadWithATargetOutsideThePartIsIgnored) {
    heli.Create(60);
    // A zeroed part has m_target_max 0, so no target index is valid in it, not even 0. The update
    // has to check the index before it uses it, as -1 or 1000 would read outside the target array.
    game_missions_part_t part{};
    g_mission.m_part = &part;
    g_mission.m_part_max = 1;
    // Any body will do for the hook, since the update should give up on the target before it looks
    // at a load.
    btGeneric6DofConstraint hook(*g_helicopter.m_physic->m_body, btTransform::getIdentity(), true);
    g_physic_target_rope_joint = &hook;
    for (int target : {-1, 20, 1000}) {
        g_mission_target_index = target;
        HelicopterUpdate(false, 0);
        EXPECT_FALSE(g_mission_failed);
    }
    // Now the part number is the bad one: 5 with m_part_max 1, while m_part points at a single
    // local part.
    g_mission.m_part_num = 5;  // past the last part
    g_mission_target_index = 0;
    HelicopterUpdate(false, 0);
    EXPECT_FALSE(g_mission_failed);
    g_physic_target_rope_joint = nullptr;
}

TEST_F(FlightDamage, RotorDangerSphereOnlyWhileTheRotorTurns) {
    heli.Create(10);
    const dVector nearHub(4, 10 + SmallHelicopter::kRotorHeight, 0, 1);
    const dVector farAway(40, 10, 0, 1);
    g_heli_add_rot_accelerate = 0;
    EXPECT_FALSE(ActorHeliUpRotorCollision(nearHub));
    g_heli_add_rot_accelerate = ROT_ACCELERATE_MAX;
    EXPECT_TRUE(ActorHeliUpRotorCollision(nearHub));
    EXPECT_FALSE(ActorHeliUpRotorCollision(farAway));
    EXPECT_TRUE(ActorHeliUpRotorCollision(farAway, 40)) << "the caller's own radius";
    HelicopterRemoveUpRotor();
    EXPECT_FALSE(ActorHeliUpRotorCollision(nearHub)) << "a torn-off rotor endangers nobody";
}

// ---- crash, tree strikes, downwash ----------------------------------------------------

class CrashStep : public FlightDamage {
protected:
    // The helicopter's position is kept twice, in vehicle[0] and in the hull's body, and the crash
    // step is called here without the flight step, so both are set. The identity matrix also
    // levels the hull. The rotor's body is not moved along.
    void PlaceVehicle(float x, float y, float z) {
        vehicle[0].x = x;
        vehicle[0].y = y;
        vehicle[0].z = z;
        dMatrix m = GetIdentityMatrix();
        m.m_posit = dVector(x, y, z, 1);
        ZAV_PhysicBodySetMatrix(heli.hull(), m);
    }
};

TEST_F(CrashStep, CrashRunsOnceWhenTheRotorIsGone) {
    heli.Create(30);
    PlaceVehicle(100, 30, 100);
    czywmisji = true;
    player.searchlight = true;
    UpdateCrashAndDownwash();
    EXPECT_TRUE(vehicle[0].exist) << "rotor still hinged";
    EXPECT_EQ(stats.crashes, 0);

    HelicopterRemoveUpRotor();
    // Removes particles left by the removal or by the update before it, so that the counts below
    // belong to the crash alone.
    ResetFlares();
    UpdateCrashAndDownwash();
    EXPECT_FALSE(vehicle[0].exist);
    EXPECT_EQ(stats.crashes, 1);
    EXPECT_FALSE(czywmisji);
    EXPECT_FALSE(player.searchlight);
    EXPECT_FLOAT_EQ(vehicle[0].distort, 0.2f);
    EXPECT_EQ(LiveFlares(0), 50);
    // The 20 pieces are checked as a sum, so the test does not depend on how they are shared among
    // the three kinds.
    EXPECT_EQ(LiveFlares(2) + LiveFlares(3) + LiveFlares(4), 20);

    // 26 ms is just over the 25 ms between emissions, so this call may emit again: one puff on top
    // of the 50 from the crash makes 51. The joint is still null, yet the crash must not be
    // counted twice.
    g_timer += 26;
    UpdateCrashAndDownwash();
    EXPECT_EQ(stats.crashes, 1) << "once per level";
    EXPECT_EQ(LiveFlares(0), 51) << "the wreck smokes";
}

TEST_F(CrashStep, DownwashRaisesSprayOverWaterAndDustOverLand) {
    struct Case {
        float ground;
        int type;
    };
    // The ground height alone selects the kind: 0 gives the water spray and 10 gives dust. The
    // helicopter hangs 5 above the ground in both cases.
    for (const Case& c : {Case{0, 18}, Case{10, 6}}) {
        SCOPED_TRACE(c.ground);
        for (int i = 0; i < 20; i++)
            for (int j = 0; j < 20; j++)
                pole[i][j].y = c.ground;
        heli.Create(c.ground + 5);
        PlaceVehicle(200, c.ground + 5, 200);
        // The rotor is spun by hand because no engine or flight step runs in this test.
        ZAV_PhysicBodySetAngularVelocity(g_helicopter.m_physic_add->m_body, dVector(0, 20, 0, 1));
        ResetFlares();
        g_timer += 26;
        UpdateCrashAndDownwash();
        EXPECT_EQ(LiveFlares(c.type), 3);
        // 16 ms later is still inside the 25 ms interval, so the count must stay at 3.
        g_timer += 16;
        UpdateCrashAndDownwash();
        EXPECT_EQ(LiveFlares(c.type), 3) << "one emission per 25 ms";
        HelicopterDelete();
    }
    // The terrain heights are global and ResetFlightState leaves them alone, so the test flattens
    // them again for those that follow.
    for (int i = 0; i < 20; i++)
        for (int j = 0; j < 20; j++)
            pole[i][j].y = 0;
}

TEST_F(CrashStep, LandingTiltFollowsTheSlopeUnderTheSkids) {
    // The ground rises by 0.1 along z: at heading 0 the nose points up the slope.
    for (int i = 0; i < 20; i++)
        for (int j = 0; j < 20; j++)
            pole[i][j].y = j * TERRAIN_CELL_SIZE * 0.1f;
    heli.Create(50);
    struct Case {
        float y;
        float pitch;
    };
    // The ground rises 0.4 over the 4 units between the skid ends, which is about 5.7 degrees;
    // nose up is negative.
    const float slope = -std::atan2(0.4f, 4.0f) * 57.29578f;  // skids 2 ahead and 2 behind
    // At z = 100 the ground is 100 x 0.1 = 10 high. A vehicle at 10 therefore stands on the slope
    // and takes its tilt, while one at 11 is clear of it and gets a target of 0.
    for (const Case& c : {Case{10, slope}, Case{11, 0}}) {
        SCOPED_TRACE(c.y);
        PlaceVehicle(100, c.y, 100);
        // Starting from zero makes one step easy to predict: 0.0015 of the way to -5.7 degrees is
        // about -0.0086.
        vehicle[0].docroty = 0;
        UpdateCrashAndDownwash();
        EXPECT_NEAR(vehicle[0].rlroty, c.pitch, 0.05f);
        EXPECT_NEAR(vehicle[0].rlrotz, 0, 0.05f) << "level across";
        EXPECT_NEAR(vehicle[0].docroty, c.pitch * 0.0015f, 1e-4f) << "the drawn tilt eases toward it";
    }
    for (int i = 0; i < 20; i++)
        for (int j = 0; j < 20; j++)
            pole[i][j].y = 0;
}

// One tree standing at (300, 0, 300) whose model is 10 high, in the near list.
class TreeStrikes : public CrashStep {
protected:
    void SetUp() override {
        CrashStep::SetUp();
        ASSERT_TRUE(koravel_test::LoadMs3d(m_model[6], koravel_test::BoxModel({-1, 0, -1}, {1, 10, 1}),
                                           dir.file("tree.ms3d")));
        trees.resize(1);
        trees[0] = drzewa{};
        trees[0].x = 300;
        trees[0].z = 300;
        trees[0].size = 4;
        trees[0].jest = true;
        trees[0].real = true;
        savedTree = tree;
        savedMax = MAXTREES;
        // The game's tree array is swapped for the test's own. The vector is not resized after
        // this, so the pointer stays good until TearDown restores the old one.
        tree = trees.data();
        MAXTREES = 1;
        // The near list holds indexes into the tree array, so this entry means trees[0] and is
        // valid only while the swap is in place.
        treescoltab[0] = 0;
        maxtreescoltab = 1;
        heli.Create(100);
    }
    // The globals go back before the vector is destroyed, and the near list is emptied because its
    // index was meant for the swapped array.
    void TearDown() override {
        tree = savedTree;
        MAXTREES = savedMax;
        maxtreescoltab = 0;
        m_model[6].Unload();
        CrashStep::TearDown();
    }
    // A frame 1000/60 ms on, in the crown or clear of the tree.
    void Frame(bool inCrown) {
        // The clock moves first, so the step sees the new time. The hull is then placed afresh
        // each frame and the world is not stepped, so nothing drifts between frames.
        g_timer += 17;
        if (inCrown)
            PlaceVehicle(300, 5.5f, 300);  // 0.55 x the model's height
        else
            PlaceVehicle(340, 50, 340);
        UpdateCrashAndDownwash();
    }
    btVector3 HullGravity() { return ZAV_PhysicBodyGetGravity(heli.hull()); }

    std::vector<drzewa> trees;
    drzewa* savedTree = nullptr;
    int savedMax = 0;
};

TEST_F(TreeStrikes, BrushingOnceAndLeavingEndsTheSeries) {
    Frame(true);
    const crash_state& s = g_crash_state;
    ASSERT_TRUE(s.tree_series);
    // The time to the rotor's break is drawn anew for a series, so only its range of 5 to 7
    // seconds can be tested.
    EXPECT_GE(s.rotor_break_after, 5000u);
    EXPECT_LT(s.rotor_break_after, 7000u);
    EXPECT_EQ(s.windows_with_strikes, 1);
    EXPECT_GE(player.nosteer, 100);
    EXPECT_LT(player.nosteer, 300);
    EXPECT_EQ(LiveFlares(14), 1) << "a leaf";

    // Out of the trees: the window ends at 1 s without a strike, and so does the series.
    int frames = 0;
    // The strike that opens the series does not keep it going; another is needed before the window
    // closes. With 17 ms frames, 58 make 986 ms and 59 make 1003, so it should end on the 59th.
    // The cap of 120 frames stops the loop if it never does.
    while (s.tree_series && frames < 120) {
        Frame(false);
        frames++;
    }
    EXPECT_FALSE(s.tree_series);
    EXPECT_GE(frames * 17, 1000);
    EXPECT_LE(frames * 17, 1000 + 17);
    EXPECT_EQ(s.windows_with_strikes, 0);
    EXPECT_NE(g_helicopter.m_joint, nullptr) << "the rotor survives";
    // One window with strikes is not enough to switch stabilisation off; that takes a second.
    EXPECT_TRUE(g_helicopter.m_control->EnableAngularStabiliseUp());
    EXPECT_TRUE(g_helicopter.m_control->EnableAngularStabiliseRight());
}

TEST_F(TreeStrikes, StayingInTheTreesBreaksTheRotorAndCrashes) {
    player.enginestart = true;
    const crash_state& s = g_crash_state;
    Frame(true);
    const unsigned int start = s.series_start;
    // Copied up front, as s is a reference to the live state and goes on changing while the loop
    // runs.
    const unsigned int breakAt = start + s.rotor_break_after;
    bool stabilisationOff = false;
    bool heavy = false;
    // The break comes less than 7000 ms into the series, so 8000 is a safe stop: a rotor that
    // never breaks ends the loop and fails the assertion after it.
    while (g_helicopter.m_joint != nullptr && g_timer < start + 8000) {
        Frame(true);
        if (s.windows_with_strikes >= 2 && !g_helicopter.m_control->EnableAngularStabiliseUp()) stabilisationOff = true;
        // Normal gravity here is -10. The heavier -12.5 may appear only once the series has lasted
        // more than 2.5 seconds.
        if (HullGravity().y() == -12.5f) {
            EXPECT_GT(g_timer - start, 2500u);
            heavy = true;
        }
    }
    EXPECT_TRUE(stabilisationOff);
    EXPECT_TRUE(heavy);
    ASSERT_EQ(g_helicopter.m_joint, nullptr);
    EXPECT_GT(g_timer, breakAt);
    // The rotor has to go on the first frame past the drawn time, hence at most one 17 ms frame
    // late.
    EXPECT_LE(g_timer, breakAt + 17);
    EXPECT_TRUE(vehicle[0].exist) << "the crash follows in the next frame";
    Frame(true);
    EXPECT_FALSE(vehicle[0].exist);
    EXPECT_EQ(stats.crashes, 1);
}

TEST_F(TreeStrikes, ALevelRestartEndsTheSeries) {
    player.enginestart = true;
    Frame(true);
    Frame(true);
    // Together with the next frame's 17 ms this carries the clock past the end of the one-second
    // window.
    g_timer += 1000;
    Frame(true);  // the first window ends with a strike: the series goes on
    Frame(true);  // a second window: stabilisation off
    ASSERT_FALSE(g_helicopter.m_control->EnableAngularStabiliseUp());
    // Ending the series must also undo what it did to the controls, or the helicopter would start
    // the level again without stabilisation.
    EndTreeStrikeSeries();
    EXPECT_FALSE(g_crash_state.tree_series);
    EXPECT_TRUE(g_helicopter.m_control->EnableAngularStabiliseUp());
    EXPECT_TRUE(g_helicopter.m_control->EnableAngularStabiliseRight());
    // This is about 1.05 s into the series, short of the 2.5 s after which the hull grows heavy,
    // so gravity should read its normal value.
    EXPECT_EQ(HullGravity().y(), -10.0f);
}

}  // namespace

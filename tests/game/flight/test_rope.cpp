// The rope and sling loads without a window, on the generated helicopter and
// the generated crate over a flat level: hooking, carrying and releasing a
// load through the rope key and the fade, the key's rules, the connect zone
// and markers, the load's damping, what RopeDelete gives back, the rope
// taken down before a body it holds is deleted, current-part indices that
// point nowhere, the ragdoll rope, and the hooked load's check under Bullet. The helicopter is held where a test wants it (its flight is
// tested elsewhere); everything else runs as the simulation frame runs it.
#include <gtest/gtest.h>

#include <BulletDynamics/ConstraintSolver/btGeneric6DofConstraint.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/zav_keyboard.h"
#include "core/zav_playerinput.h"
#include "flight/airplane_definition.h"
#include "flight/building_physics.h"
#include "flight/flight.h"
#include "flight/physics.h"
#include "flight/player.h"
#include "flight/rope.h"
#include "flight/vehicles.h"
#include "flight_fixtures.h"
#include "flight_level.h"
#include "game_harness.h"
#include "in_folder.h"
#include "math/dMatrix.h"
#include "math/dVector.h"
#include "missions/missions.h"
#include "model/zav_ms3d_model.h"
#include "physics/zav_physic.h"
#include "physics/zav_physicragdoll.h"
#include "shell/clock.h"
#include "shell/fade.h"
#include "shell/input.h"
#include "shell/log.h"
#include "shell/models.h"
#include "shell/shell.h"
#include "shell/texts.h"
#include "shell/time_scale.h"
#include "simulation_frame.h"
#include "sling_load.h"
#include "test_support.h"
#include "world/buildings.h"

namespace {

using koravel_test::ResetFade;

using koravel_test::FlightLevel;

constexpr int kSecond = 60;
constexpr int kLoadType = 250;  // a b_model slot the generated lists leave free
constexpr int kBlackPass = 21;  // frames from a request to its action at 60 frames a second
constexpr float kCrateMass = 350;  // the generated crate's "#mass"
const std::string kRuntime = KORAVEL_RUNTIME_DIR;

// The action states read this table: each key's state as a test sets it.
float g_key[256];

void KeyTableReader(ZAV_PlayerInputStateData* data) {
    const int vk = data->m_index;
    data->m_state = (vk > 0 && vk < 256) ? g_key[vk] : 0.0f;
}

float Mass(btRigidBody* body) { return body->getInvMass() > 0 ? 1 / body->getInvMass() : 0; }
float Length(const dVector& v) { return std::sqrt(v % v); }

// The generated helicopter over flat ground, two crates placed as buildings 0
// and 1, and a running mission whose one part asks for them on the cargo hook.
class RopeTest : public ::testing::Test {
protected:
    void SetUp() override {
        level_ = std::make_unique<FlightLevel>(kRuntime, dir_.path());
        ASSERT_TRUE(level_->ok());
        harness_.PrefillTimeScale();
        PlayerInputInit();
        PlayerInitDefaultInputKeyboard();
        for (int action = 0; action < MAX_KEY; action++)
            g_player_input->Assign(action, INPUT_STATE_KEYBOARD, KeyTableReader);
        std::fill(std::begin(g_key), std::end(g_key), 0.0f);
        g_rt = 1;
        g_update_state = game_update_state{};
        g_crash_state = crash_state{};
        g_rope_state = rope_state{};
        g_player_active = false;
        g_pause = false;
        editmode = false;
        ResetFade();

        ASSERT_TRUE(koravel_test::LoadSlingModel(kLoadType, "crate"));
        ASSERT_EQ(g_building_data[kLoadType].m_mass, kCrateMass);
        float apex[3];
        ASSERT_TRUE(b_model[kLoadType].GetJointStaticPosition(0, apex));
        apexHeight_ = apex[1];
        PlaceLoad(0, FlightLevel::kStartX + 30, FlightLevel::kGround, FlightLevel::kStartZ);
        PlaceLoad(1, FlightLevel::kStartX + 60, FlightLevel::kGround, FlightLevel::kStartZ);

        koravel_test::StartSlingMission(part_, 2, 10);
        ASSERT_GE(g_helicopter.m_joint_line_index, 0) << "the generated hull has a cargo hook";
        float hook[3];
        ASSERT_TRUE(g_helicopter.m_model->GetJointStaticPosition(g_helicopter.m_joint_line_index, hook));
        hook_ = dVector(hook[0], hook[1], hook[2], 1);
    }

    void TearDown() override {
        koravel_test::EndSlingMission();
        level_.reset();  // the world goes with the buildings' bodies
        MAXBUILDINGS = 0;
        koravel_test::UnloadSlingModel(kLoadType);
        g_heli_add_rot_accelerate = 0;
        ResetFade();
        PlayerInputFree();
    }

    void UseParts() {
        g_mission.m_part = part_.data();
        g_mission.m_part_max = static_cast<int>(part_.size());
        g_mission.m_part_num = 0;
    }

    // A mission as a script starts one: its parts on the heap (freeing the
    // mission deletes them) and the two crates placed as its objects.
    void StartMissionPlacingTheLoads() {
        for (int i : {0, 1}) {
            if (!g_physic_building[i].m_physic)
                PlaceLoad(i, FlightLevel::kStartX + 30 * (i + 1), FlightLevel::kGround, FlightLevel::kStartZ);
            g_mission.m_object[i].m_building = i;
        }
        g_mission.m_part = new game_missions_part_t[2]{part_[0], part_[0]};
        g_mission.m_part_max = 2;
        g_mission.m_part_num = 0;
        g_mission_in_progress = true;
        g_mission_target_index = 0;
        SetRopeLen(part_[0].m_rope_len);
        SetRope(part_[0].m_rope_type);  // the hook of the helicopter flown now
    }

    // A crate standing with its foot at (x, y, z), as the level build places it.
    void PlaceLoad(int i, float x, float y, float z) { koravel_test::PlaceSlingLoad(i, kLoadType, x, y, z); }
    btRigidBody* Load(int i) { return g_physic_building[i].m_physic->m_body; }
    dVector Apex(int i) {
        dVector p;
        EXPECT_TRUE(ZAV_PhysicBodyGetJointPosition(Load(i), 0, p));
        return p;
    }
    // Puts crate i so that its apex lies at p.
    void MoveApexTo(int i, const dVector& p) {
        ZAV_PhysicBodySetMatrix(Load(i), koravel_test::At(p.m_x, p.m_y - apexHeight_, p.m_z));
    }

    // The hull held level at `posit`, moving at `velocity`; the world moves
    // it on during the frame, the next Hold puts it where the test wants it.
    void Hold(const dVector& posit, const dVector& velocity = dVector(0, 0, 0, 0)) {
        btRigidBody* hull = level_->hull();
        ZAV_PhysicBodySetMatrix(hull, koravel_test::At(posit.m_x, posit.m_y, posit.m_z));
        ZAV_PhysicBodySetLinearVelocity(hull, velocity);
        ZAV_PhysicBodySetAngularVelocity(hull, dVector(0, 0, 0, 0));
        ZAV_PhysicBodySetGravity(hull, btVector3(0, 0, 0));
        hullAt_ = posit;
    }
    // The hull position that puts the hook `len` units over p (in reach of p as its apex).
    dVector HullOver(const dVector& p) const {
        return dVector(p.m_x - hook_.m_x, p.m_y + g_rope_len - hook_.m_y, p.m_z - hook_.m_z, 1);
    }
    dVector Hook() const { return ZAV_PhysicBodyGetMatrix(level_->hull()).TransformVector(hook_); }

    // One frame with the hull held; counts the fades the frame started.
    void Frame(const dVector& velocity = dVector(0, 0, 0, 0)) {
        Hold(hullAt_ + velocity.Scale(1.0f / kSecond), velocity);
        const char before = g_game_fade_status;
        koravel_test::SimulationFrame(harness_);
        if (before == 0 && g_game_fade_status == 1)
            requests_++;
    }
    void Frames(int n, const dVector& velocity = dVector(0, 0, 0, 0)) {
        for (int i = 0; i < n; i++)
            Frame(velocity);
    }

    // Hovers over crate 0, holds the rope key until the hook, lets it go.
    void HookLoadZero() {
        Hold(HullOver(Apex(0)));
        Frames(2);
        ASSERT_EQ(g_heli_rope_connect_zone, 0);
        g_key[ZAVK_g] = 1;
        Frames(kBlackPass + 30);
        g_key[ZAVK_g] = 0;
        Frame();
        ASSERT_NE(g_physic_target_rope_joint, nullptr);
    }

    koravel_test::TempDir dir_;
    koravel_test::GameHarness harness_;
    std::unique_ptr<FlightLevel> level_;
    std::vector<game_missions_part_t> part_;
    float apexHeight_ = 0;
    dVector hook_{0, 0, 0, 1};  // the cargo hook in the hull's frame
    dVector hullAt_{0, 0, 0, 1};
    int requests_ = 0;
};

// A load joint that only has to exist: the rope key and the damping ask no more.
struct FakeHook {
    explicit FakeHook(btRigidBody& load, btRigidBody& other)
        : joint(load, other, btTransform::getIdentity(), btTransform::getIdentity(), true) {
        g_physic_target_rope_joint = &joint;
    }
    ~FakeHook() { g_physic_target_rope_joint = nullptr; }
    btGeneric6DofConstraint joint;
};

// ---- end to end ------------------------------------------------------------------------------------

TEST_F(RopeTest, HookCarryAndReleaseALoad) {
    HookLoadZero();
    EXPECT_EQ(requests_, 1) << "a held key asks once";
    EXPECT_EQ(g_game_fade_status, 0) << "the fade is over";
    EXPECT_EQ(g_mission_target_index, 0);
    EXPECT_FLOAT_EQ(Mass(Load(0)), g_transport_weight) << "the load hangs with the transport mass";
    EXPECT_FLOAT_EQ(Mass(Load(1)), kCrateMass);
    EXPECT_EQ(g_heli_rope_connect_zone, -1) << "no zone while a load hangs";

    // A climb of 2 units a second for 4 s lifts the load clear of the ground,
    // right under the hook at the rope's length.
    Frames(4 * kSecond, dVector(0, 2, 0, 0));
    Frames(kSecond);
    const dVector apex = Apex(0), hook = Hook();
    EXPECT_GT(apex.m_y - (FlightLevel::kGround + apexHeight_), 6) << "the load follows the climb";
    EXPECT_NEAR(hook.m_y - apex.m_y, g_rope_len, 0.5f);
    EXPECT_LT(std::hypot(hook.m_x - apex.m_x, hook.m_z - apex.m_z), 0.5f);

    // Low enough: a tap releases it at the next black pass, with its own mass.
    requests_ = 0;
    g_key[ZAVK_g] = 1;
    Frame();
    g_key[ZAVK_g] = 0;
    Frames(kBlackPass + 25);
    EXPECT_EQ(requests_, 1);
    EXPECT_EQ(g_physic_target_rope_joint, nullptr);
    EXPECT_EQ(g_physic_rope_alt, nullptr);
    EXPECT_FLOAT_EQ(Mass(Load(0)), kCrateMass);
    EXPECT_LT(ZAV_PhysicBodyGetLinearVelocity(Load(0)).m_y, -1) << "released, it falls";
}

// A person presses while the ring is green and the helicopter drifts on: by
// the time the screen is black the hook is out of reach, yet the press hooks.
TEST_F(RopeTest, APressInReachHooksThoughTheHelicopterDriftsOffInTheFade) {
    const dVector drift(20, 0, 0, 0);  // units a second, sideways
    Hold(HullOver(Apex(0)));
    Frames(2);
    ASSERT_EQ(g_heli_rope_connect_zone, 0);
    g_key[ZAVK_g] = 1;
    Frame(drift);
    g_key[ZAVK_g] = 0;
    bool lost = false;
    for (int i = 0; i < kBlackPass + 10 && !g_physic_target_rope_joint && g_game_fade_status != 2; i++) {
        lost = lost || g_heli_rope_connect_zone < 0;
        Frame(drift);
    }
    ASSERT_TRUE(lost) << "the drift takes the hook out of reach before the black";
    EXPECT_NE(g_physic_target_rope_joint, nullptr) << "the load in reach at the press is hooked";
    EXPECT_EQ(g_mission_target_index, 0);
    EXPECT_FLOAT_EQ(Mass(Load(0)), g_transport_weight);
}

// ---- the rope key ----------------------------------------------------------------------------------

TEST_F(RopeTest, RopeKeyRules) {
    std::strcpy(text[12].ingame, "too high to release");
    g_heli_add_rot_accelerate = ROT_ACCELERATE_MAX;  // the console shows at flying speed
    const float limit = g_rope_len + ROPE_MIN_DROP_DIST;
    struct row {
        const char* what;
        int zone;
        bool hooked;
        float height;  // vehicle[0].y
        float ground;  // vehicle[0].gtl
        int action;    // requested, 0 none
        bool printed;
    };
    const std::vector<row> rows = {
        {"a load in reach", 0, false, 30, 20, GFA_HELI_ROPE_IN, false},
        {"in reach beats hooked", 1, true, 500, 20, GFA_HELI_ROPE_IN, false},
        {"hooked, exactly at the limit", -1, true, 20 + limit, 20, GFA_HELI_ROPE_OUT, false},
        {"hooked, just above it", -1, true, 20 + limit + 0.01f, 20, 0, true},
        {"over the sea the water counts, not its floor", -1, true, limit, -30, GFA_HELI_ROPE_OUT, false},
        {"over the sea, too high", -1, true, limit + 0.5f, -30, 0, true},
        {"nothing in reach, nothing hooked", -1, false, 30, 20, 0, false},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        ResetFade();
        g_rope_state = rope_state{};
        std::strcpy(console[0].text, "");
        g_heli_rope_connect_zone = r.zone;
        vehicle[0].y = r.height;
        vehicle[0].gtl = r.ground;
        std::unique_ptr<FakeHook> hook;
        if (r.hooked)
            hook = std::make_unique<FakeHook>(*Load(0), *level_->hull());
        g_key[ZAVK_g] = 1;
        EXPECT_EQ(CheckRope(), 0);
        EXPECT_EQ(g_game_fade_action, r.action);
        EXPECT_EQ(g_game_fade_status, r.action ? 1 : 0);
        EXPECT_EQ(std::strcmp(console[0].text, text[12].ingame) == 0, r.printed);
        g_key[ZAVK_g] = 0;
        CheckRope();
    }
}

TEST_F(RopeTest, TheKeyHasToReadZeroBeforeTheNextRequest) {
    g_heli_rope_connect_zone = 0;
    const std::vector<float> states = {1, 0.4f, 0.01f, 0, 0.5f};
    int requests = 0;
    for (float s : states) {
        ResetFade();
        g_key[ZAVK_g] = s;
        CheckRope();
        requests += g_game_fade_action == GFA_HELI_ROPE_IN;
    }
    EXPECT_EQ(requests, 2);
}

// ---- rope joint, connect zone and markers -------------------------------------------------------------

TEST_F(RopeTest, RopeKindOfAPartChoosesJointAndThickness) {
    const int hoist = g_helicopter.m_model->FindJointByComment("#rope");
    const int hook = g_helicopter.m_model->FindJointByComment("#stuff_rope");
    ASSERT_GE(hoist, 0);
    ASSERT_NE(hoist, hook);
    struct row {
        int set;
        int joint;
        float thickness;
    };
    g_helicopter.m_thickness = 0.5f;
    for (const row& r : std::vector<row>{{0, hoist, 0.035f}, {1, hook, 0.055f}, {2, -1, 0.055f}, {-1, -1, 0.055f}}) {
        SCOPED_TRACE(r.set);
        SetRope(r.set);
        EXPECT_EQ(g_helicopter.m_joint_line_index, r.joint);
        EXPECT_EQ(g_helicopter.m_thickness, r.thickness) << "no rope leaves the thickness";
    }
    // A part without a rope: with the hook right over a load, no zone and no marker.
    SetRope(2);
    Hold(HullOver(Apex(0)));
    EXPECT_TRUE(RopeConnectZoneUpdate().empty());
    EXPECT_EQ(g_heli_rope_connect_zone, -1);
}

TEST_F(RopeTest, ZoneAndMarkersOfTwoLoads) {
    struct row {
        const char* what;
        float dx0, dy0, dx1, dy1;  // each apex from where the hook's reach lies
        int zone;
        bool green0, help0, green1, help1;
    };
    const std::vector<row> rows = {
        {"both in reach: the later target", -1, 0, 1, 0, 1, true, false, true, false},
        {"the first only: the ones after it green", 0, 0, 10, -5, 0, true, false, true, false},
        {"the second only", 10, -5, 0, 0, 1, false, true, true, false},
        {"none", 10, -5, -10, 5, -1, false, true, false, true},
        {"none, but level with the hook's reach: no help", 10, 0, -10, 0, -1, false, false, false, false},
    };
    Hold(HullOver(dVector(FlightLevel::kStartX, 40, FlightLevel::kStartZ, 1)));
    const dVector reach = Hook() - dVector(0, g_rope_len, 0, 0);
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        g_rope_state = rope_state{};
        MoveApexTo(0, reach + dVector(r.dx0, r.dy0, 0, 0));
        MoveApexTo(1, reach + dVector(r.dx1, r.dy1, 0, 0));
        const std::vector<rope_marker> markers = RopeConnectZoneUpdate();
        EXPECT_EQ(g_heli_rope_connect_zone, r.zone);
        ASSERT_EQ(markers.size(), 2u);
        EXPECT_EQ(markers[0].green, r.green0);
        EXPECT_EQ(markers[0].help, r.help0);
        EXPECT_EQ(markers[1].green, r.green1);
        EXPECT_EQ(markers[1].help, r.help1);
        for (const rope_marker& m : markers) {
            EXPECT_GT(m.alpha, 1) << "near loads are opaque";
            EXPECT_NEAR(m.ring.m_y, Hook().m_y - g_rope_len / 2, 1e-3f);
        }
    }
    // Too high over a load: the help disk slides down from the ring and fades.
    g_rope_state = rope_state{};
    MoveApexTo(0, reach + dVector(0, -6, 0, 0));
    MoveApexTo(1, reach + dVector(0, -6, 40, 0));
    const rope_marker first = RopeConnectZoneUpdate()[0];
    EXPECT_NEAR(first.help_disk.m_y, first.ring.m_y - 0.025f, 1e-4f);
    EXPECT_NEAR(first.help_alpha, 0.975f * first.alpha, 1e-4f);
    // Paused, or with the fade black, nothing is drawn; the zone still counts.
    MoveApexTo(0, reach);
    for (auto [paused, fade] : {std::pair<bool, float>{true, 0}, {false, 1}}) {
        g_pause = paused;
        g_game_fade = fade;
        EXPECT_TRUE(RopeConnectZoneUpdate().empty());
        EXPECT_EQ(g_heli_rope_connect_zone, 0);
    }
    g_pause = false;
    g_game_fade = 0;
}

// The ring's arrow points at the load wherever it lies. The arrow of the ring
// picture points at its first row, which the ring, laid flat, turns toward -z;
// the marker's turn about the vertical then carries it round.
TEST_F(RopeTest, TheRingPointsAtTheLoad) {
    struct row {
        const char* what;
        float dx, dz;  // the apex from the hook
    };
    const std::vector<row> rows = {
        {"ahead", 0, 20}, {"behind", 0, -20}, {"to +x", 20, 0}, {"to -x", -20, 0}, {"diagonal", 14, -14},
    };
    Hold(HullOver(dVector(FlightLevel::kStartX, 40, FlightLevel::kStartZ, 1)));
    const dVector reach = Hook() - dVector(0, g_rope_len, 0, 0);
    MoveApexTo(1, reach + dVector(0, 0, 200, 0));  // too far to get a marker
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        MoveApexTo(0, reach + dVector(r.dx, 0, r.dz, 0));
        const std::vector<rope_marker> markers = RopeConnectZoneUpdate();
        ASSERT_EQ(markers.size(), 1u);
        const float turn = markers[0].ring_turn * 3.14159265f / 180;
        const float arrowX = -std::sin(turn), arrowZ = -std::cos(turn);  // -z turned about y
        EXPECT_NEAR(arrowX, r.dx / std::hypot(r.dx, r.dz), 0.01f);
        EXPECT_NEAR(arrowZ, r.dz / std::hypot(r.dx, r.dz), 0.01f);
    }
}

// Current-part indices that point nowhere are read as "no load": not damped,
// not in reach.
TEST_F(RopeTest, IndicesThatPointNowhereReadNothing) {
    struct row {
        const char* what;
        int part;
        int target;  // g_mission_target_index, the hooked load's target
        int index;   // target 0's building
        int type;    // building 0's model type
        bool damped;
        int zone;
    };
    const std::vector<row> rows = {
        {"part past the last", 1, 0, 0, kLoadType, false, -1},
        {"part before the first", -1, 0, 0, kLoadType, false, -1},
        {"hooked target past the table", 0, MULTITARGET_MAX, 0, kLoadType, false, 0},
        {"hooked target past the part's count", 0, 5, 0, kLoadType, false, 0},
        {"negative hooked target", 0, -1, 0, kLoadType, false, 0},
        {"building past the table", 0, 0, BUILDINGS_MAX, kLoadType, false, -1},
        {"building past the count", 0, 0, 2, kLoadType, false, -1},
        {"negative building", 0, 0, -5, kLoadType, false, -1},
        // The damping asks nothing of the type; the zone asks whether it is hookable.
        {"model type past the slots", 0, 0, 0, MAXBUILDMODEL, true, -1},
        {"negative model type", 0, 0, 0, -1, true, -1},
    };
    Hold(HullOver(Apex(0)));
    part_[0].m_target_max = 1;
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        g_mission.m_part_num = r.part;
        g_mission_target_index = r.target;
        part_[0].m_target[0].m_index = r.index;
        building[0].typ = r.type;
        g_rope_state = rope_state{};
        ZAV_PhysicBodySetLinearVelocity(Load(0), dVector(1, 0, 1, 0));
        {
            FakeHook hook(*Load(1), *level_->hull());
            RopeUpdate();
        }
        EXPECT_EQ(ZAV_PhysicBodyGetLinearVelocity(Load(0)).m_x < 1, r.damped);
        RopeConnectZoneUpdate();
        EXPECT_EQ(g_heli_rope_connect_zone, r.zone);
    }
    building[0].typ = kLoadType;
}

// ---- damping ------------------------------------------------------------------------------------

// The load's swing under the hull dies down, 2.5 % of it each 1/60 s of world
// time, whatever the frame rate; in the water the water holds the load.
TEST_F(RopeTest, HookedLoadDamping) {
    struct row {
        const char* what;
        float fps;
        float y;
        bool falling;
        float hull;      // the hull's sideways speed on x and z
        float expectVy;  // of 1
        float factor;    // of the sideways speed the load has beyond the hull's
    };
    const float sixFrames = std::pow(0.975f, 6);
    const std::vector<row> rows = {
        {"rising", 60, 5, false, 0, 0.975f, 0.975f},
        {"falling keeps its fall", 60, 5, true, 0, 1, 0.975f},
        {"rising under the sea", 60, -5, false, 0, 0.975f * 0.8f, 0.975f * 0.8f},
        {"falling under the sea", 60, -5, true, 0, 1, 0.975f * 0.8f},
        {"carried along, only its swing dies down", 60, 5, true, 0.5f, 1, 0.975f},
        {"carried along under the sea, the water holds it", 60, -5, true, 0.5f, 1, 0.975f * 0.8f},
        {"a frame at ten frames a second moves the world six sixtieths", 10, 5, false, 0, sixFrames, sixFrames},
        {"a frame at four frames a second moves it a tenth of a second", 4, 5, false, 0, sixFrames, sixFrames},
    };
    FakeHook hook(*Load(0), *level_->hull());
    g_mission_target_index = 0;
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        harness_.PrefillTimeScale(r.fps);
        ZAV_PhysicBodySetLinearVelocity(level_->hull(), dVector(r.hull, 0, r.hull, 0));
        ZAV_PhysicBodySetMatrix(Load(0), koravel_test::At(1100, r.y, 1000));
        g_rope_state.lpy_set = true;
        g_rope_state.lpy = r.falling ? r.y + 0.1f : r.y;
        ZAV_PhysicBodySetLinearVelocity(Load(0), dVector(1, 1, 1, 0));
        ZAV_PhysicBodySetAngularVelocity(Load(0), dVector(1, 1, 1, 0));
        RopeUpdate();
        const dVector v = ZAV_PhysicBodyGetLinearVelocity(Load(0));
        const dVector w = ZAV_PhysicBodyGetAngularVelocity(Load(0));
        const bool inWater = r.y < 0;
        const float carried = inWater ? 0 : r.hull;
        EXPECT_FLOAT_EQ(v.m_x, carried + (1 - carried) * r.factor);
        EXPECT_FLOAT_EQ(v.m_z, carried + (1 - carried) * r.factor);
        EXPECT_FLOAT_EQ(v.m_y, r.expectVy);
        const float frames = r.fps >= 10 ? 60 / r.fps : 6;
        EXPECT_FLOAT_EQ(w.m_y, std::pow(0.95f * (inWater ? 0.8f : 1), frames));
        EXPECT_FLOAT_EQ(g_rope_state.lpy, r.y);
    }
    harness_.PrefillTimeScale();
    ZAV_PhysicBodySetLinearVelocity(level_->hull(), dVector(0, 0, 0, 0));
}

// Whenever the load joint goes, the load falls with its own mass again, even
// when the mission has moved on to a part that names other targets.
TEST_F(RopeTest, TheLoadGetsItsMassBackWhateverTakesTheRopeAway) {
    part_.push_back(part_[0]);
    part_[1].m_target[0].m_index = 1;  // the next part names the other crate
    part_[0].m_remove_rope = true;
    for (const char* how : {"level reset", "part completion"}) {
        SCOPED_TRACE(how);
        UseParts();
        Frames(2 * kSecond);  // the load comes to rest
        HookLoadZero();
        ASSERT_FLOAT_EQ(Mass(Load(0)), g_transport_weight);
        if (std::strcmp(how, "level reset") == 0) {
            g_mission.m_part_num = 1;
            RopeDelete();
        } else {
            GameFadeRunAction(GFA_MISSION_PART_COMPLETTE, 1.0f / kSecond);
        }
        EXPECT_EQ(g_physic_target_rope_joint, nullptr);
        EXPECT_FLOAT_EQ(Mass(Load(0)), kCrateMass);
        EXPECT_FLOAT_EQ(Mass(Load(1)), kCrateMass);
    }
}

// Deleting a body takes the joints that hold it out of the world; a rope joint
// the game keeps that is not in the world holds a body that is gone.
void ExpectKeptRopeJointsInTheWorld() {
    for (btTypedConstraint* joint : {static_cast<btTypedConstraint*>(g_physic_target_rope_joint),
                                     static_cast<btTypedConstraint*>(g_joint_rope_alt)}) {
        bool inWorld = false;
        for (int i = 0; i < m_dynamicsWorld->getNumConstraints(); ++i)
            inWorld = inWorld || m_dynamicsWorld->getConstraint(i) == joint;
        EXPECT_TRUE(!joint || inWorld);
    }
}

// Every way out of a mission with something on the rope, each followed by
// what the next level does (a new helicopter, then the rope rebuilt). Whatever
// deletes a body the rope holds (the mission's objects, the hull) has to take
// the rope down first: a joint left behind holds freed memory, and taking it
// down later touches that memory (the abandoned sling load that crashed the
// next level's loading).
TEST_F(RopeTest, NoRopeJointOutlivesTheBodiesItHolds) {
    const auto hookTheLoad = [this] { HookLoadZero(); };
    const auto lowerTheHoist = [] {
        g_mission.m_part[0].m_actor_hero_index = -1;  // the rope without a rescuer on it
        GameFadeRunAction(GFA_HELI_ROPE_RESCUE_IN, 1.0f / kSecond);
        ASSERT_NE(g_joint_rope_alt, nullptr);
    };
    const auto nothingMore = [] {};
    struct row {
        const char* name;
        std::function<void()> hang;
        std::function<void()> wayOut;
    };
    const row rows[] = {
        {"abandoned, quit to the menu or another mission chosen", hookTheLoad, [] { ZAV_MissionPartFree(); }},
        {"a part completion that removes the objects",
         hookTheLoad,
         [] {
             g_mission.m_part[0].m_remove_object = true;
             GameFadeRunAction(GFA_MISSION_PART_COMPLETTE, 1.0f / kSecond);
         }},
        {"the next level with the load still on", hookTheLoad, nothingMore},
        {"the next level with the hoist rope out", lowerTheHoist, nothingMore},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        StartMissionPlacingTheLoads();
        Frames(kSecond);  // the loads come to rest
        r.hang();
        r.wayOut();
        ExpectKeptRopeJointsInTheWorld();
        HelicopterDelete();  // the next level's first step
        EXPECT_EQ(g_physic_target_rope_joint, nullptr);
        EXPECT_EQ(g_joint_rope_alt, nullptr);
        EXPECT_EQ(g_physic_rope_alt, nullptr);
        koravel_test::InFolder(kRuntime, [] {
            ASSERT_TRUE(koravel_test::CreateGeneratedHelicopter(FlightLevel::kStartX, FlightLevel::kStartZ));
        });
        RopeDelete();  // as the next level rebuilds the rope
        ZAV_MissionPartFree();
    }
}

// ---- the ragdoll rope -------------------------------------------------------------------------------

TEST_F(RopeTest, RagdollRopeHangsAwakeUnderTheHullAndGoes) {
    koravel_test::InFolder(kRuntime, [] { RopeInit(); });
    ASSERT_NE(g_rope.m_ragdoll_definition, nullptr);
    ASSERT_GT(g_rope.m_model.GetNumJoints(), 1);
    const dVector at(FlightLevel::kStartX, 60, FlightLevel::kStartZ, 1);
    Hold(at);
    dMatrix m = ZAV_PhysicBodyGetMatrix(level_->hull());
    m.m_posit = m.m_posit - m.m_up.Scale(5);
    RopeCreate(2, m);
    ASSERT_NE(g_rope.m_ragdoll, nullptr);
    ASSERT_NE(g_helicopter.m_joint_rope, nullptr);
    const int bones = g_rope.m_ragdoll->GetBoneCount();
    ASSERT_GT(bones, 1);
    for (int i = 0; i < bones; i++)
        EXPECT_EQ(g_rope.m_ragdoll->GetBone(i)->getActivationState(), DISABLE_DEACTIVATION) << "bone " << i;
    for (int i = 0; i < 5 * kSecond; i++) {
        Hold(at);
        UpdatePhysic(1.0f / kSecond);
        RopeUpdate();
    }
    const dVector first = ZAV_PhysicBodyGetMatrix(g_rope.m_ragdoll->GetBone(0)).m_posit;
    const dVector last = ZAV_PhysicBodyGetMatrix(g_rope.m_ragdoll->GetBone(bones - 1)).m_posit;
    EXPECT_LT(Length(first - (at - dVector(0, 1, 0, 0))), 1.5f) << "hung on the hull";
    EXPECT_LT(last.m_y, first.m_y - 2) << "hanging down";

    RopeDelete();
    EXPECT_EQ(g_rope.m_ragdoll, nullptr);
    EXPECT_EQ(g_helicopter.m_joint_rope, nullptr);
    RopeFree();
    EXPECT_EQ(g_rope.m_ragdoll_definition, nullptr);
    EXPECT_EQ(g_rope.m_model.GetNumJoints(), 0);
}

// ---- the hooked load under Bullet ------------------------------------------------------------------------

// The load flown sideways and stopped: its apex keeps to the rope's length
// from the hook, and the swing dies down.
TEST_F(RopeTest, HookedLoadCheck) {
    HookLoadZero();
    Frames(3 * kSecond, dVector(0, 3, 0, 0));  // lifted clear of the ground
    float stretch = 0, late = 0;
    const auto watch = [&](int frames, const dVector& velocity) {
        for (int i = 0; i < frames; i++) {
            Frame(velocity);
            stretch = std::max(stretch, std::fabs(Length(Hook() - Apex(0)) - g_rope_len));
        }
    };
    watch(3 * kSecond, dVector(6, 0, 0, 0));
    dVector offset = Apex(0) - Hook();
    const float swingAtStop = std::hypot(offset.m_x, offset.m_z);
    watch(6 * kSecond, dVector(0, 0, 0, 0));
    offset = Apex(0) - Hook();
    late = std::hypot(offset.m_x, offset.m_z);
    const float speed = Length(ZAV_PhysicBodyGetLinearVelocity(Load(0)));
    RecordProperty("rope_stretch", std::to_string(stretch));
    RecordProperty("swing_at_stop", std::to_string(swingAtStop));
    RecordProperty("swing_after_6s", std::to_string(late));
    EXPECT_LT(stretch, 0.5f) << "the apex keeps within 0.5 of the rope's length";
    EXPECT_GT(swingAtStop, 0.3f) << "the flight made it swing";
    EXPECT_LT(late, 0.2f * swingAtStop) << "the swing dies down";
    EXPECT_LT(speed, 0.2f);
}

}  // namespace

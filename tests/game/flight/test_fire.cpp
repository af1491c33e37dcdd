// Terrain fire without a window: the spread on small painted grids, the water
// that puts cells out and delays the spread, the bucket drop and its key, the
// virtual trees of fire missions, the explosion, and a flight frame by frame
// in which the bucket puts a fire out.
#include <gtest/gtest.h>

#include <btBulletDynamicsCommon.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/zav.h"
#include "core/zav_playerinput.h"
#include "flight/fire.h"
#include "flight/flight.h"
#include "flight/physics.h"
#include "flight/rope.h"
#include "flight/vehicles.h"
#include "flight/wind.h"
#include "flight_level.h"
#include "game_harness.h"
#include "math/dMatrix.h"
#include "math/dVector.h"
#include "missions/missions.h"
#include "model/zav_ms3d_model.h"
#include "physics/zav_physic.h"
#include "shell/clock.h"
#include "shell/input.h"
#include "shell/profiles.h"
#include "shell/shell.h"
#include "simulation_frame.h"
#include "soft_physic_fixtures.h"
#include "test_support.h"
#include "world/buildings.h"
#include "world/particles.h"
#include "world/terrain.h"
#include "world/vegetation.h"

namespace {

using koravel_test::TempDir;
using Grid = std::vector<std::string>;

constexpr float kGround = 10;
constexpr int kWater = 7;

// Paints rows onto the terrain cells from (i0, j0), one string per i (x) and
// one character per j (z): 'F' a burning wooded cell, 'T' wooded, '.' bare.
void Paint(int i0, int j0, const Grid& rows) {
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t c = 0; c < rows[r].size(); ++c) {
            poletko& cell = pole[i0 + r][j0 + c];
            cell.tree = rows[r][c] != '.';
            cell.fire = rows[r][c] == 'F';
        }
}

// The same cells read back; '?' for a burning cell without a tree.
Grid Read(int i0, int j0, const Grid& shape) {
    Grid rows = shape;
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t c = 0; c < rows[r].size(); ++c) {
            const poletko& cell = pole[i0 + r][j0 + c];
            rows[r][c] = cell.fire ? (cell.tree ? 'F' : '?') : (cell.tree ? 'T' : '.');
        }
    return rows;
}

void ClearGrid(float height) {
    for (auto& row : pole)
        for (poletko& cell : row) {
            cell.tree = cell.fire = false;
            cell.y = height;
        }
}

// The fire's globals as a program starts with them, on flat ground.
class FireGrid : public ::testing::Test {
protected:
    void SetUp() override {
        ClearGrid(kGround);
        ResetFlares();
        g_terrain_fire = false;
        g_terrain_fire_time = 0;
        g_terrain_fire_time_step = g_terrain_fire_default_time_step;
        g_update_fire = false;
        g_heli_water_full = g_heli_water = false;
        g_heli_water_time = 0;
        g_fire_water_state = fire_water_state{};
        g_timer = 1000000;
        wind = winder{};
    }
    void TearDown() override {
        ClearGrid(0);
        ResetFlares();
        g_terrain_fire = false;
        g_update_fire = false;
        g_terrain_fire_time_step = g_terrain_fire_default_time_step;
    }
};

// ---- spread ------------------------------------------------------------------------------------

TEST_F(FireGrid, EachStepOneBurningCellSpreadsToItsWoodedNeighbours) {
    struct Case {
        const char* name;
        int i0, j0;
        Grid before;
        unsigned int step, elapsed;  // the interval, and the time since the last step
        bool fireFlag;
        Grid after;
    };
    const Grid ring = {"TTTTT", ".TTT.", ".TFT.", ".TTT.", "....."};
    const Grid ringBurnt = {"TTTTT", ".FFF.", ".FFF.", ".FFF.", "....."};
    const Case cases[] = {
        {"all eight neighbours, none further", 10, 20, ring, 120000, 120001, true, ringBurnt},
        {"x is scanned first: row 0 goes before column 0", 10, 20,
         {"...TF", "...TT", ".....", "TT...", "FT..."}, 120000, 120001, true,
         {"...FF", "...FF", ".....", "TT...", "FT..."}},
        {"a cell with nothing left to catch passes its turn on", 10, 20,
         {"FF...", "FF...", ".....", "...TT", "...TF"}, 120000, 120001, true,
         {"FF...", "FF...", ".....", "...FF", "...FF"}},
        {"at the low edge the missing neighbours are cell 0", 0, 0, {"FT.", "TT.", "..."}, 120000, 120001, true,
         {"FF.", "FF.", "..."}},
        {"not before more than the interval has passed", 10, 20, ring, 120000, 120000, true, ring},
        {"an interval of 0 never spreads", 10, 20, ring, 0, 4000000000u, true, ring},
        {"nothing while the fire flag is down", 10, 20, ring, 120000, 120001, false, ring},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearGrid(kGround);
        Paint(c.i0, c.j0, c.before);
        g_terrain_fire = c.fireFlag;
        g_terrain_fire_time_step = c.step;
        g_terrain_fire_time = 5000;
        g_timer = 5000 + c.elapsed;
        UpdateFire();
        EXPECT_EQ(Read(c.i0, c.j0, c.before), c.after);
        const bool stepped = c.fireFlag && c.step != 0 && c.elapsed > c.step;
        EXPECT_EQ(g_terrain_fire_time, stepped ? g_timer : 5000u);
    }
}

TEST_F(FireGrid, CountsTheBurningCellsOfTheFireBlock) {
    Paint(0, 0, {"F.", ".F"});
    pole[497][497].fire = true;
    pole[498][10].fire = true;  // outside the block the fire lives in
    EXPECT_EQ(GetPoleFireMax(), 3);
    EXPECT_TRUE(CheckFire());
    PoleFireClear();
    EXPECT_FALSE(CheckFire());
    EXPECT_TRUE(pole[498][10].fire) << "the clear covers the same block";
}

// ---- water -------------------------------------------------------------------------------------

struct Drop {
    float x, y, z;
    int type;
};

// A particle as the particle system lists it.
void Spawn(const Drop& d) {
    AddFlare(d.type, d.x, d.y, d.z, 1, 100, 0, 90, 0.1f, 0.5f, 0.1f);
    UpdateFlares();
}

float Centre(int cell) { return 25.0f * cell + 12.5f; }

TEST_F(FireGrid, WaterNearTheGroundPutsOutItsCellAndTheEightAround) {
    struct Case {
        const char* name;
        int i0, j0;
        Grid before;
        float ground;
        Drop drop;
        Grid after;
    };
    const Grid block = {"FFFFF", "FFFFF", "FFFFF", "FFFFF", "FFFFF"};
    const Grid doused = {"FFFFF", "FTTTF", "FTTTF", "FTTTF", "FFFFF"};
    const Case cases[] = {
        {"a drop 4 above the ground", 10, 20, block, kGround, {Centre(12), kGround + 4, Centre(22), kWater}, doused},
        {"5 above puts nothing out", 10, 20, block, kGround, {Centre(12), kGround + 5, Centre(22), kWater}, block},
        {"only water does", 10, 20, block, kGround, {Centre(12), kGround + 1, Centre(22), 0}, block},
        {"over the sea the surface is the ground", 10, 20, block, -20, {Centre(12), 4, Centre(22), kWater}, doused},
        {"and 6 above the sea is too high", 10, 20, block, -20, {Centre(12), 6, Centre(22), kWater}, block},
        {"at the low edge cell 0 stands for -1", 0, 0, {"FFF", "FFF", "FFF"}, kGround,
         {Centre(0), kGround + 1, Centre(1), kWater}, {"TTT", "TTT", "FFF"}},
        {"the strip just below 0 falls in cell 0", 0, 0, {"FFF", "FFF", "FFF"}, kGround,
         {-10, kGround + 1, Centre(1), kWater}, {"TTT", "TTT", "FFF"}},
        {"the last cell of the map", 497, 497, {"FFF", "FFF", "FFF"}, kGround,
         {Centre(499), kGround + 1, Centre(499), kWater}, {"FFF", "FTT", "FTT"}},
        {"off the map", 497, 497, {"FFF", "FFF", "FFF"}, kGround, {12500, kGround + 1, Centre(499), kWater},
         {"FFF", "FFF", "FFF"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearGrid(c.ground);
        ResetFlares();
        Paint(c.i0, c.j0, c.before);
        g_terrain_fire = true;
        g_terrain_fire_time = 5000;
        Spawn(c.drop);
        EXPECT_TRUE(UpdateWaterFire()) << "other cells still burn";
        EXPECT_EQ(Read(c.i0, c.j0, c.before), c.after);
        EXPECT_EQ(g_terrain_fire_time, c.after == c.before ? 5000u : g_timer) << "a doused fire delays the spread";
    }
}

TEST_F(FireGrid, TheLastCellOutEndsTheFire) {
    Paint(10, 20, {"F"});
    g_terrain_fire = true;
    Spawn({Centre(10), kGround + 1, Centre(20), kWater});
    EXPECT_FALSE(UpdateWaterFire());
    EXPECT_FALSE(g_terrain_fire);
    EXPECT_TRUE(g_update_fire);
}

// Putting any fire out restarts the spread's wait: a full interval from the
// water, not from the last spread.
TEST_F(FireGrid, WaterDelaysTheSpread) {
    const Grid burning = {".....", ".TTT.", ".TFT.", ".TTT.", "....F"};
    Paint(10, 20, burning);
    g_terrain_fire = true;
    g_terrain_fire_time = 0;
    const unsigned int step = g_terrain_fire_time_step;
    g_timer = step;
    Spawn({Centre(14), kGround + 1, Centre(24), kWater});  // on the lone fire in the corner
    UpdateWaterFire();
    ResetFlares();

    g_timer = step + 1;  // past the interval since the last spread
    UpdateFire();
    EXPECT_EQ(Read(10, 20, burning), Grid({".....", ".TTT.", ".TFT.", ".TTT.", "....T"}));
    g_timer = 2 * step + 1;
    UpdateFire();
    EXPECT_EQ(Read(10, 20, burning), Grid({".....", ".FFF.", ".FFF.", ".FFF.", "....T"}));
}

// ---- the bucket drop ---------------------------------------------------------------------------

float g_states[MAX_KEY];

void ReadTestState(ZAV_PlayerInputStateData* cell) { cell->m_state = g_states[cell->m_index - 1]; }

// The action map read from a table of states the test writes.
class TestActions {
public:
    TestActions() : saved_(g_player_input) {
        g_player_input = new ZAV_PlayerInput(MAX_KEY, INPUT_STATE_MAX);
        for (int action = 0; action < MAX_KEY; ++action) {
            g_player_input->SetIndex(action, INPUT_STATE_KEYBOARD, action + 1);
            g_player_input->Assign(action, INPUT_STATE_KEYBOARD, ReadTestState);
        }
        std::memset(g_states, 0, sizeof(g_states));
    }
    ~TestActions() {
        delete g_player_input;
        g_player_input = saved_;
    }
    TestActions(const TestActions&) = delete;
    TestActions& operator=(const TestActions&) = delete;

    void Set(int action, float state) { g_states[action] = state; }

private:
    ZAV_PlayerInput* saved_;
};

// A mission part whose target 0 names building `index`, current while it lives.
class OnePartMission {
public:
    explicit OnePartMission(int index) : parts_(new game_missions_part_t[1]()) {
        parts_[0].m_target_max = 1;
        parts_[0].m_target[0].m_index = index;
        g_mission.m_part = parts_.get();
        g_mission.m_part_max = 1;
        g_mission.m_part_num = 0;
        g_mission_target_index = 0;
    }
    ~OnePartMission() {
        g_mission.m_part = nullptr;
        g_mission.m_part_max = 0;
        g_mission.m_part_num = 0;
        g_mission_target_index = -1;
    }
    OnePartMission(const OnePartMission&) = delete;
    OnePartMission& operator=(const OnePartMission&) = delete;

private:
    std::unique_ptr<game_missions_part_t[]> parts_;
};

constexpr int kLoad = 0;

// A hooked load as the rope leaves it, in a world of the test's: the load's
// body in its building slot and a joint that marks it hooked.
class HookedBucket {
public:
    explicit HookedBucket(const btVector3& at) {
        m_dynamicsWorld = &world_.world;
        dMatrix m = GetIdentityMatrix();
        m.m_posit = dVector(at.x(), at.y(), at.z(), 1);
        load_ = std::make_unique<ZAV_PhysicRigid>(m_dynamicsWorld, new btBoxShape(btVector3(0.5f, 0.5f, 0.5f)), 0, m);
        rope_ = std::make_unique<ZAV_PhysicRigid>(m_dynamicsWorld, new btBoxShape(btVector3(0.05f, 1, 0.05f)), 0, m);
        joint_ = std::make_unique<btGeneric6DofConstraint>(*load_->m_body, *rope_->m_body, btTransform::getIdentity(),
                                                           btTransform::getIdentity(), true);
        MAXBUILDINGS = kLoad + 1;
        g_physic_building[kLoad].m_physic = load_.get();
        g_physic_target_rope_joint = joint_.get();
        g_helicopter.m_joint_line_index = 0;
    }
    ~HookedBucket() {
        g_physic_building[kLoad].m_physic = nullptr;
        g_physic_target_rope_joint = nullptr;
        g_helicopter.m_joint_line_index = -1;
        MAXBUILDINGS = 0;
        joint_.reset();
        rope_.reset();
        load_.reset();
        m_dynamicsWorld = nullptr;
    }
    HookedBucket(const HookedBucket&) = delete;
    HookedBucket& operator=(const HookedBucket&) = delete;

private:
    koravel_test::SoftPhysicWorld world_;
    std::unique_ptr<ZAV_PhysicRigid> load_, rope_;
    std::unique_ptr<btGeneric6DofConstraint> joint_;
};

int WaterParticlesAt(float x, float y, float z) {
    int n = 0;
    for (const flary& f : flara)
        if (f.jest && f.jaka == kWater && f.x == x && f.y == y && f.z == z)
            ++n;
    return n;
}

class BucketDrop : public FireGrid {
protected:
    void SetUp() override {
        FireGrid::SetUp();
        editmode = false;
        vehicle[0].lifting = 500;
    }
    void TearDown() override {
        vehicle[0].lifting = 0;
        FireGrid::TearDown();
    }

    // Frames 10 ms apart; the first with the action key pressed.
    void Drop(TestActions& actions, int frames) {
        for (int n = 0; n < frames; ++n) {
            actions.Set(KEY_ACTION, n == 0 ? 1 : 0);
            UpdateParticleWater();
            g_timer += 10;
        }
    }
};

// A full bucket empties over `lifting` ms, a water particle every 50 ms and a
// little more at the hooked load; without all that the rope state asks for
// there is no water, yet the bucket empties all the same.
TEST_F(BucketDrop, APressEmptiesTheBucketOverLiftingMilliseconds) {
    struct Case {
        const char* name;
        float lifting;
        bool hooked, ropeJoint, target;
        int particles;  // at 0, 60, 120, ... ms of the drop
    };
    const Case cases[] = {
        {"half a second", 500, true, true, true, 9},
        {"two seconds", 2000, true, true, true, 34},
        {"no load hooked", 500, false, true, true, 0},
        {"no rope joint", 500, true, false, true, 0},
        {"the target past the part's", 500, true, true, false, 0},
    };
    const btVector3 bucket(300, 40, 500);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetFlares();
        g_fire_water_state = fire_water_state{};
        TestActions actions;
        HookedBucket hooked(bucket);
        OnePartMission mission(kLoad);
        if (!c.hooked)
            g_physic_target_rope_joint = nullptr;
        if (!c.ropeJoint)
            g_helicopter.m_joint_line_index = -1;
        if (!c.target)
            g_mission_target_index = 1;
        vehicle[0].lifting = c.lifting;
        g_heli_water_full = true;

        const unsigned int start = g_timer;
        const int running = static_cast<int>(c.lifting) / 10 + 1;  // frames with elapsed <= lifting
        Drop(actions, running);
        EXPECT_TRUE(g_heli_water);
        EXPECT_EQ(g_heli_water_time, start);
        Drop(actions, 1);
        EXPECT_FALSE(g_heli_water) << "over once lifting has passed";
        EXPECT_FALSE(g_heli_water_full) << "the bucket is empty";
        EXPECT_EQ(WaterParticlesAt(bucket.x(), bucket.y(), bucket.z()), c.particles);
    }
}

// The action key starts a drop only from a full bucket, once per press, never
// in edit mode, and a press during a drop does not start it again.
TEST_F(BucketDrop, TheActionKeyStartsOneDropPerPress) {
    TestActions actions;
    struct Step {
        const char* what;
        bool full, edit;
        float key;
        bool running;  // afterwards
    };
    const Step steps[] = {
        {"an empty bucket", false, false, 1, false},
        {"released", false, false, 0, false},
        {"in edit mode", true, true, 1, false},
        {"released", true, false, 0, false},
        {"pressed", true, false, 1, true},
        {"released during the drop", true, false, 0, true},
        {"pressed again during the drop", true, false, 1, true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        if (!g_heli_water)
            g_heli_water_full = s.full;
        editmode = s.edit;
        actions.Set(KEY_ACTION, s.key);
        UpdateParticleWater();
        EXPECT_EQ(g_heli_water, s.running);
        g_timer += 10;
    }
    EXPECT_EQ(g_heli_water_time, g_timer - 30) << "the drop started at the first press only";

    // A press held through the end of its drop does not empty the bucket filled again.
    actions.Set(KEY_ACTION, 0);
    g_timer += 1000;
    UpdateParticleWater();
    ASSERT_FALSE(g_heli_water);
    g_heli_water_full = true;
    actions.Set(KEY_ACTION, 1);
    UpdateParticleWater();
    ASSERT_TRUE(g_heli_water);
    g_timer += 1000;
    UpdateParticleWater();
    ASSERT_FALSE(g_heli_water);
    g_heli_water_full = true;
    UpdateParticleWater();
    EXPECT_FALSE(g_heli_water) << "still the same press";
    actions.Set(KEY_ACTION, 0);
    UpdateParticleWater();
    actions.Set(KEY_ACTION, 1);
    UpdateParticleWater();
    EXPECT_TRUE(g_heli_water) << "a new press";
    editmode = false;
}

// ---- virtual trees -----------------------------------------------------------------------------

class VirtualTrees : public FireGrid {
protected:
    void SetUp() override {
        FireGrid::SetUp();
        savedTrees_ = MAXTREES;
        MAXTREES = 0;
        tree[0] = drzewa{};
        tree[0].real = true;
        tree[0].jest = true;
        MAXTREES = 1;  // one real tree of the level
    }
    void TearDown() override {
        MAXTREES = savedTrees_;
        m_dynamicsWorld = nullptr;
        FireGrid::TearDown();
    }
    int savedTrees_ = 0;
};

TEST_F(VirtualTrees, AFireMissionPlantsOneTreeACellOnTheGroundOrARoof) {
    koravel_test::SoftPhysicWorld world;
    m_dynamicsWorld = &world.world;
    // A roof 30 high over cell (40, 40).
    dMatrix roof = GetIdentityMatrix();
    roof.m_posit = dVector(1000, 29, 1000, 1);
    ZAV_PhysicRigid house(m_dynamicsWorld, new btBoxShape(btVector3(30, 1, 30)), 0, roof);

    ZAV_AddUnrealTree(7, 9, false);
    ASSERT_EQ(MAXTREES, 2);
    const drzewa& t = tree[1];
    EXPECT_TRUE(t.jest);
    EXPECT_FALSE(t.real);
    EXPECT_EQ(t.polx, 7);
    EXPECT_EQ(t.polz, 9);
    EXPECT_GE(t.x, 25 * 7);
    EXPECT_LT(t.x, 25 * 7 + 6.25f) << "in the first quarter of the cell";
    EXPECT_GE(t.z, 25 * 9);
    EXPECT_LT(t.z, 25 * 9 + 6.25f);
    EXPECT_NEAR(t.y, kGround - 0.2f, 1e-4f);
    EXPECT_TRUE(pole[7][9].tree);
    EXPECT_FALSE(pole[7][9].fire);
    EXPECT_FALSE(g_terrain_fire);

    ZAV_AddUnrealTree(40, 40, true);
    ASSERT_EQ(MAXTREES, 3);
    EXPECT_NEAR(tree[2].y, 30, 0.01f) << "on the roof";
    EXPECT_TRUE(pole[40][40].fire);
    EXPECT_TRUE(g_terrain_fire);

    // A mission restarted lights its cells again: no second tree, the flags all the same.
    g_terrain_fire = false;
    ZAV_AddUnrealTree(7, 9, true);
    ZAV_AddUnrealTree(40, 40, true);
    EXPECT_EQ(MAXTREES, 3);
    EXPECT_TRUE(pole[7][9].fire);
    EXPECT_TRUE(g_terrain_fire);
}

TEST_F(VirtualTrees, AFullTreeArrayTakesNoneButTheCellBurns) {
    MAXTREES = TREES_MAX;
    ZAV_AddUnrealTree(5, 6, true);
    EXPECT_EQ(MAXTREES, TREES_MAX);
    EXPECT_TRUE(pole[5][6].tree);
    EXPECT_TRUE(pole[5][6].fire);
    EXPECT_TRUE(g_terrain_fire);
}

TEST_F(VirtualTrees, ACellOffTheMapIsLeftAlone) {
    for (const auto& cell : {std::pair<int, int>{-1, 0}, {0, -1}, {TERRAIN_CELLS, 0}, {0, TERRAIN_CELLS}}) {
        ZAV_AddUnrealTree(cell.first, cell.second, true);
        EXPECT_EQ(MAXTREES, 1);
        EXPECT_FALSE(g_terrain_fire);
    }
}

// ---- explosion ---------------------------------------------------------------------------------

std::vector<flary> LiveParticles() {
    std::vector<flary> live;
    for (const flary& f : flara)
        if (f.jest)
            live.push_back(f);
    return live;
}

// A hundred particles: fire at the point and scattered about it, smoke and
// growing dust, all rising; the seed decides them all.
TEST_F(FireGrid, AnExplosionWithAFixedSeed) {
    const dVector at(200, 15, 300, 1);
    ZAV_Srand(77);
    AddSimpleExplosion(at);
    const std::vector<flary> first = LiveParticles();
    ASSERT_EQ(first.size(), 100u);

    int fire = 0, smoke = 0, dust = 0, scattered = 0;
    for (const flary& f : first) {
        SCOPED_TRACE(f.jaka);
        fire += f.jaka == 0;
        smoke += f.jaka >= 2 && f.jaka <= 4;
        dust += f.jaka == 17;
        EXPECT_EQ(f.y, at.m_y);
        const bool off = f.x != at.m_x || f.z != at.m_z;
        scattered += off;
        EXPECT_LE(std::fabs(f.x - at.m_x), 10);
        EXPECT_LE(std::fabs(f.z - at.m_z), 10);
        EXPECT_GE(f.roty, -149);
        EXPECT_LE(f.roty, -30) << "upward";
        EXPECT_EQ(f.sizer, f.jaka == 17 ? 8 : 1);
        EXPECT_GE(f.size, 1);
        EXPECT_LE(f.size, 4 + 0.07f * 99 + 1e-4f);
    }
    EXPECT_EQ(fire, 80);
    EXPECT_EQ(smoke, 10);
    EXPECT_EQ(dust, 10);
    EXPECT_GT(scattered, 10) << "the scattered fire and the dust start about the point";
    EXPECT_LE(scattered, 20);

    ResetFlares();
    ZAV_Srand(77);
    AddSimpleExplosion(at);
    const std::vector<flary> second = LiveParticles();
    ASSERT_EQ(second.size(), first.size());
    for (size_t i = 0; i < first.size(); ++i)
        EXPECT_EQ(std::memcmp(&first[i], &second[i], sizeof(flary)), 0) << "particle " << i;
}

// ---- the bucket over a fire, frame by frame -------------------------------------------------------

// The generated helicopter stands on its level; its cargo hook carries the
// bucket over two burning trees (the rope state set here as the hook action
// leaves it). The action key empties the bucket, and the water puts the fire out.
TEST(BucketRun, TheBucketPutsAFireOut) {
    TempDir dir;
    koravel_test::GameHarness harness;
    harness.PrefillTimeScale();
    koravel_test::FlightLevel level(KORAVEL_RUNTIME_DIR, dir.path());
    ASSERT_TRUE(level.ok());
    TestActions actions;
    g_pause = false;
    editmode = false;
    wind = winder{};
    ResetFlares();
    g_fire_water_state = fire_water_state{};
    g_update_fire = false;

    using koravel_test::FlightLevel;
    const int savedTrees = MAXTREES;
    const int fi = WorldToCell(FlightLevel::kStartX + 80), fj = WorldToCell(FlightLevel::kStartZ);
    ZAV_AddUnrealTree(fi, fj, true);
    ZAV_AddUnrealTree(fi + 1, fj, true);
    ASSERT_EQ(GetPoleFireMax(), 2);
    g_timer = ZAV_GetTime();
    g_terrain_fire_time = g_timer;

    SetRope(1);
    ASSERT_GE(g_helicopter.m_joint_line_index, 0) << "the generated helicopter has a cargo hook";
    // The bucket hangs 12 above the burning cell from a rope body; both go with the level.
    dMatrix m = GetIdentityMatrix();
    m.m_posit = dVector(Centre(fi), FlightLevel::kGround + 12, Centre(fj), 1);
    g_physic_rope_alt = new ZAV_PhysicRigid(m_dynamicsWorld, new btBoxShape(btVector3(0.05f, 1, 0.05f)), 0, m);
    m.m_posit.m_y -= 1;
    g_physic_building[kLoad].m_physic =
        new ZAV_PhysicRigid(m_dynamicsWorld, new btBoxShape(btVector3(0.5f, 0.5f, 0.5f)), 100, m);
    btTransform inRope = btTransform::getIdentity();
    inRope.setOrigin(btVector3(0, -1, 0));
    btRigidBody* bucket = g_physic_building[kLoad].m_physic->m_body;
    g_physic_target_rope_joint =
        new btGeneric6DofConstraint(*bucket, *g_physic_rope_alt->m_body, btTransform::getIdentity(), inRope, true);
    m_dynamicsWorld->addConstraint(g_physic_target_rope_joint, true);
    MAXBUILDINGS = kLoad + 1;
    building[kLoad] = budynki{};
    OnePartMission mission(kLoad);
    g_heli_water_full = true;  // as the mission check fills it

    actions.Set(KEY_ACTION, 1);
    koravel_test::SimulationFrame(harness);
    actions.Set(KEY_ACTION, 0);
    ASSERT_TRUE(g_heli_water);
    const int dropFrames = static_cast<int>(vehicle[0].lifting * 60 / 1000) + 1;
    int frames = 1;
    while (g_terrain_fire && frames < dropFrames + 120) {
        koravel_test::SimulationFrame(harness);
        ++frames;
    }
    EXPECT_FALSE(g_terrain_fire) << "after " << frames << " frames";
    EXPECT_EQ(GetPoleFireMax(), 0);
    EXPECT_TRUE(pole[fi][fj].tree);
    EXPECT_LT(frames, dropFrames) << "out before the bucket was empty";

    while (g_heli_water && frames < dropFrames + 10) {
        koravel_test::SimulationFrame(harness);
        ++frames;
    }
    EXPECT_FALSE(g_heli_water_full) << "the bucket emptied";

    pole[fi][fj].tree = pole[fi + 1][fj].tree = false;
    MAXTREES = savedTrees;
    MAXBUILDINGS = 0;
    ResetFlares();
}

}  // namespace

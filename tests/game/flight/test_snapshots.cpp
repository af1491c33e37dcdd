// Developer snapshots on a small level in memory: the file's layout, a round
// trip through the profile slot, what a load does to the pilot, the rotors and
// the mission, damaged files refused whole, and the developer keys.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <BulletSoftBody/btSoftRigidDynamicsWorld.h>
#include <btBulletDynamicsCommon.h>

#include "core/zav.h"
#include "core/zav_keyboard.h"
#include "flight/fire.h"
#include "flight/flight.h"
#include "flight/physic_snapshot.h"
#include "flight/physics.h"
#include "flight/player.h"
#include "flight/ships.h"
#include "math/dMatrix.h"
#include "math/dVector.h"
#include "missions/missions.h"
#include "model/zav_ms3d_model.h"
#include "physics/zav_physic.h"
#include "physics/zav_physiccontrol.h"
#include "shell/clock.h"
#include "shell/daylight.h"
#include "shell/input.h"
#include "shell/profiles.h"
#include "shell/shell.h"
#include "shell/time_scale.h"
#include "snapshot_level.h"
#include "sys_input.h"
#include "test_support.h"
#include "user_folder.h"
#include "world/particles.h"
#include "world/terrain.h"

namespace {

using Bytes = std::vector<unsigned char>;
using koravel_test::At;
using koravel_test::SnapshotLevel;

// Puts four bytes together, lowest first, so the result depends neither on the machine's byte
// order nor on alignment: bytes 40 E2 01 00 give 123456. The last byte is widened before its
// shift, because 0x80 or more moved up by 24 would not fit a signed int. Nothing is checked
// against the end of `b`, so callers assert the size first.
uint32_t U32(const Bytes& b, size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}
// Copies the bits instead of converting the number, so the value comes back exactly as it was
// stored.
float F32(const Bytes& b, size_t at) {
    const uint32_t bits = U32(b, at);
    float v;
    std::memcpy(&v, &bits, 4);
    return v;
}
// Each byte is widened to 64 bits before its shift; the shifts reach 56, which is undefined for a
// plain int.
double F64(const Bytes& b, size_t at) {
    uint64_t bits = 0;
    for (int i = 0; i < 8; ++i)
        bits |= static_cast<uint64_t>(b[at + i]) << (8 * i);
    double v;
    std::memcpy(&v, &bits, 8);
    return v;
}
// The inverse of U32, written over bytes that already exist: `at + 3` must lie inside `b`, since
// nothing grows. A negative count is passed as its unsigned pattern, 0xFFFFFFFF for -1.
void PutU32(Bytes& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<unsigned char>(v >> (8 * i));
}
// Goes through the bits so that a NaN or an infinity reaches the file unchanged, which the damaged
// files rely on.
void PutF32(Bytes& b, size_t at, float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    PutU32(b, at, bits);
}

// ---- the layout ------------------------------------------------------------------------------------

TEST(SnapshotFile, EveryFieldAtItsOffsetAndThePadsZero) {
    // Nearly every number set here is different, so two fields exchanged or shifted in the file
    // show up as a wrong value at a known offset.
    ZAV_MemData d;
    d.m_used = true;
    d.m_matrix_heli[0].m_x = 1.5f;
    d.m_matrix_heli.m_posit.m_w = 1;
    d.m_matrix_heli_add1[0].m_x = 2.5f;
    d.m_matrix_heli_add2[0].m_x = 3.5f;
    d.m_matrix_player.m_posit.m_z = 4.5f;
    // Listed in file order. Each vector takes 16 bytes from offset 260 on and gets 10 plus its
    // index, so the one at index 3 must be found as 13 at 260 + 3 * 16 = 308.
    btVector3* vectors[] = {&d.m_linear_player,     &d.m_angular_player,     &d.m_linear_heli,
                            &d.m_angular_heli,      &d.m_linear_heli_add1,   &d.m_angular_heli_add1,
                            &d.m_linear_heli_add2,  &d.m_angular_heli_add2,  &d.m_gravity_player,
                            &d.m_gravity_heli,      &d.m_gravity_heli_add1,  &d.m_gravity_heli_add2};
    for (int i = 0; i < 12; ++i)
        *vectors[i] = btVector3(10.0f + i, 0, 0);
    // The fourth component is stored too: the last vector starts at 436, so its w lies at 436 + 12
    // = 448.
    d.m_gravity_heli_add2.setW(0.25f);
    d.m_cam.x = 31;
    d.m_cam.remymouse = 44;
    d.m_player.x = 51;
    d.m_player.enginestart = true;
    d.m_player.enginepower = 52;
    d.m_player.collective_speed = 60;
    d.m_player.searchlight = true;
    d.m_player_active = true;
    d.m_camera_mode = 7;
    d.m_distort = 0.75f;
    d.m_exist = true;
    d.m_heli_joint = true;
    d.m_heli_add_rot = 81;
    d.m_heli_add_rot_accelerate = 82;
    d.m_mission_failed = true;
    d.m_mission_num = 5;
    d.m_mission_part_num = 1;
    d.m_time_pause = 123456;
    d.m_mission_time = 1001;
    d.m_mission_part_time = 1002;
    d.m_mission_point_time = 1003;
    // The last ship is filled to pin both the size of an entry and the end of the table. An entry
    // is 104 bytes (flag and pads 4, distort 4, matrix 64, two vectors 32), so ship 19 starts at
    // 620 + 19 * 104 = 2596 and the table ends at 2700.
    d.m_ship_max = 20;
    d.m_ship[19].m_destroy = true;
    d.m_ship[19].m_distort = 91;
    d.m_ship[19].m_matrix[0].m_x = 92;
    d.m_ship[19].m_linear = btVector3(93, 0, 0);
    d.m_ship[19].m_angular = btVector3(94, 0, 0);
    ZAV_SaveBodyData block;
    block.m_matrix[0].m_x = 101;
    block.m_linear = btVector3(102, 0, 0);
    block.m_angular = btVector3(103, 0, 0);
    d.m_building.push_back(block);
    d.m_fire.push_back({7, 9});
    d.m_possx = 180.25;
    d.m_posmx = 183.5;
    d.m_in_mission = true;
    d.m_target_max = 2;
    // Only the second target is done, so the two flags at the end of the file differ and their
    // order can be checked.
    d.m_target_done[1] = true;

    const Bytes b = MemDataToBytes(d);
    // 2700 bytes of fixed part, then 4 + 96 for one building, 4 + 8 for one burning cell, 16 for
    // the two doubles, 1 for the mission flag and 4 + 2 for two targets. This has to stop the test
    // when it fails, because the reads below index without a bounds check.
    ASSERT_EQ(b.size(), 2835u);
    const struct {
        size_t offset;
        float value;
    } floats[] = {{4, 1.5f},    {64, 1},      {68, 2.5f},   {132, 3.5f},  {196 + 56, 4.5f}, {260, 10},
                  {276, 11},    {292, 12},    {308, 13},    {324, 14},    {340, 15},        {356, 16},
                  {372, 17},    {388, 18},    {404, 19},    {420, 20},    {436, 21},        {448, 0.25f},
                  {452, 31},    {504, 44},    {508, 51},    {524, 52},    {556, 60},        {572, 0.75f},
                  {580, 81},    {584, 82},    {2600, 91},   {2604, 92},   {2668, 93},       {2684, 94},
                  {2704, 101},  {2768, 102},  {2784, 103}};
    // Exact comparison is right here: the values are only copied, never calculated with.
    for (const auto& f : floats)
        EXPECT_EQ(F32(b, f.offset), f.value) << "at " << f.offset;
    const struct {
        size_t offset;
        uint32_t value;
    } words[] = {{568, 7},     {592, 5},    {596, 1},  {600, 123456}, {604, 1001}, {608, 1002}, {612, 1003},
                 {616, 20},    {2700, 1},   {2800, 1}, {2804, 7},     {2808, 9},   {2829, 2}};
    // The target count at 2829 is not on a four-byte boundary, as no pads follow the mission flag
    // before it; U32 reads it byte by byte all the same.
    for (const auto& w : words)
        EXPECT_EQ(U32(b, w.offset), w.value) << "at " << w.offset;
    for (size_t yes : {0, 520, 560, 564, 576, 577, 588, 2596, 2828, 2834})
        EXPECT_EQ(b[yes], 1) << "a true at " << yes;
    EXPECT_EQ(b[2833], 0) << "the first target not done";
    // In the fixed part a flag is padded up to the next multiple of four. Two neighbouring flags
    // share one group, so 576 and 577 leave only 578 and 579 as pads.
    for (size_t pad : {1, 2, 3, 521, 522, 523, 561, 562, 563, 565, 566, 567, 578, 579, 589, 590, 591, 2597, 2598, 2599})
        EXPECT_EQ(b[pad], 0) << "a pad at " << pad;
    EXPECT_EQ(F64(b, 2812), 180.25);
    EXPECT_EQ(F64(b, 2820), 183.5);
}

// ---- on the small level ------------------------------------------------------------------------------

class Snapshots : public ::testing::Test {
protected:
    // The level is built in the temporary folder, so `dir_` has to be constructed before `level_`.
    // Members are initialised in the order they are declared, not in the order written here.
    Snapshots() : level_(dir_.path()) {}

    void SetUp() override {
        ASSERT_TRUE(level_.ok());
        // The profile number is part of the snapshot path; the round trip looks for its file under
        // slot 3.
        activeprofile = 3;
        // The game clock is the real time less the paused time, so with no pause it stands at
        // 100000 when a test takes its snapshot.
        g_time_real = 100000;
        g_time_pause = 0;
        possx = 180;
        posmx = 183;
        // The slots, the keys and the burning cells are globals and outlive a test. They are
        // cleared before and after, so no snapshot or fire leaks into the next one.
        g_mem_data = ZAV_MemData{};
        g_snapshot_keys = snapshot_keys{};
        PoleFireClear();
    }
    void TearDown() override {
        PoleFireClear();
        g_mem_data = ZAV_MemData{};
        for (ZAV_MemData* slot : {&g_mem_slot1, &g_mem_slot2})
            *slot = ZAV_MemData{};
    }

    // A flight under way: everything moving, two cells burning, targets 0
    // and 2 of the first part done.
    static void Fly() {
        // The speeds are followed by ten steps of the physics, so the captured poses and speeds
        // come out of the simulation and are not the round numbers set here.
        ZAV_PhysicBodySetLinearVelocity(SnapshotLevel::Hull(), dVector(3, 1, -2, 1));
        ZAV_PhysicBodySetAngularVelocity(SnapshotLevel::Hull(), dVector(0.1f, 0.2f, 0.3f, 1));
        ZAV_PhysicBodySetAngularVelocity(SnapshotLevel::Rotor(), dVector(0, 9, 0, 1));
        ZAV_PhysicBodySetLinearVelocity(SnapshotLevel::Pilot(), dVector(1, 0, 1, 1));
        ZAV_PhysicBodySetLinearVelocity(SnapshotLevel::Ship(1), dVector(0, 0, 4, 1));
        for (int i = 0; i < 10; ++i)
            UpdatePhysic(1.0f / 60);
        // The second cell sits at the top of the range: 497 is accepted, while the damaged files
        // show 498 being refused. The switch is set by hand because the flags are written straight
        // into the grid.
        pole[3][4].fire = pole[497][497].fire = true;
        g_terrain_fire = true;
        // Target 1 stays open between two done ones, so flags restored one place off would be
        // noticed.
        g_mission.m_part[0].m_target[0].m_done = true;
        g_mission.m_part[0].m_target[2].m_done = true;
        g_ship[0].m_distort = 0.5f;
    }

    // Everything a load may change, as bytes: a capture of it, the pause
    // clock and the fire switch.
    static Bytes Live() {
        // Captures into a local, leaving the snapshot slots as they are, then adds the switch, the
        // raw pause clock and whether the pilot's body and the rotor joint exist. Two equal
        // results mean that a refused load touched none of this.
        ZAV_MemData now;
        QuickSave(&now);
        Bytes bytes = MemDataToBytes(now);
        bytes.push_back(static_cast<unsigned char>(g_terrain_fire));
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<unsigned char>(g_time_pause >> (8 * i)));
        bytes.push_back(g_physic_player ? 1 : 0);
        bytes.push_back(g_helicopter.m_joint ? 1 : 0);
        return bytes;
    }

    // Compares memory, which is stricter than ==: 0 and -0 differ, and the vector's unused fourth
    // component counts as well.
    static bool SameBits(const dMatrix& a, const dMatrix& b) { return std::memcmp(&a, &b, sizeof(dMatrix)) == 0; }
    static bool SameBits(const btVector3& a, const btVector3& b) { return std::memcmp(&a, &b, 16) == 0; }

    // Keep `dir_` above `level_`, which is constructed from its path. Destruction runs the other
    // way, so the level goes before its folder does.
    koravel_test::TempDir dir_;
    SnapshotLevel level_;
    koravel_test::ScopedUserFolder folder_;
};

TEST_F(Snapshots, ARoundTripThroughTheFileRestoresBodiesFireTimeOfDayTargetsAndTheClock) {
    Fly();
    ZAV_MemData taken;
    QuickSave(&taken);
    const std::string path = SnapshotPath("quick.bin");
    EXPECT_EQ(path, folder_.slotFile(3, "quick.bin"));
    ASSERT_TRUE(MemSaveToFile(taken, path.c_str()));

    // The flight goes on and the world changes.
    for (int i = 0; i < 30; ++i)
        UpdatePhysic(1.0f / 60);
    PoleFireClear();
    // A cell the snapshot does not hold. It must be out after the load, which shows that the fire
    // is replaced and not added to.
    pole[10][10].fire = true;
    possx = 200;
    posmx = 203;
    // One flag is taken away and another added, so the load has to clear as well as set.
    g_mission.m_part[0].m_target[0].m_done = false;
    g_mission.m_part[0].m_target[1].m_done = true;
    // The real clock runs on by 60000. After the load the difference must be 100000 again, so the
    // paused time has to make up those 60000.
    g_time_real += 60000;

    // Reading and applying are two steps: this one only fills a ZAV_MemData, and the live world
    // changes when QuickLoad is given it.
    ZAV_MemData read = MemLoadFromFile(path.c_str());
    ASSERT_TRUE(read.m_used);
    EXPECT_TRUE(pole[10][10].fire) << "reading applies nothing";
    EXPECT_EQ(possx, 200);

    ASSERT_TRUE(QuickLoad(&read));
    EXPECT_TRUE(SameBits(ZAV_PhysicBodyGetMatrix(SnapshotLevel::Hull()), taken.m_matrix_heli));
    EXPECT_TRUE(SameBits(SnapshotLevel::Hull()->getLinearVelocity(), taken.m_linear_heli));
    EXPECT_TRUE(SameBits(SnapshotLevel::Hull()->getAngularVelocity(), taken.m_angular_heli));
    EXPECT_TRUE(SameBits(ZAV_PhysicBodyGetMatrix(SnapshotLevel::Rotor()), taken.m_matrix_heli_add1));
    EXPECT_TRUE(SameBits(SnapshotLevel::Rotor()->getAngularVelocity(), taken.m_angular_heli_add1));
    EXPECT_TRUE(SameBits(ZAV_PhysicBodyGetMatrix(SnapshotLevel::Pilot()), taken.m_matrix_player));
    EXPECT_TRUE(SameBits(SnapshotLevel::Pilot()->getLinearVelocity(), taken.m_linear_player));
    EXPECT_TRUE(SameBits(ZAV_PhysicBodyGetMatrix(SnapshotLevel::Ship(1)), taken.m_ship[1].m_matrix));
    EXPECT_TRUE(SameBits(SnapshotLevel::Ship(1)->getLinearVelocity(), taken.m_ship[1].m_linear));
    EXPECT_EQ(g_ship[0].m_distort, 0.5f);
    EXPECT_TRUE(pole[3][4].fire);
    EXPECT_TRUE(pole[497][497].fire);
    EXPECT_FALSE(pole[10][10].fire);
    EXPECT_TRUE(g_terrain_fire);
    EXPECT_EQ(possx, 180);
    EXPECT_EQ(posmx, 183);
    const game_missions_part_t& part = g_mission.m_part[0];
    EXPECT_TRUE(part.m_target[0].m_done);
    EXPECT_FALSE(part.m_target[1].m_done);
    EXPECT_TRUE(part.m_target[2].m_done);
    EXPECT_EQ(g_time_real - g_time_pause, 100000u) << "the game clock goes on from the capture";
    // Bodies, controls and world as one: a second capture writes the same
    // file, but for the buildings, which a load leaves where they are.
    ZAV_MemData again;
    // The pause field is copied over because the load itself moved the pause clock. Everything
    // else must match byte for byte, which also covers the fields not compared one by one above.
    QuickSave(&again);
    again.m_time_pause = taken.m_time_pause;
    again.m_building = taken.m_building;
    EXPECT_EQ(MemDataToBytes(again), MemDataToBytes(taken));
}

TEST_F(Snapshots, ALoadSetsThePilotTheRotorsAndTheMissionPartAsTheSnapshotHadThem) {
    // `atCapture` brings about the state that is saved, `atLoad` then turns it into something
    // else, and `expect` looks for the saved state after the load. An empty `atCapture` means that
    // the common starting state is the one under test.
    struct row {
        const char* what;
        std::function<void()> atCapture;
        std::function<void()> atLoad;
        std::function<void()> expect;
    };
    const std::vector<row> rows = {
        {"taken with the pilot aboard: the body on foot goes",
         [] {
             PlayerDelete();
             g_player_active = false;
         },
         [] {
             // A pilot on foot is put into the world so that the load has a body to remove.
             PlayerCreate(At(0, 5, 0));
             g_player_active = true;
         },
         [] {
             EXPECT_EQ(g_physic_player, nullptr);
             EXPECT_FALSE(g_player_active);
         }},
        {"taken on foot: the body is made where the pilot stood", [] {}, [] { PlayerDelete(); },
         [] {
             ASSERT_NE(g_physic_player, nullptr);
             EXPECT_TRUE(g_player_active);
             // 110 is where the starting pose puts the pilot. No physics step runs between capture
             // and load, so the comparison can be exact.
             EXPECT_EQ(ZAV_PhysicBodyGetMatrix(SnapshotLevel::Pilot()).m_posit.m_x, 110.0f);
         }},
        {"taken without rotors: the hinges come off", [] { HelicopterRemoveUpRotor(); },
         [] { HelicopterAddUpRotor(); }, [] { EXPECT_EQ(g_helicopter.m_joint, nullptr); }},
        {"taken with rotors spinning up: hinged back on, the spin kept",
         [] { g_heli_add_rot_accelerate = 12; }, [] { HelicopterRemoveUpRotor(); },
         [] {
             EXPECT_NE(g_helicopter.m_joint, nullptr);
             EXPECT_EQ(g_heli_add_rot_accelerate, 12.0f);
         }},
        {"taken in the second part: its flags go there",
         [] {
             g_mission.m_part_num = 1;
             g_mission.m_part[1].m_target[1].m_done = true;
         },
         [] {
             // Back in the first part with the flag cleared, a load that wrote the flags before
             // changing the part would mark the first part's target 1 instead.
             g_mission.m_part_num = 0;
             g_mission.m_part[1].m_target[1].m_done = false;
         },
         [] {
             EXPECT_EQ(g_mission.m_part_num, 1);
             EXPECT_TRUE(g_mission.m_part[1].m_target[1].m_done);
             EXPECT_FALSE(g_mission.m_part[0].m_target[1].m_done);
         }},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        // Every row starts from the same state: pilot on foot, rotors on, first part. The rows
        // before leave others behind; the first one, for instance, ends without a pilot's body.
        g_player_active = true;
        if (!g_physic_player)
            PlayerCreate(g_player_default_matrix);
        HelicopterAddUpRotor();
        g_mission.m_part_num = 0;
        r.atCapture();
        ZAV_MemData d;
        QuickSave(&d);
        r.atLoad();
        ASSERT_TRUE(QuickLoad(&d));
        r.expect();
    }
}

// The damaged files of one good snapshot taken in the first part with two
// movable buildings, two burning cells and three targets:
//   2700 B = 2, blocks to 2896; F = 2 at 2896, cells to 2916; possx 2916,
//   posmx 2924; in-mission flag 2932; T = 3 at 2933; flags 2937..2939.
TEST_F(Snapshots, ADamagedFileIsRefusedWholeAndChangesNothing) {
    // Supplies the two burning cells that the offsets below count on.
    Fly();
    ZAV_MemData taken;
    QuickSave(&taken);
    const Bytes good = MemDataToBytes(taken);
    // All the damage below is placed by fixed offsets, so a file of another length has to end the
    // test here instead of corrupting the wrong fields.
    ASSERT_EQ(good.size(), 2940u);

    struct row {
        std::string what;
        std::function<void(Bytes&)> damage;
    };
    std::vector<row> rows;
    // Cuts at the edges of sections and inside them, from an empty file to one that lacks just its
    // last target flag. 724 is 620 + 104, right after the first ship.
    for (size_t cut : {0, 1, 4, 260, 452, 508, 564, 568, 577, 588, 600, 616, 620, 724, 2699, 2700, 2704, 2895, 2896,
                       2900, 2916, 2924, 2932, 2933, 2937, 2939})
        rows.push_back({"cut at " + std::to_string(cut), [cut](Bytes& b) { b.resize(cut); }});
    // These three make a damage function for one offset. They capture offset and value by copy, as
    // the returned function runs long after the call is over.
    const auto word = [](size_t at, uint32_t v) { return [at, v](Bytes& b) { PutU32(b, at, v); }; };
    const auto number = [](size_t at, float v) { return [at, v](Bytes& b) { PutF32(b, at, v); }; };
    const auto byte = [](size_t at, unsigned char v) { return [at, v](Bytes& b) { b[at] = v; }; };
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    // Counts are tried just past their limits and against the data that follows: 3 buildings when
    // only two blocks are there. Parts count from 0, so of two parts number 2 is already outside.
    // A flag byte may be 0 or 1 and nothing else. The sums name a field inside a block: 4 + 48 is
    // the x of the hull's position, 620 + 72 the first ship's linear speed. Eight bytes of 0xFF
    // form a NaN double.
    const std::vector<row> more = {
        {"a byte too many", [](Bytes& b) { b.push_back(0); }},
        {"no snapshot in it", byte(0, 0)},
        {"21 ships", word(616, 21)},
        {"-1 ships", word(616, 0xFFFFFFFF)},
        {"-1 buildings", word(2700, 0xFFFFFFFF)},
        {"3001 buildings", word(2700, 3001)},
        {"3 buildings", word(2700, 3)},
        {"-1 burning cells", word(2896, 0xFFFFFFFF)},
        {"a million burning cells", word(2896, 1000000)},
        {"a cell at 498", word(2900, 498)},
        {"a cell at -1", word(2904, 0xFFFFFFFF)},
        {"21 targets", word(2933, 21)},
        {"2 targets for a part of 3", word(2933, 2)},
        {"another mission", word(592, SnapshotLevel::kMission + 1)},
        {"part 2 of 2 parts", word(596, 2)},
        {"part -1", word(596, 0xFFFFFFFF)},
        {"a used byte of 2", byte(0, 2)},
        {"an engine byte of 2", byte(520, 2)},
        {"a searchlight byte of 255", byte(560, 255)},
        {"a pilot byte of 2", byte(564, 2)},
        {"a rotor byte of 2", byte(577, 2)},
        {"a sinking byte of 2", byte(620 + 104, 2)},
        {"an in-mission byte of 2", byte(2932, 2)},
        {"a target byte of 2", byte(2938, 2)},
        {"a NaN in the hull's matrix", number(4 + 48, nan)},
        {"a NaN in the camera", number(452, nan)},
        {"an infinite rotor spin", number(584, inf)},
        {"a NaN in a ship's speed", number(620 + 72, nan)},
        {"a NaN in a building's block", number(2704 + 64, nan)},
        {"a NaN time of day", [](Bytes& b) { std::fill(b.begin() + 2916, b.begin() + 2924, 0xFF); }},
    };
    rows.insert(rows.end(), more.begin(), more.end());

    const std::string path = SnapshotPath("quick.bin");
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        Bytes damaged = good;
        r.damage(damaged);
        koravel_test::WriteBytes(path, std::string(damaged.begin(), damaged.end()));
        // The slot in memory holds the good snapshot while the file on disk is damaged. A refused
        // file must neither replace the slot nor be made up for by loading from it.
        g_mem_data = taken;
        const Bytes before = Live();
        const size_t logLines = koravel_test::LogLines(folder_).size();

        EXPECT_FALSE(QuickLoad());
        EXPECT_EQ(Live(), before);
        EXPECT_TRUE(SameBits(g_mem_data.m_matrix_heli, taken.m_matrix_heli)) << "the slot keeps its snapshot";
        const std::vector<std::string> log = koravel_test::LogLines(folder_);
        // Exactly one new log line for each refusal; the check after it pins the path and the
        // start of the message and leaves the reason open.
        ASSERT_EQ(log.size(), logLines + 1);
        EXPECT_EQ(log.back().rfind("snapshot " + path + ": refused, ", 0), 0u) << log.back();
    }

    // The same file in order loads.
    koravel_test::WriteBytes(path, std::string(good.begin(), good.end()));
    // The counterpart to all the rows: in the same world the undamaged bytes are accepted, so it
    // was the damage that got the others refused.
    EXPECT_TRUE(QuickLoad());
}

TEST_F(Snapshots, ASnapshotOfAMissionKeptInASlotWaitsForThatMission) {
    ZAV_MemData d;
    QuickSave(&d);
    // The changes carry over from row to row, which is why the second one starts the mission again
    // before it changes the number.
    const struct {
        const char* what;
        void (*change)();
    } rows[] = {
        {"the mission stopped", [] { g_mission_in_progress = false; }},
        {"another mission", [] {
             g_mission_in_progress = true;
             g_mission.m_num = SnapshotLevel::kMission + 1;
         }},
        {"the parts released", [] { ZAV_MissionPartFree(); }},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        r.change();
        const Bytes before = Live();
        EXPECT_FALSE(QuickLoad(&d));
        EXPECT_EQ(Live(), before);
    }
}

// ---- the developer keys --------------------------------------------------------------------------

class SnapshotKeys : public Snapshots {
protected:
    void SetUp() override {
        Snapshots::SetUp();
        PlayerInputInit();
        ZAV_WIN_STATUS = true;
    }
    void TearDown() override {
        // Releases every key these tests use, so one that stops halfway leaves none held. The pump
        // has to come before the input is freed, or the releases would not be taken in.
        for (int vk : {ZAVK_LCTRL, ZAVK_LALT, ZAVK_F5, ZAVK_F9, ZAVK_1, ZAVK_2})
            Sys_InjectKeyForTesting(vk, false);
        PlayerInputUpdate();
        PlayerInputFree();
        ZAV_WIN_STATUS = false;
        Snapshots::TearDown();
    }
    // Keys go down or up, then a frame's pump.
    static void Keys(std::initializer_list<int> keys, bool down) {
        // All the keys change before the single pump, so a combination such as Ctrl with 1 and 2
        // arrives in one frame.
        for (int vk : keys)
            ASSERT_TRUE(Sys_InjectKeyForTesting(vk, down)) << vk;
        PlayerInputUpdate();
    }
    // The same, and the frame's developer keys.
    static bool Frame(std::initializer_list<int> keys, bool down) {
        // Passes on what MemLoadSave returns: true for a frame that loaded a snapshot, false for
        // one that only saved or did nothing.
        Keys(keys, down);
        return MemLoadSave();
    }
};

TEST_F(SnapshotKeys, CtrlSavesEverySlotPressedAltLoadsOneAFrame) {
    EXPECT_FALSE(Frame({ZAVK_LCTRL, ZAVK_1, ZAVK_2}, true));
    EXPECT_TRUE(koravel_test::FileExists(SnapshotPath("slot1.bin")));
    EXPECT_TRUE(koravel_test::FileExists(SnapshotPath("slot2.bin")));
    EXPECT_TRUE(g_mem_slot2.m_used);
    Frame({ZAVK_LCTRL, ZAVK_1, ZAVK_2}, false);

    // Slot 2 again, of another pose.
    ZAV_PhysicBodySetMatrix(SnapshotLevel::Hull(), At(100, 50, 100));
    Frame({ZAVK_LCTRL, ZAVK_2}, true);
    Frame({ZAVK_LCTRL, ZAVK_2}, false);

    // 90 is in neither slot, so the height after each call tells which one was loaded, if any.
    ZAV_PhysicBodySetMatrix(SnapshotLevel::Hull(), At(100, 90, 100));
    EXPECT_TRUE(Frame({ZAVK_LALT, ZAVK_1, ZAVK_2}, true));
    EXPECT_EQ(ZAV_PhysicBodyGetMatrix(SnapshotLevel::Hull()).m_posit.m_y, 20.0f) << "slot 1 only";
    // Called without a new pump, so no key is pressed afresh. The load of slot 2 was left waiting
    // by the frame before, and the third call finds nothing more to do.
    EXPECT_TRUE(MemLoadSave()) << "slot 2 in the next frame, the keys still held";
    EXPECT_EQ(ZAV_PhysicBodyGetMatrix(SnapshotLevel::Hull()).m_posit.m_y, 50.0f);
    EXPECT_FALSE(MemLoadSave()) << "held keys act once";
}

TEST_F(SnapshotKeys, F9ResetsTheControllersAndParticlesOnlyWhenItLoaded) {
    devmode = true;
    editmode = false;
    g_rt = 1;
    granica_fps = 60;
    struct row {
        const char* what;
        bool quickFile;
        bool reset;
    };
    // The order matters: the first row needs a folder without quick.bin, and the second writes one
    // with F5.
    for (const row r : {row{"no quick.bin", false, false}, row{"a quick.bin", true, true}}) {
        SCOPED_TRACE(r.what);
        if (r.quickFile) {
            Keys({ZAVK_F5}, true);
            MemLoadSave();
            Keys({ZAVK_F5}, false);
        }
        // The particle is the witness. In the first row it has to live through the same
        // UpdateGame, which shows that an ordinary frame does not remove it and that the load did
        // so in the second.
        AddFlare(0, 100, 30, 100, 1, 100, 0, 0, 0, 0, 0);
        Keys({ZAVK_F9}, true);
        UpdateGame();
        Keys({ZAVK_F9}, false);
        bool alive = false;
        // Looks through the whole pool, so it does not matter which entry AddFlare took.
        for (const flary& f : flara)
            alive = alive || f.jest;
        EXPECT_EQ(alive, !r.reset);
        // The first row's particle is still alive at this point and would otherwise be carried
        // into the second.
        ResetFlares();
    }
    devmode = false;
}

}  // namespace

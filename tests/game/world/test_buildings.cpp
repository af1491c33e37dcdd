// Placed buildings on a headless soft-rigid world as the game builds it: the
// level build from "bdgs.ini" (clamps, flattening, damaged files), the
// editor's Add and Remove with their rewrite of the file, grounding and the
// detail levels.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "editor/editor.h"
#include "flight/building_physics.h"
#include "flight/flight.h"
#include "flight/physics.h"
#include "flight/player.h"
#include "math/dMatrix.h"
#include "math/dVector.h"
#include "model/zav_ms3d_model.h"
#include "ms3d_load.h"
#include "physic_fixtures.h"
#include "physics/zav_physic.h"
#include "shell/camera.h"
#include "shell/log.h"
#include "shell/models.h"
#include "shell/profiles.h"
#include "soft_physic_fixtures.h"
#include "test_support.h"
#include "user_folder.h"
#include "world/buildings.h"
#include "world/buildings_file.h"
#include "world/terrain.h"

namespace {

using koravel_test::At;
using koravel_test::BoxModel;
using koravel_test::ReadBytes;
using koravel_test::WriteBytes;

// Runs the building code on real files in a temporary folder and compares three things that must
// agree: the building records, the physics bodies and the saved file. A test usually writes
// entries with Load, which builds the global tables from them, then edits through the globals the
// editor uses (editor.m_matrix for the place, g_building_index for the selection) and reads the
// file back with SavedEntries. The tables are shared by all the fixture's tests, so SetUp and
// TearDown bring them back to a known state. The last two tests check pure calculations without
// the fixture.
const char kFile[] = "gfx/maps/map01/bdgs.ini";

// Model slots of the fixture.
constexpr int kStatic = 5;   // a 2 x 4 x 2 box standing on its origin
constexpr int kMovable = 6;  // a crate of mass 3 whose lowest point is 2 below its origin
constexpr int kLights = 8;   // a static box with joint lights
constexpr int kEmpty = 9;    // no model loaded

void NoLoadingFrame() {}

// Builds a file entry from a placement matrix. The raw copy relies on dMatrix being 16 floats in a
// row; x, y and z land in elements 12, 13 and 14, which the tests read back.
BuildingFileEntry Entry(int typ, float x, float y, float z) {
    BuildingFileEntry e;
    e.typ = typ;
    const dMatrix m = At(x, y, z);
    memcpy(e.matrix, &m, sizeof e.matrix);
    return e;
}

std::string Bytes(const std::vector<unsigned char>& v) { return std::string(v.begin(), v.end()); }

// Reads the file with the game's own decoder. The checks are EXPECT because a gtest ASSERT cannot
// be used in a function that returns a value.
std::vector<BuildingFileEntry> SavedEntries() {
    const std::string bytes = ReadBytes(kFile);
    const BuildingFileContents c =
        DecodeBuildingFile(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    EXPECT_TRUE(c.lengthAgrees);
    EXPECT_TRUE(c.skipped.empty());
    return c.entries;
}

// Reads the body, not the building record; the two can differ. Slot i must hold a body, as the
// pointer is not checked.
dVector BodyPosition(int i) { return ZAV_PhysicBodyGetMatrix(g_physic_building[i].m_physic->m_body).m_posit; }

// The code under test opens kFile relative to the working directory, so the fixture moves into
// game_ and must move back before that folder is destroyed. Members are destroyed in reverse order
// after TearDown, so physics_ is still alive when TearDown deletes the bodies that stand in it.
class BuildingsTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(getcwd(oldFolder_, sizeof oldFolder_), nullptr);
        ASSERT_EQ(chdir(game_.path().c_str()), 0);
        for (const char* folder : {"gfx", "gfx/maps", "gfx/maps/map01"})
            mkdir(folder, 0755);
        koravel_test::ResetMs3dModule(false);
        m_dynamicsWorld = &physics_.world;
        level = 1;
        // Zeroed cells give flat land at height 0 with no cell marked as built on or visible;
        // tests raise or mark just the cells they need.
        memset(pole, 0, sizeof pole);
        for (int t = 0; t < MAXBUILDMODEL; ++t) {
            g_building_data[t] = ZAV_BuildingData{};
            g_building_data[t].m_collision_type = -1;
            g_building_data[t].m_joint_smoke_index = -1;
        }
        ASSERT_TRUE(koravel_test::LoadMs3d(b_model[kStatic], BoxModel({-1, 0, -1}, {1, 4, 1}), game_.file("a.ms3d")));
        ASSERT_TRUE(koravel_test::LoadMs3d(b_model[kMovable], BoxModel({-1, -2, -1}, {1, 1, 1}), game_.file("b.ms3d")));
        ASSERT_TRUE(koravel_test::LoadMs3d(b_model[kLights], BoxModel({-1, 0, -1}, {1, 2, 1}), game_.file("c.ms3d")));
        g_building_data[kMovable].m_mass = 3;
        g_building_data[kMovable].m_collision_type = 0;
        g_building_data[kLights].joint_flare.max = 1;
        editor.m_matrix = GetIdentityMatrix();
        g_building_index = -1;
        // The console shows lines only while the rotors turn at flying speed.
        g_heli_add_rot_accelerate = ROT_ACCELERATE_MAX;
        g_player_active = false;
        console[0].text[0] = '\0';
    }

    void TearDown() override {
        // The loop covers the whole table rather than MAXBUILDINGS, since tests set that count by
        // hand. Clearing the slot after the delete keeps the next test from finding a dangling
        // body.
        for (ZAV_DynamicObject& o : g_physic_building) {
            delete o.m_physic;
            o = ZAV_DynamicObject{};
        }
        MAXBUILDINGS = g_building_level_max = 0;
        for (int t : {kStatic, kMovable, kLights})
            b_model[t].Unload();
        m_dynamicsWorld = nullptr;
        g_building_index = -1;
        ASSERT_EQ(chdir(oldFolder_), 0);
    }

    void WriteFile(const std::vector<BuildingFileEntry>& entries) { WriteBytes(kFile, Bytes(EncodeBuildingFile(entries))); }
    void Load(const std::vector<BuildingFileEntry>& entries) {
        WriteFile(entries);
        LoadLevelBuildings(1, NoLoadingFrame);
    }
    std::vector<std::string> Log() const { return koravel_test::LogLines(user_); }
    // Matches the start of a line, so text after the given part is ignored. The double spaces in
    // some expected lines are part of the match.
    bool Logged(const std::string& start) const {
        for (const std::string& line : Log())
            if (line.compare(0, start.size(), start) == 0)
                return true;
        return false;
    }
    std::string Console() const { return console[0].text; }

    koravel_test::ScopedUserFolder user_;
    koravel_test::TempDir game_;
    koravel_test::SoftPhysicWorld physics_;
    char oldFolder_[4096] = {};
};

TEST_F(BuildingsTest, RecordsAreClampedOntoTheMapWhileBodiesKeepTheStoredMatrix) {
    // Records are held to 50..12450 in x and z and to at least 0 in y, and the cell is the clamped
    // coordinate over 25, cut to a whole number: 13000 becomes 12450, cell 498, and 2537.4 / 25 =
    // 101.496 gives 101. The body checks below use the unclamped x and y.
    struct Case {
        float x, y, z;
        float recordX, recordY, recordZ;
        int polx, polz;
    } cases[] = {
        {20, 5, 300, 50, 5, 300, 2, 12},
        {300, -3, 300, 300, 0, 300, 12, 12},
        {13000, 1, -40, 12450, 1, 50, 498, 2},
        {2512.5f, 0, 2537.4f, 2512.5f, 0, 2537.4f, 100, 101},
    };
    std::vector<BuildingFileEntry> entries;
    for (const Case& c : cases)
        entries.push_back(Entry(kStatic, c.x, c.y, c.z));
    Load(entries);
    ASSERT_EQ(MAXBUILDINGS, 4);
    EXPECT_EQ(g_building_level_max, 4);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const Case& c = cases[i];
        EXPECT_TRUE(building[i].jest);
        EXPECT_FLOAT_EQ(building[i].x, c.recordX);
        EXPECT_FLOAT_EQ(building[i].y, c.recordY);
        EXPECT_FLOAT_EQ(building[i].z, c.recordZ);
        EXPECT_EQ(building[i].polx, c.polx);
        EXPECT_EQ(building[i].polz, c.polz);
        EXPECT_TRUE(pole[c.polx][c.polz].building);
        EXPECT_FLOAT_EQ(BodyPosition(i).m_x, c.x);
        EXPECT_FLOAT_EQ(BodyPosition(i).m_y, c.y);
    }
    EXPECT_TRUE(Logged("buildings on level:  4"));
    // The 5 is the model number, kStatic, not an index: the table here ends at 3.
    EXPECT_TRUE(Logged("adding physics for building:  5"));
}

TEST_F(BuildingsTest, RaisedNeighboursComeDownToTheBuildingsCellInsideTheBand) {
    pole[100][100].y = 20;
    pole[99][100].y = 30;
    pole[101][101].y = 8;
    pole[102][100].y = 30;  // not a neighbour
    // A building in cell [2][50]: only neighbours with both indices in 3..498 change.
    pole[2][50].y = 15;
    pole[1][50].y = 40;
    pole[3][50].y = 40;
    pole[3][49].y = 9;
    // The extra 1 puts each building just inside its cell: 2501 / 25 gives 100 and 51 / 25 gives
    // 2. Cell [100][100] at height 20 pulls [99][100] down from 30, while [101][101] at 8 is
    // already lower and stays.
    Load({Entry(kStatic, 100 * 25 + 1, 0, 100 * 25 + 1), Entry(kStatic, 2 * 25 + 1, 0, 50 * 25 + 1)});
    EXPECT_FLOAT_EQ(pole[99][100].y, 20);
    EXPECT_FLOAT_EQ(pole[101][101].y, 8);
    EXPECT_FLOAT_EQ(pole[102][100].y, 30);
    EXPECT_FLOAT_EQ(pole[1][50].y, 40);
    EXPECT_FLOAT_EQ(pole[3][50].y, 15);
    EXPECT_FLOAT_EQ(pole[3][49].y, 9);
}

TEST_F(BuildingsTest, DamagedFileLoadsAndSavesEveryValidEntry) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Entries 1 and 2 have model numbers outside the table and entry 3 has a NaN in its matrix.
    // Entries 0, 4 and 5 survive and close up into slots 0, 1 and 2, so the log's entry numbers
    // are file positions, not building indices.
    std::vector<BuildingFileEntry> entries = {Entry(kStatic, 100, 0, 100), Entry(400, 200, 0, 200),
                                              Entry(-1, 300, 0, 300),     Entry(kStatic, nan, 0, 400),
                                              Entry(kEmpty, 500, 0, 500), Entry(kMovable, 600, 0, 600)};
    // N promises more than the bytes hold, and half an entry trails them.
    std::string bytes = Bytes(EncodeBuildingFile(entries));
    const int32_t promised = 9;
    // The count is the first four bytes of the file; 9 is promised where 6 entries follow.
    memcpy(&bytes[0], &promised, 4);
    bytes += std::string(30, '\x7f');
    WriteBytes(kFile, bytes);
    LoadLevelBuildings(1, NoLoadingFrame);

    ASSERT_EQ(MAXBUILDINGS, 3);
    EXPECT_EQ(building[0].typ, kStatic);
    EXPECT_EQ(building[1].typ, kEmpty);
    EXPECT_EQ(building[2].typ, kMovable);
    EXPECT_TRUE(Logged("bdgs.ini: length disagrees with its count"));
    EXPECT_TRUE(Logged("bdgs.ini: entry 1 skipped, model out of range: 400"));
    EXPECT_TRUE(Logged("bdgs.ini: entry 2 skipped, model out of range: -1"));
    EXPECT_TRUE(Logged("bdgs.ini: entry 3 skipped, matrix not finite"));
    // The empty slot's entry stands as the engine's stand-in box.
    ASSERT_NE(g_physic_building[1].m_physic, nullptr);
    EXPECT_EQ(g_physic_building[1].m_physic->m_collisionShape->getShapeType(), BOX_SHAPE_PROXYTYPE);

    editor.m_matrix = At(700, 0, 700);
    AddBuilding(kStatic);
    // The rewrite holds only what was loaded plus the new building, and SavedEntries checks that
    // its count now agrees with its length.
    const std::vector<BuildingFileEntry> saved = SavedEntries();
    ASSERT_EQ(saved.size(), 4u);
    const int expected[] = {kStatic, kEmpty, kMovable, kStatic};
    for (size_t i = 0; i < saved.size(); ++i)
        EXPECT_EQ(saved[i].typ, expected[i]);
    EXPECT_FLOAT_EQ(saved[1].matrix[12], 500);
}

TEST_F(BuildingsTest, MissingFileLeavesNoBuildingsAndNoSelection) {
    // Loading a building first gives the second load a table, a body and a selection to clear.
    Load({Entry(kStatic, 100, 0, 100)});
    g_building_index = 0;
    remove(kFile);
    LoadLevelBuildings(1, NoLoadingFrame);
    EXPECT_EQ(MAXBUILDINGS, 0);
    EXPECT_EQ(g_building_index, -1);
    EXPECT_EQ(g_physic_building[0].m_physic, nullptr);
}

TEST_F(BuildingsTest, RemovalMovesLaterBuildingsDownWithTheirBodies) {
    Load({Entry(kStatic, 100, 0, 100), Entry(kStatic, 200, 0, 200), Entry(kStatic, 300, 0, 300),
          Entry(kLights, 400, 0, 400), Entry(kMovable, 500, 0, 500)});
    // The pointers are kept to show that the bodies themselves move down a slot and are not built
    // anew. The names are one behind the slots, which are 3 and 4.
    ZAV_PhysicRigid* third = g_physic_building[3].m_physic;
    ZAV_PhysicRigid* fourth = g_physic_building[4].m_physic;
    ASSERT_EQ(g_building_joint_render_list_max, 1);
    EXPECT_EQ(g_building_joint_render_list_index[0], 3);

    g_building_index = 2;
    RemoveBuilding();
    ASSERT_EQ(MAXBUILDINGS, 4);
    EXPECT_EQ(g_building_index, -1);
    EXPECT_EQ(g_physic_building[2].m_physic, third);
    EXPECT_EQ(g_physic_building[3].m_physic, fourth);
    // The vacated last slot must let go of its pointer; otherwise two slots would own one body and
    // it would be deleted twice.
    EXPECT_EQ(g_physic_building[4].m_physic, nullptr);
    EXPECT_FALSE(building[4].jest);
    EXPECT_FLOAT_EQ(building[2].x, 400);
    EXPECT_FLOAT_EQ(building[3].x, 500);
    EXPECT_EQ(g_building_joint_render_list_max, 1);
    // The joint list stores building indices, so it has to follow the lit building from slot 3 to
    // slot 2.
    EXPECT_EQ(g_building_joint_render_list_index[0], 2);
    const std::vector<BuildingFileEntry> saved = SavedEntries();
    ASSERT_EQ(saved.size(), 4u);
    EXPECT_EQ(saved[2].typ, kLights);
    EXPECT_FLOAT_EQ(saved[3].matrix[12], 500);
    // One body fewer in the world: the removed one is gone, none is left behind.
    EXPECT_EQ(physics_.world.getNumCollisionObjects(), 4);
}

TEST_F(BuildingsTest, RemovalWithTheSelectionOutsideTheTableChangesNothing) {
    for (int count : {0, 2}) {
        // The selections are none, one past the last building and well beyond it; with an empty
        // table, index 0 is already outside.
        for (int selection : {-1, count, count + 5}) {
            SCOPED_TRACE(testing::Message() << count << " buildings, selection " << selection);
            std::vector<BuildingFileEntry> entries;
            for (int i = 0; i < count; ++i)
                entries.push_back(Entry(kStatic, 100.0f * (i + 1), 0, 100));
            Load(entries);
            const std::string before = ReadBytes(kFile);
            g_building_index = selection;
            RemoveBuilding();
            EXPECT_EQ(MAXBUILDINGS, count);
            EXPECT_EQ(ReadBytes(kFile), before);
            if (count > 0)
                EXPECT_NE(g_physic_building[count - 1].m_physic, nullptr);
        }
    }
}

TEST_F(BuildingsTest, AddSavesEveryBodyWhereItNowStands) {
    Load({Entry(kMovable, 100, 0, 100)});
    // The crate was pushed.
    ZAV_PhysicBodySetMatrix(g_physic_building[0].m_physic->m_body, At(140, 7, 90));
    editor.m_matrix = At(300, 2, 400);
    AddBuilding(kStatic);
    ASSERT_EQ(MAXBUILDINGS, 2);
    EXPECT_EQ(g_building_level_max, 2);
    // The cell follows from the placement: 300 / 25 = 12 and 400 / 25 = 16.
    EXPECT_TRUE(pole[12][16].building);
    const std::vector<BuildingFileEntry> saved = SavedEntries();
    ASSERT_EQ(saved.size(), 2u);
    // The crate was loaded at x = 100 but is saved at 140, so the save takes the matrix from the
    // body and not from the record.
    EXPECT_FLOAT_EQ(saved[0].matrix[12], 140);
    EXPECT_FLOAT_EQ(saved[0].matrix[13], 7);
    EXPECT_FLOAT_EQ(saved[1].matrix[12], 300);
    EXPECT_FLOAT_EQ(saved[1].matrix[14], 400);
}

TEST_F(BuildingsTest, AddAtANotANumberPlacementIndexesCellTwo) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    Load({});
    // The file loader skips a matrix that is not finite, but the editor's placement goes through
    // to the clamp. The clamp must turn NaN into the lower bound before the cell is worked out,
    // because converting NaN to an integer is undefined in C++.
    editor.m_matrix = At(nan, nan, nan);
    AddBuilding(kStatic);
    ASSERT_EQ(MAXBUILDINGS, 1);
    EXPECT_FLOAT_EQ(building[0].x, 50);
    EXPECT_FLOAT_EQ(building[0].y, 0);
    EXPECT_EQ(building[0].polx, 2);
    EXPECT_EQ(building[0].polz, 2);
}

TEST_F(BuildingsTest, ReusedSlotForgetsItsEarlierOccupantsMassAndType) {
    // Stale values are planted in both slots before the load, so the checks fail if a new building
    // takes over what the slot held.
    g_physic_building[0].m_mass = 5;
    g_physic_building[0].m_collision_type = 2;
    g_physic_building[1].m_mass = 5;
    Load({Entry(kStatic, 100, 0, 100), Entry(kMovable, 200, 0, 200)});
    EXPECT_EQ(g_physic_building[0].m_mass, 0);
    EXPECT_EQ(g_physic_building[0].m_collision_type, -1);
    EXPECT_EQ(g_physic_building[1].m_mass, 3);
    EXPECT_EQ(g_physic_building[1].m_collision_type, 0);
    EXPECT_FLOAT_EQ(g_physic_building[1].m_physic->m_body->getInvMass(), 1.0f / 3);
}

TEST_F(BuildingsTest, SaveBlockedByAFolderKeepsTheOldFileAndRunsOn) {
    Load({Entry(kStatic, 100, 0, 100)});
    const std::string before = ReadBytes(kFile);
    // The temporary file cannot be made where a folder stands (root too).
    ASSERT_EQ(mkdir("gfx/maps/map01/bdgs.ini.tmp", 0755), 0);
    editor.m_matrix = At(300, 0, 300);
    // The building joins the table although the save fails, so memory is ahead of the file until
    // the next save that works.
    AddBuilding(kStatic);
    EXPECT_EQ(MAXBUILDINGS, 2);
    EXPECT_EQ(ReadBytes(kFile), before);
    EXPECT_TRUE(Logged("cannot save gfx/maps/map01/bdgs.ini: Is a directory"));
    EXPECT_EQ(Console(), "Could not save the buildings: Is a directory");
    // The next edit, with the way clear, saves both.
    rmdir("gfx/maps/map01/bdgs.ini.tmp");
    g_building_index = 0;
    RemoveBuilding();
    // One loaded, one added and one removed leave a single entry, the building whose own save had
    // failed.
    EXPECT_EQ(SavedEntries().size(), 1u);
}

// The editor on a copy of map 01's generated file: each edit replaces the file
// whole (no temporary file left beside it) and a reload gives the edited table.
TEST_F(BuildingsTest, AddAndRemoveOnTheGeneratedMapRewriteItWhole) {
    // The working directory is already the temporary folder here, so KORAVEL_RUNTIME_DIR must be
    // an absolute path for the map to be found.
    const std::string generated = ReadBytes(std::string(KORAVEL_RUNTIME_DIR) + "/gfx/maps/map01/bdgs.ini");
    if (generated.empty())
        GTEST_SKIP() << "no generated map 01 in " << KORAVEL_RUNTIME_DIR;
    WriteBytes(kFile, generated);
    LoadLevelBuildings(1, NoLoadingFrame);
    const BuildingFileContents original =
        DecodeBuildingFile(reinterpret_cast<const unsigned char*>(generated.data()), generated.size());
    ASSERT_GT(original.entries.size(), 1u);
    ASSERT_EQ(MAXBUILDINGS, static_cast<int>(original.entries.size()));

    editor.m_matrix = At(300, 2, 400);
    AddBuilding(kStatic);
    g_building_index = 0;
    RemoveBuilding();

    // Removal drops the first entry and keeps the order of the rest; the added building stands at
    // the end.
    std::vector<BuildingFileEntry> expected(original.entries.begin() + 1, original.entries.end());
    expected.push_back(Entry(kStatic, 300, 2, 400));
    EXPECT_FALSE(koravel_test::FileExists(std::string(kFile) + ".tmp"));
    const std::vector<BuildingFileEntry> saved = SavedEntries();
    ASSERT_EQ(saved.size(), expected.size());
    for (size_t i = 0; i < saved.size(); ++i) {
        ASSERT_EQ(saved[i].typ, expected[i].typ) << i;
        // Saved matrices are read back from the bodies, so the elements are compared with a
        // tolerance instead of bit for bit.
        for (int k = 0; k < 16; ++k)
            ASSERT_NEAR(saved[i].matrix[k], expected[i].matrix[k], 1e-4f) << i << " element " << k;
    }

    LoadLevelBuildings(1, NoLoadingFrame);
    ASSERT_EQ(MAXBUILDINGS, static_cast<int>(expected.size()));
    for (int i = 0; i < MAXBUILDINGS; ++i) {
        ASSERT_EQ(building[i].typ, expected[size_t(i)].typ) << i;
        const dVector p = BodyPosition(i);
        ASSERT_NEAR(p.m_x, expected[size_t(i)].matrix[12], 1e-3f) << i;
        ASSERT_NEAR(p.m_z, expected[size_t(i)].matrix[14], 1e-3f) << i;
    }
}

TEST_F(BuildingsTest, EditsAreRefusedWhileMissionObjectsAreInTheTable) {
    Load({Entry(kStatic, 100, 0, 100), Entry(kStatic, 200, 0, 200)});
    const std::string before = ReadBytes(kFile);
    // A mission appends its objects after the level's buildings.
    building[2] = building[1];
    g_physic_building[2].m_start_matrix = At(250, 0, 250);
    // The load left g_building_level_max at 2, so a count of 3 means that objects beyond the
    // level's own are in the table. Saving now would risk writing them into the map's file.
    MAXBUILDINGS = 3;

    AddBuilding(kStatic);
    EXPECT_EQ(MAXBUILDINGS, 3);
    EXPECT_EQ(Console(), "no building edits during a mission");
    // Emptied so that the second check cannot pass on the message left by AddBuilding.
    console[0].text[0] = '\0';
    g_building_index = 0;
    RemoveBuilding();
    EXPECT_EQ(MAXBUILDINGS, 3);
    EXPECT_EQ(g_building_index, 0);
    EXPECT_NE(g_physic_building[0].m_physic, nullptr);
    EXPECT_EQ(Console(), "no building edits during a mission");
    EXPECT_EQ(ReadBytes(kFile), before);
    MAXBUILDINGS = 2;
}

TEST_F(BuildingsTest, AddIsRefusedWithAFullTable) {
    Load({});
    // Both counts go up together; if only MAXBUILDINGS did, the refusal for mission objects could
    // answer in place of the one for a full table.
    MAXBUILDINGS = g_building_level_max = BUILDINGS_MAX;
    AddBuilding(kStatic);
    EXPECT_EQ(MAXBUILDINGS, BUILDINGS_MAX);
    EXPECT_EQ(Console(), "building table full");
    // A file with no entries is just its four-byte count, so anything longer would mean that a
    // building was saved.
    EXPECT_FALSE(koravel_test::FileExists(kFile) && ReadBytes(kFile).size() > 4);
    MAXBUILDINGS = g_building_level_max = 0;
}

TEST_F(BuildingsTest, GroundingOnTheLandLiftsMovableModelsByTheirLowestPoint) {
    // The land is flat at 0 here: a model whose lowest point lies above its
    // origin would sink below it, and stops at 0.
    b_model[kLights].Unload();
    ASSERT_TRUE(koravel_test::LoadMs3d(b_model[kLights], BoxModel({-1, 3, -1}, {1, 5, 1}), game_.file("d.ms3d")));
    // The mass makes this model movable and has to be set before Load, which copies it to the
    // building's slot. With its lowest point 3 above the origin it would be put at -3, and the
    // floor at 0 stops it; the crate, at -2, is raised to 2.
    g_building_data[kLights].m_mass = 1;
    Load({Entry(kMovable, 100, 9, 100), Entry(kStatic, 200, 9, 200), Entry(kLights, 300, 9, 300)});
    BuildingToLand();
    EXPECT_FLOAT_EQ(BodyPosition(0).m_y, 2);
    EXPECT_FLOAT_EQ(BodyPosition(1).m_y, 0);
    EXPECT_FLOAT_EQ(BodyPosition(2).m_y, 0);
    EXPECT_FLOAT_EQ(building[0].y, 9);  // the record stays
    // Nothing is checked after these two calls, which only have to return; 3 is one past the last
    // building.
    BuildingToLand(-1);
    BuildingToLand(3);
}

TEST_F(BuildingsTest, GroundingByRayDropsOntoWhatLiesBelowOrStays) {
    // A wide slab with its top at y = 10 under the first two buildings.
    btCollisionShape* slab = new btBoxShape(btVector3(100, 5, 100));
    // Bullet takes half extents, so the slab covers x 50..250, z 0..200 and y 0..10. The static
    // box lands at 10 and the crate at 10 + 2 = 12, while the building at x = 1000 has nothing
    // beneath it and keeps its height of 40.
    ZAV_PhysicRigid ground(&physics_.world, slab, 0, At(150, 5, 100));
    Load({Entry(kStatic, 100, 40, 100), Entry(kMovable, 200, 40, 100), Entry(kStatic, 1000, 40, 1000)});
    BuildingToRayCast();
    EXPECT_NEAR(BodyPosition(0).m_y, 10, 1e-3);
    EXPECT_NEAR(BodyPosition(1).m_y, 12, 1e-3);
    EXPECT_FLOAT_EQ(BodyPosition(2).m_y, 40);
    BuildingToRayCast(7);
}

TEST_F(BuildingsTest, DistancesAreRefreshedOnVisibleCellsFromTheBodyOfMovableBuildings) {
    Load({Entry(kMovable, 100, 0, 100), Entry(kStatic, 200, 0, 100), Entry(kStatic, 300, 0, 100)});
    ZAV_PhysicBodySetMatrix(g_physic_building[0].m_physic->m_body, At(130, 0, 100));  // pushed
    ZAV_PhysicBodySetMatrix(g_physic_building[1].m_physic->m_body, At(500, 0, 100));  // static: the record counts
    pole[4][4].jest = pole[8][4].jest = true;  // building 2's cell [12][4] is not visible
    building[2].odl = 777;
    cam.x = 100;
    cam.z = 100;
    UpdateBuildings();
    // The crate now stands over cell [5][4], which is not marked visible, yet it is refreshed:
    // visibility goes by the record's cell [4][4], while the distance goes by the body, 130 - 100
    // = 30.
    EXPECT_NEAR(building[0].odl, 30, 0.01);
    EXPECT_NEAR(building[1].odl, 100, 0.01);
    EXPECT_EQ(building[2].odl, 777);
}

TEST(BuildingDetailLevel, FollowsTheDistanceInStepsOfFiftyCappedAtTheLodCount) {
    // The level is the number of whole fifties in the distance, at most the lod count, less one:
    // 120 gives 2 - 1 = 1, 30 gives -1, and 1000 with two lods is cut to 2 - 1 = 1. Low detail
    // takes the last lod at any distance, which for no lods is again -1.
    struct Case {
        int lods;
        float distance;
        bool low;
        int level;
    } cases[] = {
        {2, 120, false, 1}, {2, 60, false, 0},  {2, 30, false, -1}, {2, 1000, false, 1},
        {0, 120, false, -1}, {2, 30, true, 1},  {0, 30, true, -1},  {3, 149.9f, false, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BuildingDetailLevel(c.lods, c.distance, c.low), c.level)
            << c.lods << " lods at " << c.distance << (c.low ? " low" : "");
}

TEST(FastInvert4bd, WritesTheTranspose) {
    float m[16];
    // Sixteen different values make any misplaced element show: slot 4 of the result must hold
    // m[1], which is 1. The result is left in the global returnmodelviewb.
    for (int i = 0; i < 16; ++i)
        m[i] = float(i);
    FastInvert4bd(m);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(returnmodelviewb[4 * r + c], m[4 * c + r]);
}

}  // namespace

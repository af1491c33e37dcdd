// The mission build and its rewind on a headless soft-rigid world: objects
// appended to the level's buildings and the targets that name them, the
// swaps, the weather, the forced fires across restarts, the loaders, and
// every generated script built without a complaint.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <BulletSoftBody/btSoftRigidDynamicsWorld.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include "core/zav.h"
#include "flight/actor.h"
#include "flight/building_physics.h"
#include "flight/fire.h"
#include "flight/flight.h"
#include "flight/physics.h"
#include "flight/ships.h"
#include "generated_scripts.h"
#include "in_folder.h"
#include "math/dMatrix.h"
#include "math/dVector.h"
#include "missions/missions.h"
#include "model/zav_ms3d_model.h"
#include "physic_fixtures.h"
#include "physics/zav_physic.h"
#include "shell/camera.h"
#include "shell/clock.h"
#include "shell/daylight.h"
#include "shell/geometry.h"
#include "shell/profiles.h"
#include "soft_physic_fixtures.h"
#include "test_support.h"
#include "user_folder.h"
#include "world/buildings.h"
#include "world/sky.h"
#include "world/terrain.h"
#include "world/vegetation.h"
#include "world/world.h"

namespace {

using koravel_test::GeneratedScripts;
using koravel_test::LogLines;
using koravel_test::ScopedUserFolder;
using koravel_test::SoftPhysicWorld;
using koravel_test::TempDir;

constexpr float kGround = 7;
constexpr int kStatic = 5, kMovable = 6;  // building model types

// The level's buildings: `count` records without bodies, on ground at kGround.
class MissionBuildTest : public testing::Test {
protected:
    void SetUp() override {
        m_dynamicsWorld = &world_.world;
        for (auto& row : pole)
            for (poletko& cell : row)
                cell = poletko{};
        for (int x = 0; x < TERRAIN_GRID; ++x)
            for (int z = 0; z < TERRAIN_GRID; ++z)
                pole[x][z].y = kGround;
        g_building_data[kStatic].m_mass = 0;
        g_building_data[kStatic].m_collision_type = -1;
        g_building_data[kMovable].m_mass = 50;
        g_building_data[kMovable].m_collision_type = 0;
        Level(100);
        MAXTREES = 0;
        g_timer = 5000;
    }
    void TearDown() override {
        ZAV_MissionPartFree();
        for (int i = 0; i < BUILDINGS_MAX; ++i) {
            delete g_physic_building[i].m_physic;
            g_physic_building[i] = ZAV_DynamicObject{};
            building[i] = budynki{};
        }
        MAXBUILDINGS = g_building_level_max = 0;
        PoleFireClear();
        MAXTREES = 0;
        g_mission_failed = false;
        m_dynamicsWorld = nullptr;
    }

    static void Level(int count) {
        MAXBUILDINGS = g_building_level_max = count;
        for (int i = 0; i < count; ++i) {
            building[i].jest = true;
            building[i].typ = kStatic;
        }
    }
    static void Prepare(const std::string& script) {
        ASSERT_TRUE(ZAV_MissionPrepareText(script.data(), static_cast<int>(script.size()), "build.txt"));
    }
    // The log's complaints about scripts and builds.
    std::vector<std::string> Complaints() const {
        std::vector<std::string> lines;
        for (const std::string& line : LogLines(folder_))
            if (line.rfind("script ", 0) == 0 || line.rfind("mission", 0) == 0)
                lines.push_back(line);
        return lines;
    }

    SoftPhysicWorld world_;
    ScopedUserFolder folder_;
};

// Objects from a string of tables ('b' "#b_model", 'm' "#m_model"), the one
// part's target naming object `target`, its zone on the ground.
std::string ObjectScript(const std::string& tables, int target) {
    std::string s = "#part_max 1\n#object_max " + std::to_string(tables.size()) + "\n";
    for (size_t i = 0; i < tables.size(); ++i)
        s += "#object_create " + std::to_string(i) + (tables[i] == 'b' ? " #b_model " : " #m_model ") +
             std::to_string(kStatic) + " " + std::to_string(100 + 10 * i) + " 3 200 0 0 0\n";
    s += "#set_part 0\n#target_max 1\n#set_target 0\n#target_point 60 -1 60 2\n";
    s += "#target_object_index " + std::to_string(target) + "\n";
    return s;
}

TEST_F(MissionBuildTest, TargetsNameTheBuildingTheirObjectBecame) {
    const struct {
        const char* what;
        int level;
        const char* tables;
        int target;
        // expected
        int building;  // the target's index after the build
        int count;     // MAXBUILDINGS after the build
    } rows[] = {
        {"objects follow the level's buildings", 1200, "bbb", 2, 1202, 1203},
        {"an #m_model object first is not placed", 1200, "mbb", 2, 1201, 1202},
        {"a target on an #m_model object names none", 1200, "mb", 0, -1, 1201},
        {"the table's last building", 2999, "bb", 0, 2999, 3000},
        {"objects past a full table are not placed", 2999, "bb", 1, -1, 3000},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        Level(row.level);
        Prepare(ObjectScript(row.tables, row.target));
        ZAV_MissionBuild();
        EXPECT_TRUE(g_mission_in_progress);
        EXPECT_EQ(g_mission.m_part[0].m_target[0].m_index, row.building);
        EXPECT_EQ(MAXBUILDINGS, row.count);
        EXPECT_FLOAT_EQ(g_mission.m_part[0].m_target[0].m_point[1], kGround) << "a zone on the ground";
        if (row.building >= 0) {
            EXPECT_TRUE(building[row.building].jest);
            EXPECT_NE(g_physic_building[row.building].m_physic, nullptr);
        }
        ZAV_MissionPartFree();
        EXPECT_EQ(MAXBUILDINGS, row.level) << "the free takes exactly the objects out";
    }
}

TEST_F(MissionBuildTest, ObjectsStandAsTheScriptPlacesThem) {
    Prepare("#part_max 1\n#object_max 2\n"
            "#object_create 0 #b_model 5 310 4 520 90 0 0\n"
            "#object_create 1 #b_model 6 330 4 520 0 0 0\n");
    ZAV_MissionBuild();
    ASSERT_EQ(MAXBUILDINGS, 102);
    const dMatrix still = ZAV_PhysicBodyGetMatrix(g_physic_building[100].m_physic->m_body);
    EXPECT_NEAR(still.m_posit.m_x, 310, 1e-3);
    EXPECT_NEAR(still.m_posit.m_z, 520, 1e-3);
    EXPECT_NEAR(still.m_front.m_z, -1, 1e-4) << "a quarter turn of yaw";
    EXPECT_FLOAT_EQ(g_physic_building[100].m_mass, 0);
    EXPECT_EQ(building[100].polx, 12) << "a static object's cell";
    EXPECT_EQ(building[100].polz, 20);
    EXPECT_FLOAT_EQ(g_physic_building[101].m_mass, 50);
    EXPECT_FLOAT_EQ(g_physic_building[101].m_physic->m_body->getInvMass(), 1.0f / 50);
}

TEST_F(MissionBuildTest, PreparingAgainLeavesTheLevelsBuildingsAlone) {
    btRigidBody* lastOfLevel = nullptr;
    g_physic_building[99].m_physic =
        new ZAV_PhysicRigid(&world_.world, new btBoxShape(btVector3(1, 1, 1)), 0.0f, koravel_test::At(1, 1, 1));
    lastOfLevel = g_physic_building[99].m_physic->m_body;
    const std::string script = ObjectScript("bb", 1);
    for (int i = 0; i < 3; ++i)
        Prepare(script);
    EXPECT_EQ(MAXBUILDINGS, 100);

    ZAV_MissionBuild();
    EXPECT_EQ(MAXBUILDINGS, 102);
    ZAV_MissionBuild();
    EXPECT_EQ(MAXBUILDINGS, 102) << "a second build of one preparation is refused";
    EXPECT_EQ(g_mission.m_part[0].m_target[0].m_index, 101);

    Prepare(script);
    EXPECT_EQ(MAXBUILDINGS, 100);
    ASSERT_NE(g_physic_building[99].m_physic, nullptr);
    EXPECT_EQ(g_physic_building[99].m_physic->m_body, lastOfLevel);
    ZAV_MissionBuild();
    EXPECT_EQ(MAXBUILDINGS, 102) << "a new preparation builds again";
}

TEST_F(MissionBuildTest, AMissionWithoutPartsBuildsNothing) {
    InitMission();
    Prepare("#object_max 1\n#object_create 0 #b_model 5 100 0 100 0 0 0\n#force_pole_fire_max 1\n");
    ZAV_MissionBuild();
    EXPECT_EQ(MAXBUILDINGS, 100);
    EXPECT_FALSE(g_mission_in_progress);
    // A frame with a mission flagged running but no parts checks nothing.
    g_mission_in_progress = true;
    UpdateMission();
    RestartMission();
    EXPECT_EQ(MAXBUILDINGS, 100);
}

TEST_F(MissionBuildTest, RestartsRewindThePartsAndKeepTheFires) {
    for (int x : {30, 31})
        pole[x][40].tree = true;
    Prepare("#part_max 2\n#force_pole_fire_max 2\n#force_pole_fire 0 10 12\n#force_pole_fire 1 11 12\n"
            "#set_part 0\n#pole_fire_max 3\n#pole_fire_add 0 30 40\n#pole_fire_add 1 31 40\n#pole_fire_add 2 32 40\n"
            "#target_max 1\n#set_target 0\n#target_point 10 0 10 2\n#event_explosion 20 0 20 3\n"
            "#target_actor_max 1\n#target_actor_assign 0 7 0 0 50 -1 60 1 0\n");
    ZAV_MissionBuild();
    const int trees = MAXTREES;
    EXPECT_EQ(trees, 2) << "one virtual tree in each forced cell";
    EXPECT_TRUE(pole[30][40].fire && pole[31][40].fire);
    EXPECT_FALSE(pole[32][40].fire) << "a cell without a tree does not burn";
    EXPECT_FLOAT_EQ(g_actor[7].m_pos.m_y, kGround);

    for (int restart = 0; restart < 2; ++restart) {
        SCOPED_TRACE(restart);
        g_mission.m_part_num = 1;
        g_mission_failed = true;
        g_mission.m_part[0].m_target[0].m_done = true;
        g_mission.m_part[0].m_target[0].m_explosion = false;
        g_actor[7].m_pos = dVector(0, 0, 0, 1);
        g_actor[7].m_dead = true;
        PoleFireClear();  // as the level reset does first
        RestartMission();
        EXPECT_EQ(g_mission.m_part_num, 0);
        EXPECT_FALSE(g_mission_failed);
        EXPECT_FALSE(g_mission.m_part[0].m_target[0].m_done);
        EXPECT_TRUE(g_mission.m_part[0].m_target[0].m_explosion);
        EXPECT_FALSE(g_actor[7].m_dead);
        EXPECT_FLOAT_EQ(g_actor[7].m_pos.m_x, 50);
        EXPECT_FLOAT_EQ(g_actor[7].m_pos.m_y, kGround);
        EXPECT_EQ(MAXTREES, trees) << "no second tree in a forced cell";
        EXPECT_TRUE(pole[10][12].fire && pole[11][12].fire);
        EXPECT_TRUE(g_terrain_fire);
    }
}

TEST_F(MissionBuildTest, SwapsRebuildTheBodyAndComeUndone) {
    g_physic_building[3].m_start_matrix = koravel_test::At(80, 5, 80);
    Prepare("#part_max 1\n#object_replace_max 2\n#object_replace 0 3 6\n#object_replace 1 100 6\n");
    ZAV_MissionBuild();
    EXPECT_EQ(building[3].typ, kMovable);
    ASSERT_NE(g_physic_building[3].m_physic, nullptr);
    EXPECT_FLOAT_EQ(g_physic_building[3].m_physic->m_body->getInvMass(), 1.0f / 50);
    EXPECT_FALSE(g_mission.m_object_replace[1].m_store) << "building 100 lies past the level";

    ZAV_PhysicRigid* swapped = g_physic_building[3].m_physic;
    RestartMission();
    EXPECT_EQ(g_physic_building[3].m_physic, swapped) << "a swap in effect stays as it is";

    ObjectUnReplace(&g_mission.m_object_replace[0]);
    EXPECT_EQ(building[3].typ, kStatic);
    EXPECT_FLOAT_EQ(g_physic_building[3].m_mass, 0) << "the static type leaves no mass behind";
    EXPECT_FLOAT_EQ(g_physic_building[3].m_physic->m_body->getInvMass(), 0);
    EXPECT_NEAR(ZAV_PhysicBodyGetMatrix(g_physic_building[3].m_physic->m_body).m_posit.m_x, 80, 1e-3);
}

TEST_F(MissionBuildTest, WeatherIsAppliedAsTheScriptGivesIt) {
    const struct {
        const char* line;
        float rain;    // raindensity after the build
        float getter;  // MissionGetRain(0, 1)
    } rows[] = {
        {"#rain 0.5", 0.5f, 0.5f},
        {"#rain 1.5", 1.5f, 1.0f},
        {"#rain 0", 0, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.line);
        Prepare(std::string("#part_max 1\n#clouds 0.25\n") + row.line + "\n");
        ZAV_MissionBuild();
        EXPECT_FLOAT_EQ(raindensity, row.rain);
        EXPECT_FLOAT_EQ(MissionGetRain(0, 1), row.getter);
        EXPECT_FLOAT_EQ(skyboxchange, 0.25f);
        EXPECT_FLOAT_EQ(MissionGetClouds(0, 4), 1);
        EXPECT_FLOAT_EQ(static_cast<float>(possx), g_mission.m_rnd_timeofday) << "the drawn time of day";
        EXPECT_FLOAT_EQ(MissionGetTimeOfDay(2, 3), 2) << "an open time of day reads as 0";
    }
    ZAV_DefaultDay();
    EXPECT_FLOAT_EQ(g_mission.m_rain, -1);
    EXPECT_FLOAT_EQ(raindensity, g_default_rain);
    EXPECT_FLOAT_EQ(MissionGetRain(0, 1), g_default_rain);
}

TEST_F(MissionBuildTest, LoadersTakeTheMissionsOfTheCurrentMap) {
    TempDir data;
    for (const char* dir : {"data", "data/eng", "data/eng/map02"})
        mkdir(data.file(dir).c_str(), 0755);
    koravel_test::WriteBytes(data.file("data/eng/map02/mission1.txt"), "#part_max 1\n");
    koravel_test::WriteBytes(data.file("data/eng/map02/mission2.txt"), "#part_max 2\n");
    level = 2;
    const struct {
        const char* what;
        bool (*load)();
        int numBefore;
        bool loaded;
        int numAfter, parts;
    } rows[] = {
        {"the hangar's mission 2", [] { return SetupHangarMissionScript(2); }, 1, true, 2, 2},
        {"a missing mission 3", [] { return SetMission(3); }, 1, false, 1, 0},
        {"the next after 1", [] { return NextMission(); }, 1, true, 2, 2},
        {"none after 2", [] { return NextMission(); }, 2, false, 2, 0},
    };
    koravel_test::InFolder(data.path(), [&] {
        EXPECT_TRUE(ExistMissionFile(2, 1));
        EXPECT_FALSE(ExistMissionFile(2, 3));
        EXPECT_FALSE(ExistMissionFile(1, 1));
        for (const auto& row : rows) {
            SCOPED_TRACE(row.what);
            ZAV_MissionPartFree();
            g_mission.m_num = row.numBefore;
            g_mission.update = nullptr;
            g_mission.m_dialog_time = 0;
            EXPECT_EQ(row.load(), row.loaded);
            EXPECT_EQ(g_mission.m_num, row.numAfter);
            EXPECT_EQ(g_mission.m_part_max, row.parts);
            EXPECT_EQ(g_mission.update != nullptr, row.loaded);
            EXPECT_FLOAT_EQ(g_mission.m_dialog_time, row.loaded ? 150 : 0);
        }
    });
}

TEST_F(MissionBuildTest, EveryGeneratedScriptBuildsWithoutAComplaint) {
    std::vector<std::string> scripts = GeneratedScripts();
    ASSERT_FALSE(scripts.empty());
    const std::vector<std::string> scenarios = koravel_test::ScenarioScripts();
    ASSERT_FALSE(scenarios.empty());
    scripts.insert(scripts.end(), scenarios.begin(), scenarios.end());
    for (const std::string& path : scripts) {
        SCOPED_TRACE(path);
        ASSERT_TRUE(ZAV_MissionPrepare(path.c_str()));
        ZAV_MissionBuild();
        EXPECT_TRUE(g_mission_in_progress);
        RestartMission();
        ZAV_MissionPartFree();
        EXPECT_EQ(MAXBUILDINGS, 100);
        PoleFireClear();
    }
    EXPECT_EQ(Complaints(), std::vector<std::string>{});
}

// An object stands where its script puts it, at that height: a height of -1,
// which zones and people take as the ground's, would put a load under the
// ground, to fall through the world before anyone hooks it. Every generated
// load stands on land, so above the sea.
TEST_F(MissionBuildTest, EveryGeneratedLoadIsPlacedAboveTheSea) {
    std::vector<std::string> scripts = GeneratedScripts();
    const std::vector<std::string> scenarios = koravel_test::ScenarioScripts();
    ASSERT_FALSE(scripts.empty());
    ASSERT_FALSE(scenarios.empty());
    scripts.insert(scripts.end(), scenarios.begin(), scenarios.end());
    int loads = 0;
    for (const std::string& path : scripts) {
        SCOPED_TRACE(path);
        ASSERT_TRUE(ZAV_MissionPrepare(path.c_str()));
        for (int i = 0; i < g_mission.m_object_max; ++i)
            if (g_mission.m_object[i].m_table == 1) {
                EXPECT_GT(g_mission.m_object[i].m_posit.m_y, 0);
                ++loads;
            }
        ZAV_MissionPartFree();
    }
    EXPECT_GT(loads, 0);
}

// A fire part is fought with water only while some cell burns: the level start
// lights the fires of the first part, so every generated mission that puts a
// fire out must have its woods burning once it is built.
TEST_F(MissionBuildTest, EveryGeneratedFireMissionBurnsFromItsStart) {
    std::vector<std::string> scripts = GeneratedScripts();
    const std::vector<std::string> scenarios = koravel_test::ScenarioScripts();
    scripts.insert(scripts.end(), scenarios.begin(), scenarios.end());
    int fireMissions = 0;
    for (const std::string& path : scripts) {
        SCOPED_TRACE(path);
        for (auto& row : pole)
            for (poletko& cell : row)
                cell.tree = true;  // woods everywhere: the script picks where it burns
        ASSERT_TRUE(ZAV_MissionPrepare(path.c_str()));
        bool putsFireOut = false;
        for (int p = 0; p < g_mission.m_part_max; ++p)
            putsFireOut = putsFireOut || g_mission.m_part[p].m_type == 6;
        ZAV_MissionBuild();
        if (putsFireOut) {
            ++fireMissions;
            EXPECT_TRUE(g_terrain_fire) << "nothing burns for the bucket";
        }
        ZAV_MissionPartFree();
        PoleFireClear();
    }
    EXPECT_GT(fireMissions, 0);
}

// ---- the start on foot ----------------------------------------------------------------------

constexpr float kNear = 25;          // metres (world units): a short walk
constexpr float kInView = 30;        // degrees off the view's middle
constexpr int kMissionMaps = 5;      // maps 01 to 05 carry the missions

// What a flight on map `map` begins with, as the game makes it: "map.ini"
// read, the camera's heading that the level build, the level reset and the
// end of a mission's intro all set, the first look on foot with the mouse at
// rest, and the walking pilot's view turned into the camera's matrix.
struct StartOnFoot {
    float pilotX, pilotZ;  // where the pilot's body is made
    float heliX, heliZ;    // where the helicopter's hull is made
    float viewX, viewZ;    // the view's direction along the ground
};

bool StartOnMap(int map, StartOnFoot& start) {
    char path[96];
    snprintf(path, sizeof path, "%s/gfx/maps/map%02d/map.ini", KORAVEL_RUNTIME_DIR, map);
    const std::string bytes = koravel_test::ReadBytes(path);
    if (bytes.empty())
        return false;
    LoadMapIniFromBytes(bytes.data(), bytes.size());
    cam = camera{};
    cam.rotx = mapstartgr;
    cam.roty = 10;
    g_rot_x = mapstartgr;
    g_rot_y = 10;
    xmouse = ymouse = 0;
    FootLook();
    cam.rotx = g_rot_x;
    cam.roty = g_rot_y;
    cam.rotz = 0;
    BuildCameraMatrix();
    start = {mapstartgx, mapstartgz, mapstartx, mapstartz, g_camera_matrix.m_right.m_x, g_camera_matrix.m_right.m_z};
    return true;
}

int MapOfScript(const std::string& path) {
    const size_t at = path.rfind("/map");
    return at == std::string::npos ? 0 : atoi(path.c_str() + at + 4);
}

// Every generated mission (maps 01 to 05) and the tutorial's free flight (on
// any of those maps: it starts as the map's missions do, without the intro)
// put the pilot on foot a short walk from the helicopter, looking at it; no
// object of the mission stands on his spot.
TEST_F(MissionBuildTest, EveryFlightStartsThePilotNearAndFacingTheHelicopter) {
    const std::vector<std::string> scripts = GeneratedScripts();
    ASSERT_FALSE(scripts.empty());
    std::vector<std::string> starts = scripts;
    for (int map = 1; map <= kMissionMaps; ++map)
        starts.push_back("tutorial on /map0" + std::to_string(map));
    std::vector<int> missionsOnMap(kMissionMaps + 1);
    for (const std::string& what : starts) {
        SCOPED_TRACE(what);
        const int map = MapOfScript(what);
        ASSERT_GE(map, 1);
        StartOnFoot s;
        ASSERT_TRUE(StartOnMap(map, s));
        const float dx = s.heliX - s.pilotX, dz = s.heliZ - s.pilotZ;
        const float distance = std::hypot(dx, dz);
        EXPECT_LE(distance, kNear);
        const float off = std::acos(std::clamp((dx * s.viewX + dz * s.viewZ) /
                                                   (distance * std::hypot(s.viewX, s.viewZ)),
                                               -1.0f, 1.0f)) * 57.29578f;
        EXPECT_LE(off, kInView) << "the helicopter lies " << off << " degrees off the view";
        if (what.rfind("tutorial", 0) == 0)
            continue;
        if (map <= kMissionMaps)
            ++missionsOnMap[map];
        ASSERT_TRUE(ZAV_MissionPrepare(what.c_str()));
        for (int i = 0; i < g_mission.m_object_max; ++i) {
            const dVector& at = g_mission.m_object[i].m_posit;
            EXPECT_GT(std::hypot(at.m_x - s.pilotX, at.m_z - s.pilotZ), 5) << "object " << i;
        }
        ZAV_MissionPartFree();
    }
    for (int map = 1; map <= kMissionMaps; ++map)
        EXPECT_GT(missionsOnMap[map], 0) << "map " << map;
}

}  // namespace

// ---- people on a ship's deck -----------------------------------------------------------------

// Loads the ship models of map `map`'s model list ("#s_model slot folder"),
// without the loading screen the level build shows.
void LoadShipsOfMap(int map) {
    char list[96];
    snprintf(list, sizeof list, "gfx/maps/map%02d/model.txt", map);
    const std::string text = koravel_test::ReadBytes(list);
    size_t at = 0;
    while ((at = text.find("#s_model", at)) != std::string::npos) {
        int slot = -1;
        char folder[128] = {};
        if (sscanf(text.c_str() + at, "#s_model %d %127s", &slot, folder) == 2 && slot >= 0 && slot < MAXSHIPS) {
            ZAV_Ship& ship = g_ship[slot];
            ship.m_model.Unload();
            ZAV_Ms3d_EnableLOD(false);
            ship.m_model.Load((std::string(folder) + "/ship.ms3d").c_str());
            ship.m_data.m_mass = 0;
        }
        at += 8;
    }
}

// Where the hoist's look-out ray from high above a person first meets a ship;
// nothing when it meets none.
bool ShipDeckUnder(const dVector& person, float& deck) {
    btVector3 hit, normal;
    const btVector3 from(person.m_x, person.m_y + 30, person.m_z);
    btRigidBody* body =
        ZAV_PhysicGetRayBody(m_dynamicsWorld, from, from - btVector3(0, 60, 0), 0x404, nullptr, hit, normal);
    if (!body)
        return false;
    deck = hit.y();
    return std::any_of(std::begin(g_ship), std::end(g_ship),
                       [body](const ZAV_Ship& ship) { return ship.m_physic && ship.m_physic->m_body == body; });
}

bool HasShips() {
    return std::any_of(std::begin(g_mission.m_ship), std::end(g_mission.m_ship),
                       [](const game_missions_ship_t& ship) { return ship.m_index >= 0; });
}

// A casualty on a ship's deck stands where the ship's body has its deck: the
// hoist looks down the rope for anything in its way and lets the rescuer down
// only where the line clears it, and the casualty is hooked only within a few
// units of the line's end. A deck the body puts higher than it is drawn
// leaves a pilot no height at which both hold.
TEST_F(MissionBuildTest, EveryCasualtyOnAShipStandsOnTheDeckOfItsBody) {
    int onDecks = 0;
    koravel_test::InFolder(KORAVEL_RUNTIME_DIR, [&] {
        for (const std::string& path : GeneratedScripts()) {
            SCOPED_TRACE(path);
            ASSERT_TRUE(ZAV_MissionPrepare(path.c_str()));
            if (HasShips()) {
                LoadShipsOfMap(MapOfScript(path));
                ZAV_MissionBuild();
            }
            for (int p = 0; HasShips() && p < g_mission.m_part_max; ++p)
                for (int t = 0; t < g_mission.m_part[p].m_target_max; ++t) {
                    const game_missions_part_target_t& target = g_mission.m_part[p].m_target[t];
                    for (int k = 0; target.m_actor && k < target.m_actor_max; ++k) {
                        const int who = target.m_actor[k].m_index;
                        float deck = 0;
                        if (who < 0 || who >= ACTOR_MAX || !ShipDeckUnder(g_actor[who].m_pos, deck))
                            continue;
                        EXPECT_NEAR(deck, g_actor[who].m_pos.m_y, 0.3f) << "part " << p << " target " << t;
                        ++onDecks;
                    }
                }
            ZAV_MissionPartFree();
            ShipDeleteData();
        }
    });
    EXPECT_GT(onDecks, 0);
}

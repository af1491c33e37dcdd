// The level-wide steps: the trees the level start takes away, and the state
// a restart leaves. (The collision names and the comment keys are tested with
// the model lists.)
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include <BulletSoftBody/btSoftRigidDynamicsWorld.h>
#include <btBulletDynamicsCommon.h>

#include "editor/editor.h"
#include "flight/actor.h"
#include "flight/building_physics.h"
#include "flight/fire.h"
#include "flight/flight.h"
#include "flight/physics.h"
#include "flight/player.h"
#include "flight/ships.h"
#include "flight/vehicles.h"
#include "flight_level.h"
#include "math/dMatrix.h"
#include "math/dVector.h"
#include "math_expect.h"
#include "missions/missions.h"
#include "model/zav_ms3d_model.h"
#include "physics/zav_physic.h"
#include "physics/zav_physiccontrol.h"
#include "shell/camera.h"
#include "shell/clock.h"
#include "shell/fade.h"
#include "shell/log.h"
#include "shell/shell.h"
#include "test_support.h"
#include "world/buildings.h"
#include "world/terrain.h"
#include "world/vegetation.h"
#include "world/world.h"

namespace {

using koravel_test::At;
using koravel_test::FlightLevel;

// ---- the level start ----------------------------------------------------------------------------

// The ground at y 0, a building whose roof stands 8 units high over x
// 100..140, z 100..120, and two person slots, only the first in use. Every
// tree stands in a cell of its own.
class LevelStart : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(InitPhysic());
        g_physic_terrain = new ZAV_PhysicRigid(m_dynamicsWorld, new btBoxShape(btVector3(1000, 5, 1000)), 0,
                                               At(500, -5, 500));
        roof_ = std::make_unique<ZAV_PhysicRigid>(m_dynamicsWorld, new btBoxShape(btVector3(20, 4, 10)), 0,
                                                  At(120, 4, 110));
        savedTrees_ = MAXTREES;
        MAXTREES = 0;
        g_actor[0].m_used = true;
        g_actor[0].m_pos = dVector(312.5f, 0, 312.5f, 1);
        g_actor[1].m_used = false;
        g_actor[1].m_pos = dVector(600, 0, 600, 1);
        g_game_fade = 0;
        g_game_fade_status = 0;
        g_game_fade_done = false;
    }
    void TearDown() override {
        for (int i = 0; i < MAXTREES; ++i) {
            pole[tree[i].polx][tree[i].polz].tree = false;
            tree[i] = drzewa{};
        }
        MAXTREES = savedTrees_;
        for (ZAV_Actor& actor : {std::ref(g_actor[0]), std::ref(g_actor[1])}) {
            actor.m_used = false;
            actor.m_pos = dVector(0, 0, 0, 0);
        }
        roof_.reset();
        FreeLevel();
        FreePhysic();
        g_game_fade = 0;
        g_game_fade_status = 0;
        g_game_fade_action = 0;
    }

    // A tree at (x, 0, z) in its cell, which gets its tree flag.
    int Plant(float x, float z, bool real) {
        drzewa& t = tree[MAXTREES];
        t = drzewa{};
        t.x = x;
        t.z = z;
        t.jest = true;
        t.real = real;
        t.polx = static_cast<int>(x / 25);
        t.polz = static_cast<int>(z / 25);
        pole[t.polx][t.polz].tree = true;
        return MAXTREES++;
    }

    std::unique_ptr<ZAV_PhysicRigid> roof_;
    int savedTrees_ = 0;
};

TEST_F(LevelStart, TreesInBuildingsAndNextToPeopleGoUnlessAFirePlantedThem) {
    struct row {
        const char* where;
        float x, z;
        bool real;
        bool kept;
    };
    const std::vector<row> rows = {
        {"under the roof", 105, 115, true, false},
        {"under the roof, planted by a fire", 130, 110, false, true},
        {"in the open", 200, 160, true, true},
        {"15 units from a person", 312.5f, 297.5f, true, false},
        {"19.9 units from a person", 292.6f, 312.5f, true, false},
        {"21 units from a person", 333.5f, 312.5f, true, true},
        {"next to a person, planted by a fire", 312.5f, 322.5f, false, true},
        {"next to a slot not in use", 605, 600, true, true},
    };
    std::vector<int> planted;
    for (const row& r : rows)
        planted.push_back(Plant(r.x, r.z, r.real));

    // As the level start leaves it: the loading picture fades back with the
    // level start pending, and the level is prepared in the first frame.
    g_game_fade = 1;
    g_game_fade_status = 2;
    g_game_fade_action = GFA_GAME_START;
    UpdatePhysic(1.0f / 60);

    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].where);
        const drzewa& t = tree[planted[i]];
        EXPECT_EQ(t.jest, rows[i].kept);
        EXPECT_EQ(pole[t.polx][t.polz].tree, rows[i].kept) << "the cell's tree flag goes with its only tree";
    }
    EXPECT_EQ(g_game_fade_action, 0);
}

// ---- the restart ------------------------------------------------------------------------------------

// The generated helicopter on flat ground, with a movable building, a ship and
// a mission part under way, all of it then disturbed as a flight would.
class LevelRestart : public ::testing::Test {
protected:
    LevelRestart() : level_(KORAVEL_RUNTIME_DIR, dir_.path()) {}

    void SetUp() override {
        ASSERT_TRUE(level_.ok());
        g_timer = g_time_real = 5000;
        mapstartgr = 35;
        g_player_default_matrix = At(FlightLevel::kStartX + 12, FlightLevel::kGround + 1.2f, FlightLevel::kStartZ);
        AddMovableBuilding();
        AddSinkingShip();
        g_mission = game_missions_t{};
        g_mission.m_part_num = 2;
        devmode = true;
    }
    void TearDown() override {
        ZAV_MissionPartFree();
        delete g_ship[0].m_control_definition;
        g_ship[0].m_control_definition = nullptr;
        delete g_physic_building[0].m_physic;
        g_physic_building[0] = ZAV_DynamicObject{};
        MAXBUILDINGS = 0;
        PlayerDelete();
        g_mission = game_missions_t{};
        devmode = false;
        PoleFireClear();
    }

    void AddMovableBuilding() {
        ZAV_DynamicObject& object = g_physic_building[0];
        object.m_mass = 50;
        object.m_start_matrix = At(FlightLevel::kStartX + 30, FlightLevel::kGround + 1, FlightLevel::kStartZ);
        object.m_physic = new ZAV_PhysicRigid(m_dynamicsWorld, new btBoxShape(btVector3(1, 1, 1)), 50,
                                              object.m_start_matrix);
        MAXBUILDINGS = 1;
    }

    void AddSinkingShip() {
        ZAV_Ship& ship = g_ship[0];
        ship.m_default_matrix = At(FlightLevel::kStartX - 80, 0, FlightLevel::kStartZ);
        ship.m_physic = new ZAV_PhysicRigid(m_dynamicsWorld, new btBoxShape(btVector3(5, 2, 15)), 5000,
                                            ship.m_default_matrix);
        ship.m_control_definition = new ZAV_PhysicControlDefinition;
        ship.m_control = new ZAV_PhysicControl(ship.m_physic->m_body, ship.m_control_definition);
        g_ships_num = 1;
        // Wrecked and going down.
        ship.m_destroy = true;
        ship.m_distort = 3;
        ship.m_control->EnableLinearStabilise(false);
        ship.m_control->EnableAngularStabilise(false);
        ZAV_PhysicBodySetGravity(ship.m_physic->m_body, btVector3(0, -10, 0));
        ZAV_PhysicBodySetMatrix(ship.m_physic->m_body, At(FlightLevel::kStartX - 80, -6, FlightLevel::kStartZ,
                                                           dRollMatrix(0.4f)));
    }

    // What a flight leaves behind: engine and controls, rotors torn off, a
    // moved load, fire, pause, console, camera and a tree-strike series.
    void Disturb() {
        player.enginestart = true;
        player.enginepower = 0.4f;
        player.collective = 20;
        player.powerangle = 60;  // rolls rebuilt rotors by 6 degrees
        player.sidespeed = 30;
        player.freepitch = 12;
        player.freeroll = -8;
        player.collective_speed = 0.5f;
        player.searchlight = true;
        g_heli_add_rot = 500;
        g_heli_add_rot_accelerate = 20;
        s_enginestart = 4;
        engineonoffsound = 1;
        HelicopterRemoveUpRotor();
        btRigidBody* hull = level_.hull();
        ZAV_PhysicBodySetMatrix(hull, At(FlightLevel::kStartX + 40, 80, FlightLevel::kStartZ, dYawMatrix(1)));
        ZAV_PhysicBodySetLinearVelocity(hull, dVector(5, -3, 2, 1));
        btRigidBody* load = g_physic_building[0].m_physic->m_body;
        ZAV_PhysicBodySetMatrix(load, At(FlightLevel::kStartX + 60, 40, FlightLevel::kStartZ));
        ZAV_PhysicBodySetAngularVelocity(load, dVector(1, 2, 3, 1));
        pole[40][41].fire = pole[497][0].fire = true;
        g_terrain_fire = true;
        g_pause = true;
        g_time_pause = 1234;
        g_time_pause_start = 4000;
        std::strcpy(console[3].text, "hello");
        console[0].y = 80;
        g_camera_mode = 2;
        g_perspective = g_perspective_target = 45;
        g_control_steer_low = true;
        vehicle[0].distort = 2;
        vehicle[0].exist = false;
        g_crash_state.tree_series = true;
        g_actor_target.m_actor_max = 4;
        g_actor_target.m_point[3] = 7;
        g_player_active = false;
    }

    koravel_test::TempDir dir_;
    FlightLevel level_;
};

TEST_F(LevelRestart, EverythingTheFlightMovedGoesBackToTheStart) {
    Disturb();
    ResetLevel();

    // The helicopter: back, whole, engine off, hinged rotors level with the hull.
    EXPECT_FALSE(player.enginestart);
    EXPECT_FALSE(player.searchlight);
    for (float value : {player.enginepower, player.collective, player.powerangle, player.sidespeed,
                        player.freepitch, player.freeroll, player.collective_speed, g_heli_add_rot,
                        g_heli_add_rot_accelerate, s_enginestart})
        EXPECT_EQ(value, 0.0f);
    EXPECT_EQ(engineonoffsound, 0);
    EXPECT_TRUE(vehicle[0].exist);
    EXPECT_EQ(vehicle[0].distort, 0.0f);
    const dMatrix hull = ZAV_PhysicBodyGetMatrix(level_.hull());
    EXPECT_TRUE(koravel_test::MatrixNear(hull, g_helicopter.m_default_matrix, 1e-5f));
    ASSERT_NE(g_helicopter.m_joint, nullptr);
    const dMatrix rotor = ZAV_PhysicBodyGetMatrix(g_helicopter.m_physic_add->m_body);
    EXPECT_GT(rotor.m_up % hull.m_up, std::cos(0.1f * 0.017453292f)) << "the rotor stands level on the hull";
    EXPECT_FALSE(g_crash_state.tree_series) << "a tree-strike series ends with the restart";

    // The pilot on foot at the start point.
    EXPECT_TRUE(g_player_active);
    ASSERT_NE(g_physic_player, nullptr);
    const dMatrix pilot = ZAV_PhysicBodyGetMatrix(g_physic_player->m_body);
    EXPECT_TRUE(koravel_test::MatrixNear(pilot, g_player_default_matrix, 1e-5f));

    // The load at its start, at rest; the ship afloat upright with its stabilisers.
    btRigidBody* load = g_physic_building[0].m_physic->m_body;
    EXPECT_TRUE(koravel_test::MatrixNear(ZAV_PhysicBodyGetMatrix(load), g_physic_building[0].m_start_matrix, 1e-5f));
    EXPECT_EQ(load->getAngularVelocity().length(), 0.0f);
    const ZAV_Ship& ship = g_ship[0];
    EXPECT_FALSE(ship.m_destroy);
    EXPECT_EQ(ship.m_distort, 0.0f);
    EXPECT_TRUE(koravel_test::MatrixNear(ZAV_PhysicBodyGetMatrix(ship.m_physic->m_body), ship.m_default_matrix, 1e-5f));
    EXPECT_EQ(ship.m_physic->m_body->getGravity().length(), 0.0f);
    EXPECT_TRUE(ship.m_control->EnableLinearStabilise());
    EXPECT_TRUE(ship.m_control->EnableAngularStabilise());

    // Fire out, clocks from now, the view and the console as at the start.
    EXPECT_FALSE(pole[40][41].fire);
    EXPECT_FALSE(pole[497][0].fire);
    EXPECT_FALSE(g_terrain_fire);
    EXPECT_FALSE(g_pause);
    EXPECT_EQ(g_timer, g_time_real);
    EXPECT_EQ(g_time_pause, 0u);
    EXPECT_EQ(g_time_pause_start, 0u);
    EXPECT_EQ(g_camera_mode, 0);
    EXPECT_EQ(cam.rotx, 35.0f);
    EXPECT_EQ(cam.roty, 10.0f);
    EXPECT_EQ(g_rot_y, 10.0f);
    EXPECT_EQ(g_perspective, 60.0f);
    EXPECT_FALSE(g_control_steer_low);
    EXPECT_STREQ(console[3].text, "");
    EXPECT_EQ(console[0].y, 0.0f);

    // The mission from its first part, nobody walking anywhere, the editor at the camera.
    EXPECT_EQ(g_mission.m_part_num, 0);
    EXPECT_EQ(g_actor_target.m_actor_max, 0);
    EXPECT_EQ(g_actor_target.m_point[3], 0.0f);
    EXPECT_EQ(g_editor_pos.m_x, cam.x);
    EXPECT_EQ(g_editor_pos.m_z, cam.z);
}

TEST_F(LevelRestart, ThePilotsBodyIsMadeWhenThePilotWasAboard) {
    PlayerDelete();
    g_player_active = false;
    ResetLevel();
    ASSERT_NE(g_physic_player, nullptr);
    EXPECT_TRUE(g_player_active);
    const dMatrix pilot = ZAV_PhysicBodyGetMatrix(g_physic_player->m_body);
    EXPECT_TRUE(koravel_test::MatrixNear(pilot, g_player_default_matrix, 1e-5f));
}

}  // namespace

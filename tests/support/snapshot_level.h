// A small level in memory for the snapshot tests and the snapshot fuzz
// target: the game's physics world, a box helicopter with one hinged rotor,
// the pilot's body, two ships, three placed buildings (the first and the last
// movable) and a running mission whose first part has three targets and
// whose second has two. Header-only and without gtest.
#pragma once

#include <BulletSoftBody/btSoftRigidDynamicsWorld.h>
#include <btBulletDynamicsCommon.h>

#include <string>

#include "flight/flight.h"
#include "flight/physics.h"
#include "flight/player.h"
#include "flight/ships.h"
#include "flight/vehicles.h"
#include "missions/missions.h"
#include "ms3d_load.h"
#include "physic_fixtures.h"
#include "physics/zav_physic.h"
#include "physics/zav_physiccontrol.h"
#include "shell/models.h"
#include "world/buildings.h"

namespace koravel_test {

// Keeps the whole level in the game's globals, so two objects alive at once would overwrite each
// other's state. The constructor runs the builders, and ok() tells whether they all succeeded.
// Test it before using the body accessors, which follow pointers that a failed build may not have
// set.
class SnapshotLevel {
public:
    static constexpr int kShips = 2;
    static constexpr int kBuildings = 3;
    static constexpr int kTargets = 3;  // of the first part
    // Smaller than kTargets, so target index 2 is in range for the first part and past the end of
    // the second.
    static constexpr int kTargetsOfSecondPart = 2;
    static constexpr int kMission = 4;

    // scratch: a folder for the model files.
    explicit SnapshotLevel(const std::string& scratch) { ok_ = Build(scratch); }
    // The bodies are taken down before FreePhysic, because they were made in the world it frees.
    // This also runs after a build that failed halfway.
    ~SnapshotLevel() {
        PlayerDelete();
        HelicopterDelete();
        HelicopterUnloadDefinition();
        ZAV_MissionPartFree();  // the mission and the ships' bodies
        for (int i = 0; i < kShips; ++i) {
            // BuildShips made the definition with new, so it is deleted here. Where the pointer is
            // null, delete does nothing.
            delete g_ship[i].m_control_definition;
            g_ship[i].m_control_definition = nullptr;
        }
        for (int i = 0; i < kBuildings; ++i) {
            delete g_physic_building[i].m_physic;
            // A default entry replaces the old one, so that the next level finds no pointer to the
            // deleted body.
            g_physic_building[i] = ZAV_DynamicObject{};
        }
        MAXBUILDINGS = 0;
        FreePhysic();
        for (int i = 0; i < 2; ++i)
            m_model[i].Unload();
        g_mission = game_missions_t{};
    }
    SnapshotLevel(const SnapshotLevel&) = delete;
    SnapshotLevel& operator=(const SnapshotLevel&) = delete;

    bool ok() const { return ok_; }

    static btRigidBody* Hull() { return g_helicopter.m_physic->m_body; }
    static btRigidBody* Rotor() { return g_helicopter.m_physic_add->m_body; }
    // The one accessor that tests its pointer: it gives null when there is no pilot, while the
    // others need a built level.
    static btRigidBody* Pilot() { return g_physic_player ? g_physic_player->m_body : nullptr; }
    static btRigidBody* Ship(int i) { return g_ship[i].m_physic->m_body; }
    static btRigidBody* Building(int i) { return g_physic_building[i].m_physic->m_body; }

private:
    bool Build(const std::string& scratch) {
        ResetMs3dModule();
        if (!InitPhysic())
            return false;
        // The order matters: the bodies are made in m_dynamicsWorld, so InitPhysic comes first.
        // The chain stops at the first builder that fails and leaves the later ones undone.
        return BuildHelicopter(scratch) && BuildShips() && BuildBuildings() && BuildMission();
    }

    bool BuildHelicopter(const std::string& scratch) {
        // The corners give a hull of 2 x 1.5 x 4 and a flat rotor of 6 x 0.1 x 6.
        if (!LoadMs3d(m_model[0], BoxModel({-1, -0.5f, -2}, {1, 1, 2}), scratch + "/hull.ms3d") ||
            !LoadMs3d(m_model[1], BoxModel({-3, -0.05f, -3}, {3, 0.05f, 3}), scratch + "/rotor.ms3d"))
            return false;
        // HelicopterCreate is passed neither the vehicle row, the player nor the tuning, so
        // whatever it uses of them has to be in these globals before the call.
        vehicle[0] = vehicles{};
        vehicle[0].rozmy1 = 1.8f;
        vehicle[0].mass = 1000;
        vehicle[0].exist = true;
        player = gracz{};
        player.nosteer = 1;
        const std::string tuning = Tuning();
        g_helicopter.m_control_definition = new ZAV_PhysicControlDefinition;
        g_helicopter.m_control_definition->Load(tuning.c_str(), static_cast<int>(tuning.size()));
        HelicopterCreate(&m_model[0], 100, 20, 100, 0, 1000);
        // Success is read from the pointers that the call leaves behind; Hull() and Rotor() follow
        // the first two.
        if (!g_helicopter.m_physic || !g_helicopter.m_physic_add || !g_helicopter.m_joint)
            return false;
        // Ten units along X from the helicopter, well clear of the rotor, which reaches 3.
        g_player_default_matrix = At(110, 20, 100);
        PlayerCreate(g_player_default_matrix);
        g_player_active = true;
        return g_physic_player != nullptr;
    }

    static bool BuildShips() {
        for (int i = 0; i < kShips; ++i) {
            ZAV_Ship& ship = g_ship[i];
            // Ship 0 is at x = 200 and ship 1 at x = 250; the boxes are 10 wide, so 40 units lie
            // between them.
            ship.m_default_matrix = At(200 + 50.0f * i, 0, 200);
            ship.m_physic = new ZAV_PhysicRigid(m_dynamicsWorld, new btBoxShape(btVector3(5, 2, 15)), 5000,
                                                ship.m_default_matrix);
            const std::string tuning = Tuning();
            ship.m_control_definition = new ZAV_PhysicControlDefinition;
            ship.m_control_definition->Load(tuning.c_str(), static_cast<int>(tuning.size()));
            // The control is handed the body and the definition, so both must exist by now.
            ship.m_control = new ZAV_PhysicControl(ship.m_physic->m_body, ship.m_control_definition);
            ship.m_data.m_mass = 5000;
            // Keeps a ship from being pulled down when the world is stepped. Bullet's addRigidBody
            // gives a body the world's gravity, so this has to come after the body has joined the
            // world.
            ZAV_PhysicBodySetGravity(ship.m_physic->m_body, btVector3(0, 0, 0));
        }
        g_ships_num = kShips;
        return true;
    }

    static bool BuildBuildings() {
        for (int i = 0; i < kBuildings; ++i) {
            ZAV_DynamicObject& object = g_physic_building[i];
            object.m_mass = i == 1 ? 0 : 50;  // the middle one is fixed
            // The boxes stand at x = 300, 320 and 340; with a half height of 1 and their centre at
            // y = 1, their undersides are at y = 0.
            object.m_start_matrix = At(300 + 20.0f * i, 1, 300);
            object.m_physic = new ZAV_PhysicRigid(m_dynamicsWorld, new btBoxShape(btVector3(1, 1, 1)),
                                                  object.m_mass, object.m_start_matrix);
            building[i] = budynki{};
            building[i].jest = true;
        }
        MAXBUILDINGS = kBuildings;
        return true;
    }

    static bool BuildMission() {
        g_mission = game_missions_t{};
        g_mission.m_num = kMission;
        // The array belongs to g_mission from here on and goes with it in ZAV_MissionPartFree.
        g_mission.m_part = new game_missions_part_t[2]();
        g_mission.m_part_max = 2;
        for (int p = 0; p < 2; ++p) {
            g_mission.m_part[p].m_target_max = p == 0 ? kTargets : kTargetsOfSecondPart;
            // Runs over the whole target array, also past m_target_max: the zero that new left
            // there would name building 0.
            for (game_missions_part_target_t& target : g_mission.m_part[p].m_target)
                target.m_index = -1;
        }
        g_mission_in_progress = true;
        return true;
    }

    // A steady tuning for the hull's and the ships' controllers.
    static std::string Tuning() {
        return "#linear_speed 1\n#linear_fforce 1000\n#linear_fdrag 2500\n#linear_speed_up 5\n"
               "#linear_speed_front 7\n#linear_speed_right 7\n#angular_speed 1\n#angular_fforce 2000\n"
               "#angular_fdrag 8000\n#angular_speed_up 2.4\n#angular_speed_front 1\n#angular_speed_right 2.4\n"
               "#angular_stabilise_speed_up 50\n#angular_stabilise_speed_right 50\n";
    }

    bool ok_ = false;
};

}  // namespace koravel_test

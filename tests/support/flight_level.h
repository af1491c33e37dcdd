// A small level for flights without a window: the game's physics world, a flat
// terrain at kGround with a static ground body under it, and a generated
// helicopter (type 0 unless asked) built as the level build does, standing on
// the ground at (kStartX, kStartZ). Header-only, for the flight tests and the
// benchmark.
#pragma once

#include <BulletSoftBody/btSoftRigidDynamicsWorld.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>

#include <memory>
#include <string>

#include "flight/flight.h"
#include "flight/physics.h"
#include "flight/player.h"
#include "flight/vehicles.h"
#include "flight/wind.h"
#include "missions/missions.h"
#include "model/zav_ms3d_model.h"
#include "ms3d_load.h"
#include "physic_fixtures.h"
#include "physics/zav_physic.h"
#include "physics/zav_physiccontrol.h"
#include "shell/models.h"
#include "shell/profiles.h"
#include "shell/shell.h"
#include "shell/time_scale.h"
#include "world/particles.h"
#include "world/terrain.h"

namespace koravel_test {

// The gameplay state a fresh program starts a flight with.
inline void ResetGameplay() {
    g_rt = 1;
    g_update_state = game_update_state{};
    g_crash_state = crash_state{};
    player = gracz{};
    player.nosteer = 1;
    g_heli_add_rot_accelerate = 0;
    g_heli_add_rot = 0;
    s_enginestart = 0;
    g_real_engine_power = 0;
    g_collective_auto = false;
    g_collective_target = 0;
    g_collective_auto_speed = 0.5f;
    g_landy_len = 0;
    wind = winder{};
    g_player_active = false;
    czywmisji = false;
    stats.crashes = 0;
    editmode = false;
    ResetFlares();
}

// Loads a generated helicopter type (run from the data folder) and builds it
// as the level build does, standing on the terrain at (x, z) (or `lift` above
// it), intact. Only the models the bodies are made of are loaded: the flight
// models' loader draws loading frames and needs a window.
inline bool CreateGeneratedHelicopter(float x, float z, float lift = 0, int type = 0) {
    // As a fresh program has them: the rotor placement turns the rotor by the
    // vehicle's rotor angle and rolls it by the drive of the controls.
    vehicle[0] = vehicles{};
    player = gracz{};
    player.nosteer = 1;
    LoadVehicleData(0, type, false);
    char folder_name[64];
    snprintf(folder_name, sizeof(folder_name), "models/vehicles/vehicle%02d/", type);
    const std::string folder = folder_name;
    for (int i = 0; i < 3; i++)
        m_model[i].Unload();
    if (!m_model[0].Load((folder + "vehicle.ms3d").c_str()) ||
        !m_model[1].Load((folder + "vehicle_add1.ms3d").c_str()) ||
        !m_model[2].Load((folder + "vehicle_add2.ms3d").c_str()))
        return false;
    vehicles& v = vehicle[0];
    v.x = x;
    v.z = z;
    const float y = GetLandHeight(v.x, v.z) + std::fabs(m_model[0].m_boxMin[1]) + 0.25f + lift;
    HelicopterDelete();
    HelicopterCreate(&m_model[0], v.x, y, v.z, v.rotx, v.mass);
    if (g_helicopter.m_physic == nullptr) return false;
    HelicopterDifficult(true);
    g_helicopter.m_control->EnableAngularLimitRight(true);
    g_helicopter.m_control->SetAngularLimitRight(-45, 45);
    HelicopterReset();
    v.exist = true;
    g_heli_physic_mode = true;
    return true;
}

class FlightLevel {
public:
    static constexpr float kGround = 20;
    static constexpr float kStartX = 1000, kStartZ = 1000;

    // runtime: the folder with the generated data; type: the helicopter's.
    // ok() tells whether it all loaded.
    explicit FlightLevel(const std::string& runtime, const std::string& scratch, int type = 0) : type_(type) {
        // The vehicle loader ends the program without its file: check first.
        if (access((runtime + "/models/vehicles/vehicle00/vehicle.ini").c_str(), R_OK) != 0) return;
        char old[4096];
        if (getcwd(old, sizeof(old)) == nullptr || chdir(runtime.c_str()) != 0) return;
        ok_ = Build(scratch);
        ok_ = (chdir(old) == 0) && ok_;
    }
    ~FlightLevel() {
        HelicopterDelete();
        HelicopterUnloadDefinition();
        ground_.reset();
        groundModel_.Unload();
        FreePhysic();
        for (int i = 0; i < TERRAIN_GRID; i++)
            for (int j = 0; j < TERRAIN_GRID; j++)
                pole[i][j].y = 0;
    }
    FlightLevel(const FlightLevel&) = delete;
    FlightLevel& operator=(const FlightLevel&) = delete;

    bool ok() const { return ok_; }
    btRigidBody* hull() const { return g_helicopter.m_physic->m_body; }

    // The ground goes under the sea: the terrain everywhere at `seaFloor`
    // (below 0, the water surface), with no ground body left to stand on.
    void Flood(float seaFloor) {
        ground_.reset();
        for (int i = 0; i < TERRAIN_GRID; i++)
            for (int j = 0; j < TERRAIN_GRID; j++)
                pole[i][j].y = seaFloor;
    }

private:
    bool Build(const std::string& scratch) {
        ResetMs3dModule();
        if (!InitPhysic()) return false;
        for (int i = 0; i < TERRAIN_GRID; i++)
            for (int j = 0; j < TERRAIN_GRID; j++)
                pole[i][j].y = kGround;
        const float half = 400;
        if (!LoadMs3d(groundModel_, BoxModel({-half, -5, -half}, {half, 0, half}), scratch + "/ground.ms3d"))
            return false;
        ground_ = std::make_unique<ZAV_PhysicRigid>(m_dynamicsWorld, &groundModel_, 0.0f, ZAV_PHYSIC_SHAPE_BOX,
                                                    At(kStartX, kGround, kStartZ));

        return CreateGeneratedHelicopter(kStartX, kStartZ, 0, type_);
    }

    int type_;
    bool ok_ = false;
    ZAV_Ms3d_model groundModel_;
    std::unique_ptr<ZAV_PhysicRigid> ground_;
};

}  // namespace koravel_test

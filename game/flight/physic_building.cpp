// Building physics data and the level-wide steps: the record of every
// building model type and the physics keywords of a model's comment, the
// movable buildings, and the start, restart and end of a level.
#include <strings.h>

#include <algorithm>
#include <cmath>

#include <BulletSoftBody/btSoftRigidDynamicsWorld.h>
#include <btBulletDynamicsCommon.h>

#include "core/zav.h"
#include "core/zav_string.h"
#include "editor/editor.h"
#include "flight/building_physics.h"
#include "flight/fire.h"
#include "flight/flight.h"
#include "flight/mission_hooks.h"
#include "flight/physics.h"
#include "flight/player.h"
#include "flight/ships.h"
#include "flight/vehicles.h"
#include "math/dVector.h"
#include "model/zav_ms3d_model.h"
#include "physics/zav_physic.h"
#include "physics/zav_physiccontrol.h"
#include "shell/camera.h"
#include "shell/clock.h"
#include "shell/geometry.h"
#include "shell/log.h"
#include "shell/models.h"
#include "shell/shell.h"
#include "shell/sounds.h"
#include "sound/zav_sound_openal.h"
#include "world/buildings.h"
#include "world/particles.h"
#include "world/terrain.h"
#include "world/vegetation.h"
#include "world/world.h"

ZAV_BuildingData g_building_data[MAXBUILDMODEL] = {};

namespace {
}  // namespace

int ZAV_GetCollisionType(const char* name) {
    struct NamedType {
        const char* name;
        int type;
    };
    static const NamedType kTypes[] = {
        {"BOX", 0},    {"SPHERE", 1},     {"CYLINDER", 5}, {"TRIANGLE", 6},
        {"CONVEX", 7}, {"CONVEXHULL", 8}, {"COMPOUND", 9},
    };
    if (!name)
        return -1;
    for (const NamedType& t : kTypes)
        if (strcasecmp(name, t.name) == 0)
            return t.type;
    return -1;
}

bool ZAV_CreateCollisionFlag(ZAV_BuildingData* object, ZAV_Ms3d_model* model) {
    if (!object || !model || !model->m_comment)
        return false;
    char** tokens = nullptr;
    const int count = ZAV_ExtractArgLine(model->m_comment, tokens);
    // Every token is looked at as a key, values too, as the comment is written
    // freely; a key in the last token has no value and is passed over.
    for (int i = 0; i + 1 < count; ++i) {
        const char* key = tokens[i];
        const char* value = tokens[i + 1];
        if (strcasecmp(key, "#mass") == 0)
            object->m_mass = ZAV_LeadingDecimal(value);
        else if (strcasecmp(key, "#collision") == 0)
            object->m_collision_type = ZAV_GetCollisionType(value);
        else if (strcasecmp(key, "#strength") == 0)
            object->m_strength = ZAV_LeadingDecimal(value);
    }
    ZAV_FreeArgLine(tokens, count);
    return true;
}

// ---- the movable buildings ------------------------------------------------------------

namespace {

// The records of the placed buildings, never past the table.
int PlacedBuildings() { return std::clamp(MAXBUILDINGS, 0, BUILDINGS_MAX); }

btRigidBody* MovableBody(const ZAV_DynamicObject& object) {
    return object.m_mass > 0 && object.m_physic ? object.m_physic->m_body : nullptr;
}

}  // namespace

int GetPhysicBuildingNum() {
    int count = 0;
    for (int i = 0; i < PlacedBuildings(); ++i)
        if (g_physic_building[i].m_mass > 0)
            ++count;
    return count;
}

void BuildingReset() {
    for (int i = 0; i < PlacedBuildings(); ++i) {
        const ZAV_DynamicObject& object = g_physic_building[i];
        btRigidBody* body = MovableBody(object);
        if (!body)
            continue;
        ZAV_PhysicBodySetMatrix(body, object.m_start_matrix);
        ZAV_PhysicBodySetLinearVelocity(body, dVector(0, 0, 0, 0));
        ZAV_PhysicBodySetAngularVelocity(body, dVector(0, 0, 0, 0));
    }
}

// ---- level start, restart and end -------------------------------------------------------

void FreeLevel() {
    delete g_physic_terrain;
    g_physic_terrain = nullptr;
}

namespace {

void RemoveTree(drzewa& t) {
    t.jest = false;
    if (t.polx >= 0 && t.polx < TERRAIN_GRID && t.polz >= 0 && t.polz < TERRAIN_GRID)
        pole[t.polx][t.polz].tree = false;
}

// Something other than the terrain lies under the tree: a building's roof or
// floor, or any body the level placed.
bool StandsInABody(const drzewa& t) {
    const btVector3 from(t.x, t.y + 1000, t.z), to(t.x, t.y - 100, t.z);
    btRigidBody* hit = ZAV_PhysicGetRayBody(m_dynamicsWorld, from, to);
    return hit && !(g_physic_terrain && hit == g_physic_terrain->m_body);
}

// Spheres of 10 units round the tree and round a person overlap.
bool NextToAPerson(const drzewa& t) { return flight_mission::PersonNear(t.x, t.y, t.z, 10); }

}  // namespace

void PrepareLevel() {
    if (!tree || !m_dynamicsWorld)
        return;
    const int trees = std::clamp(MAXTREES, 0, TREES_MAX);
    for (int i = 0; i < trees; ++i) {
        drzewa& t = tree[i];
        // The trees a fire mission plants are never taken away.
        if (!t.jest || !t.real)
            continue;
        if (StandsInABody(t) || NextToAPerson(t))
            RemoveTree(t);
    }
}

namespace {

// Engine off, controls centred, rotors still. Done before the helicopter is
// put back, whose rebuilt rotors take their roll from the forward drive.
void CentreFlightControls() {
    player.collective = 0;
    player.collective_speed = 0;
    player.freeroll = 0;
    player.powerangle = 0;
    player.freepitch = 0;
    player.sidespeed = 0;
    player.enginepower = 0;
    player.enginestart = false;
    g_heli_add_rot = 0;
    g_heli_add_rot_accelerate = 0;
}

void SilenceEngine() {
    ZAV_SetVolume(sfx[SFX_HELI], 0);
    ZAV_SetVolume(sfx[SFX_HELILOW], 0);
    for (int slot : {SFX_HELISTOP, SFX_HELISTOPLOW, SFX_FIRES, SFX_HELISTART, SFX_HELISTARTLOW})
        ZAV_StopSound(sfx[slot]);
}

// The camera at the pilot's seat, 0.7 units ahead of the helicopter's centre
// along its heading and pitch.
void CameraIntoCockpit() {
    const vehicles& v = vehicle[0];
    const float a = v.rotx * kDegToRad, b = v.roty * kDegToRad;
    cam.x = v.x - 0.7f * std::sin(a) * std::cos(b);
    cam.y = v.y + 0.4f + 0.7f * std::sin(b);
    cam.z = v.z - 0.7f * std::cos(a) * std::cos(b);
    cam.cenx = cam.x;
    cam.ceny = cam.y;
    cam.cenz = cam.z;
}

void ClearConsole() {
    for (consol& row : console)
        row.text[0] = '\0';
    console[0].y = 0;
}

// The pilot on foot at the map's start point, at rest.
void PilotToStart() {
    if (g_physic_player && g_physic_player->m_body) {
        btRigidBody* body = g_physic_player->m_body;
        ZAV_PhysicBodySetMatrix(body, g_player_default_matrix);
        ZAV_PhysicBodySetLinearVelocity(body, dVector(0, 0, 0, 0));
        ZAV_PhysicBodySetAngularVelocity(body, dVector(0, 0, 0, 0));
    } else {
        PlayerCreate(g_player_default_matrix);
    }
    g_player_active = true;
}

// Play time starts again from now, unpaused.
void RestartClocks() {
    g_pause = false;
    g_timer = g_time_real = ZAV_GetTime();
    g_time_pause = 0;
    g_time_pause_start = 0;
}

}  // namespace

void ResetLevel() {
    player.searchlight = false;
    g_terrain_fire_time = g_timer;
    g_control_steer_low = false;
    g_perspective = g_perspective_target = 60;
    s_enginestart = 0;
    engineonoffsound = 0;
    cam.rotx = mapstartgr;
    cam.roty = 10;
    PoleFireClear();

    CentreFlightControls();
    HelicopterReset();
    EndTreeStrikeSeries();
    BuildingReset();
    flight_mission::LevelRestart();
    SilenceEngine();
    CameraIntoCockpit();
    ClearConsole();
    g_camera_mode = 0;
    g_contact_force_mission_failed = 0;
    vehicle[0].distort = 0;
    vehicle[0].exist = true;

    PilotToStart();
    ResetFlares();
    if (g_control_player)
        g_control_player->Reset();
    if (g_helicopter.m_control)
        g_helicopter.m_control->Reset();
    ShipReset();
    RestartClocks();

    cam.rotx = mapstartgr;
    cam.roty = 10;
    g_rot_y = 10;
    flight_mission::LevelRestarted();
    if (devmode) {
        g_editor_copy = false;
        g_editor_pos = dVector(cam.x, cam.y, cam.z, 1);
    }
}

// Mission build and reset: loading a script by its mission number, the
// weather, applying a prepared mission to the generated level, rewinding it
// to its first part, and the building swaps.
#include <cstdio>
#include <string>

#include <BulletSoftBody/btSoftRigidDynamicsWorld.h>
#include <btBulletDynamicsCommon.h>

#include "core/zav.h"
#include "flight/actor.h"
#include "flight/building_physics.h"
#include "flight/fire.h"
#include "flight/physics.h"
#include "flight/rope.h"
#include "flight/ships.h"
#include "flight/wind.h"
#include "math/dMatrix.h"
#include "math/dVector.h"
#include "missions/missions.h"
#include "model/zav_ms3d_model.h"
#include "physics/zav_physic.h"
#include "shell/clock.h"
#include "shell/daylight.h"
#include "shell/geometry.h"
#include "shell/log.h"
#include "shell/profiles.h"
#include "shell/texts.h"
#include "world/buildings.h"
#include "world/sky.h"
#include "world/terrain.h"

namespace {

constexpr float kDegree = 0.017453292f;
constexpr unsigned int kMissionDialogTime = 150;
constexpr int kMenuRowEndText = 29;

std::string MissionScriptPath(int map, int mission) {
    char path[64];
    snprintf(path, sizeof path, "data/eng/map%02d/mission%d.txt", map, mission);
    return path;
}

// The loaders' common step: mission `num` of the current map becomes the
// prepared mission. A missing script changes nothing.
bool LoadMissionScript(int num) {
    const std::string path = MissionScriptPath(level, num);
    if (!ZAV_ExistFile(path.c_str()))
        return false;
    g_mission.m_num = num;
    ZAV_MissionPrepare(path.c_str());
    g_mission.update = Mission;
    g_mission.m_dialog_time = kMissionDialogTime;
    return true;
}

// The script's value, or the drawn one where the script leaves it open.
float Chosen(float fixed, float drawn) { return fixed > -1 ? fixed : drawn; }

void ApplyWeather() {
    raindensity = Chosen(g_mission.m_rain, g_mission.m_rnd_rain);
    skyboxchange = Chosen(g_mission.m_clouds, g_mission.m_rnd_clouds);
    possx = MissionTimeOfDay();
    wind.strength = Chosen(g_mission.m_wind_speed, g_mission.m_rnd_wind_speed);
}

// The part's fire cells that hold a tree start to burn.
void LightPartFires(const game_missions_part_t& part) {
    for (int i = 0; i < part.m_pole_fire_max; ++i) {
        poletko& cell = pole[part.m_pole_fire[i].m_x][part.m_pole_fire[i].m_z];
        if (cell.tree && !cell.fire) {
            cell.fire = true;
            g_terrain_fire = true;
        }
    }
}

// The world takes one step first, so the objects and ships just placed
// settle, then a burning tree goes into every forced cell.
void PlantForcedFires() {
    if (g_mission.m_force_pole_fire_max == 0)
        return;
    if (m_dynamicsWorld)
        m_dynamicsWorld->stepSimulation(0.1f, 1, 1.0f / 60);
    for (int i = 0; i < g_mission.m_force_pole_fire_max; ++i)
        ZAV_AddUnrealTree(g_mission.m_force_pole_fire[i].m_x, g_mission.m_force_pole_fire[i].m_z, true);
    g_terrain_fire_time = g_timer;
}

void ApplyFireStep() {
    if (g_mission.m_fire_time_step != 0)
        g_terrain_fire_time_step = g_mission.m_fire_time_step;
}

// Building k's body again, for its current type.
void RebuildBody(int k) {
    BuildingDeleteBody(k);
    BuildingMakeBody(k);
}

// Yaw first, then pitch, then roll, then the position.
dMatrix ObjectMatrix(const game_missions_object_t& object) {
    dMatrix m = GetIdentityMatrix();
    m.m_posit = dVector(object.m_posit.m_x, object.m_posit.m_y, object.m_posit.m_z, 1);
    m = dYawMatrix(object.m_rot.m_x * kDegree) * m;
    m = dPitchMatrix(object.m_rot.m_y * kDegree) * m;
    m = dRollMatrix(object.m_rot.m_z * kDegree) * m;
    return m;
}

// Appends one "#b_model" object to the building table as building k.
void PlaceObject(game_missions_object_t& object, int k) {
    budynki& b = building[k];
    b.jest = true;
    b.typ = object.m_index;
    g_physic_building[k].m_start_matrix = ObjectMatrix(object);
    if (g_building_data[object.m_index].m_mass <= 0) {
        const dVector& p = g_physic_building[k].m_start_matrix.m_posit;
        b.x = p.m_x;
        b.z = p.m_z;
        b.polx = WorldToCell(b.x);
        b.polz = WorldToCell(b.z);
    }
    RebuildBody(k);
    object.m_building = k;
}

// The "#b_model" objects in declaration order, each recording its building
// index; "#m_model" objects are not placed and keep -1. The table holds
// BUILDINGS_MAX buildings: the objects past that stay unplaced.
void PlaceObjects() {
    g_mission.m_object_placed = 0;
    for (int i = 0; i < g_mission.m_object_max; ++i) {
        game_missions_object_t& object = g_mission.m_object[i];
        object.m_building = -1;
        if (object.m_table != 1)
            continue;
        if (MAXBUILDINGS >= BUILDINGS_MAX) {
            AddToLog("mission objects: the building table is full at object", i);
            return;
        }
        PlaceObject(object, MAXBUILDINGS);
        ++MAXBUILDINGS;
        ++g_mission.m_object_placed;
    }
}

bool Usable(const game_missions_part_target_actor_t& entry) { return entry.m_index >= 0 && entry.m_type >= 0; }

// The start of a person: what the build and every restart put back.
void ResetPerson(ZAV_Actor& a, const game_missions_part_target_actor_t& entry) {
    a.m_used = a.m_show = true;
    a.m_trash = a.m_req = a.m_dead = false;
    a.m_stop_move = entry.m_stop_move;
    a.m_zombie = entry.m_zombie;
    a.m_flare_help = entry.m_flare_help;
    a.m_pos = entry.m_posit;
    a.m_look_at = entry.m_look_at ? 1.0f : 0.0f;
    a.m_flare_time_delay = static_cast<unsigned int>(ZAV_Rndi(2500, 7500));
    a.m_flare_used = false;
    a.m_flare_time = g_timer;
    if (a.m_pos.m_y == -1)
        a.m_pos.m_y = GetLandHeight(a.m_pos.m_x, a.m_pos.m_z);
    ActorSetAnimation(&a, entry.m_anim);
}

// Calls f(entry) for every usable person entry of every target of every part.
template <typename F>
void ForEachPerson(F f) {
    for (int p = 0; p < g_mission.m_part_max; ++p) {
        game_missions_part_t& part = g_mission.m_part[p];
        for (int t = 0; t < part.m_target_max; ++t) {
            game_missions_part_target_t& target = part.m_target[t];
            for (int e = 0; target.m_actor && e < target.m_actor_max; ++e)
                if (Usable(target.m_actor[e]))
                    f(target.m_actor[e]);
        }
    }
}

void BuildPerson(const game_missions_part_target_actor_t& entry) {
    ZAV_Actor& a = g_actor[entry.m_index];
    if (a.m_used)
        a.m_model.Unload();
    ActorClone(&a, &g_actor_source[entry.m_type]);
    a.m_default_anim_index = entry.m_anim;
    a.m_rescue_type = entry.m_rescue_type;
    ResetPerson(a, entry);
}

// A target naming object i designates the building that object became, or
// none when it was not placed; a zone on the ground takes the ground's height.
void MapTargets() {
    for (int p = 0; p < g_mission.m_part_max; ++p) {
        game_missions_part_t& part = g_mission.m_part[p];
        for (int t = 0; t < part.m_target_max; ++t) {
            game_missions_part_target_t& target = part.m_target[t];
            if (target.m_index >= 0)
                target.m_index = target.m_index < MISSION_OBJECT_MAX ? g_mission.m_object[target.m_index].m_building : -1;
            if (target.m_point[1] == -1)
                target.m_point[1] = GetLandHeight(target.m_point[0], target.m_point[2]);
        }
    }
}

void CreateShips() {
    g_ships_num = 0;
    for (const game_missions_ship_t& record : g_mission.m_ship) {
        if (record.m_index < 0)
            continue;
        ZAV_Ship& ship = g_ship[record.m_index];
        ShipCreate(&ship, record.m_posit.m_x, record.m_posit.m_y, record.m_posit.m_z, record.m_rot, record.m_mass,
                   record.m_collision, record.m_stabiliser_angle);
        ship.m_linerar_stabilise_target_up_speed = record.m_target_up_speed;
        ++g_ships_num;
    }
}

// The swaps name buildings of the level; one past the table is refused here,
// where the table's size is known.
void ApplySwaps() {
    for (int i = 0; i < g_mission.m_object_replace_max; ++i) {
        game_missions_object_replace_t& swap = g_mission.m_object_replace[i];
        if (swap.m_index >= MAXBUILDINGS) {
            AddToLog("mission swap: no such building", swap.m_index);
            continue;
        }
        ObjectReplace(&swap);
    }
}

}  // namespace

void InitMission() {
    if (g_mission.m_part)
        ZAV_MissionPartFree();
    snprintf(g_mission_text, sizeof g_mission_text, "%s", text[kMenuRowEndText].menu);
    g_mission.m_part = nullptr;
    g_mission.m_part_max = 0;
    g_mission.m_part_num = 0;
    g_mission.m_time_start = 0;
    g_mission.m_num = 1;
    g_mission.m_text_update = true;
    g_mission.m_dialog_time = 100;
    g_mission.update = Mission;
}

bool ExistMissionFile(int map, int mission) { return ZAV_ExistFile(MissionScriptPath(map, mission).c_str()); }

bool SetupHangarMissionScript(int mission) { return LoadMissionScript(mission); }

bool SetMission(int num) { return LoadMissionScript(num); }

bool NextMission() {
    if (!LoadMissionScript(g_mission.m_num + 1))
        return false;
    if (const game_missions_part_t* part = MissionCurrentPart())
        SetRope(part->m_rope_type);
    return true;
}

void ZAV_DefaultDay() {
    g_mission.m_rain = g_mission.m_clouds = g_mission.m_timeofday = g_mission.m_wind_speed = -1;
    raindensity = g_default_rain;
    skyboxchange = g_default_clouds;
    possx = g_default_timeofday;
    wind.strength = g_default_wind_speed;
}

void ZAV_RandomDay() {
    bool rained = false, clouded = false;
    if (g_mission.m_rain == -1 && ZAV_Rndi(0, 100) <= 9) {
        const float rain = ZAV_Rndi(0, 100) * 0.01f;
        g_mission.m_rnd_rain = raindensity = rain;
        rained = true;
        // Rain brings its own clouds.
        if (g_mission.m_clouds == -1) {
            g_mission.m_rnd_clouds = skyboxchange = rain;
            clouded = true;
        }
    }
    if (!clouded && g_mission.m_clouds == -1 && ZAV_Rndi(0, 100) <= 29) {
        g_mission.m_rnd_clouds = skyboxchange = ZAV_Rndi(0, 100) * 0.01f;
        clouded = true;
    }
    if (!rained)
        g_mission.m_rnd_rain = g_default_rain;
    if (!clouded)
        g_mission.m_rnd_clouds = g_default_clouds;
    if (g_mission.m_timeofday == -1) {
        const float time = ZAV_Rndi(17892, 18270) * 0.01f;
        g_mission.m_rnd_timeofday = time;
        possx = time;
        posmx = time + 3;
    }
    if (g_mission.m_wind_speed == -1)
        g_mission.m_rnd_wind_speed = wind.strength = ZAV_Rndi(0, 1000) * 0.005f;
}


double MissionTimeOfDay() { return Chosen(g_mission.m_timeofday, g_mission.m_rnd_timeofday); }

float MissionGetTimeOfDay(float a, float b) {
    return ZAV_ConversionForward(a, b, g_mission.m_timeofday > -1 ? g_mission.m_timeofday : 0);
}

float MissionGetClouds(float a, float b) {
    return ZAV_ConversionForward(a, b, g_mission.m_clouds > -1 ? g_mission.m_clouds : skyboxchange);
}

float MissionGetRain(float a, float b) {
    return ZAV_ConversionForward(a, b, g_mission.m_rain > -1 ? g_mission.m_rain : raindensity);
}

void ZAV_MissionBuild() {
    const game_missions_part_t* part = MissionCurrentPart();
    if (!part) {
        AddToLog("mission build: the mission has no parts");
        return;
    }
    if (g_mission.m_built) {
        AddToLog("mission build: this mission is built already");
        return;
    }
    g_mission.m_built = true;
    ApplyWeather();
    LightPartFires(*part);
    SetRopeLen(part->m_rope_len);
    // The objects go first: the targets map through the building index each
    // object got.
    PlaceObjects();
    MapTargets();
    ForEachPerson(BuildPerson);
    CreateShips();
    PlantForcedFires();
    ApplySwaps();
    ApplyFireStep();
    SetRope(part->m_rope_type);
    g_mission_in_progress = true;
}

void RestartMission() {
    g_mission_failed = false;
    g_mission.m_part_num = 0;
    g_mission.m_clock_started = false;
    g_mission.m_dialog_time = 100;
    g_mission.m_text_update = true;
    g_mission.m_tmp_zone = false;
    const game_missions_part_t* first = MissionCurrentPart();
    if (first) {
        g_mission_in_progress = true;
        for (int p = 0; p < g_mission.m_part_max; ++p)
            for (game_missions_part_target_t& target : g_mission.m_part[p].m_target) {
                target.m_done = false;
                if (target.m_explosion_point[3] > 0)
                    target.m_explosion = true;
            }
        ForEachPerson([](const game_missions_part_target_actor_t& entry) { ResetPerson(g_actor[entry.m_index], entry); });
    }
    for (int i = 0; i < g_mission.m_object_replace_max; ++i)
        ObjectReplace(&g_mission.m_object_replace[i]);
    ApplyWeather();
    if (first) {
        LightPartFires(*first);
        PlantForcedFires();
        ApplyFireStep();
        SetRope(first->m_rope_type);
        if (!g_physic_rope_alt)
            SetRopeLen(first->m_rope_len);
    }
}

void ObjectReplace(game_missions_object_replace_t* r) {
    if (!r || r->m_index < 0 || r->m_index >= MAXBUILDINGS || building[r->m_index].typ == r->m_typ)
        return;
    r->m_store = true;
    r->m_store_typ = building[r->m_index].typ;
    building[r->m_index].typ = r->m_typ;
    RebuildBody(r->m_index);
}

void ObjectUnReplace(game_missions_object_replace_t* r) {
    if (!r || r->m_index < 0 || r->m_index >= MAXBUILDINGS || !r->m_store)
        return;
    r->m_store = false;
    building[r->m_index].typ = r->m_store_typ;
    RebuildBody(r->m_index);
}

void MissionRemoveObjects() {
    // The objects were appended in order, so the last one placed is the last
    // entry of the table.
    for (int i = MISSION_OBJECT_MAX - 1; i >= 0; --i) {
        game_missions_object_t& object = g_mission.m_object[i];
        if (object.m_building >= 0 && object.m_building == MAXBUILDINGS - 1) {
            building[object.m_building].jest = false;
            BuildingDeleteBody(object.m_building);
            --MAXBUILDINGS;
        }
        object.m_building = -1;
    }
    g_mission.m_object_placed = 0;
}

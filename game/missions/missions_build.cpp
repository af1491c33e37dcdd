// Mission build: the weather a script leaves open, and undoing what a build
// did to the world.
#include "main.h"
#include "missions.h"
#include "physic.h"
#include "physics/zav_physic.h"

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

void ObjectUnReplace(game_missions_object_replace_t* r) {
    if (!r)
        return;
    game_missions_object_replace_t& replace = *r;
    if (replace.m_index < 0 || replace.m_index >= MAXBUILDINGS || !replace.m_store)
        return;
    replace.m_store = false;
    building[replace.m_index].typ = replace.m_store_typ;
    // TODO(missions build): rebuild the building's body for the restored type.
}

void MissionRemoveObjects() {
    // The objects were appended in order, so the last one placed is the last
    // entry of the table.
    for (int i = MISSION_OBJECT_MAX - 1; i >= 0; --i) {
        game_missions_object_t& object = g_mission.m_object[i];
        if (object.m_building >= 0 && object.m_building == MAXBUILDINGS - 1) {
            building[object.m_building].jest = false;
            delete g_physic_building[object.m_building].m_physic;
            g_physic_building[object.m_building].m_physic = nullptr;
            --MAXBUILDINGS;
        }
        object.m_building = -1;
    }
    g_mission.m_object_placed = 0;
}

// Until the build runs, the loaders and the build leave the world alone.
void InitMission() {}
bool ExistMissionFile(int /*map*/, int /*mission*/) { return false; }
bool SetupHangarMissionScript(int /*mission*/) { return false; }
bool SetMission(int /*num*/) { return false; }
bool NextMission() { return false; }
void ZAV_DefaultDay() {}
float MissionGetTimeOfDay(float a, float /*b*/) { return a; }
float MissionGetClouds(float a, float /*b*/) { return a; }
float MissionGetRain(float a, float /*b*/) { return a; }
void ZAV_MissionBuild() {}
void RestartMission() {}
void ObjectReplace(game_missions_object_replace_t* /*r*/) {}

// Sling loads for the rope tests: a generated load model put into a free
// building-model slot with its physics data read from its comment, placed as
// the level build places a building, and a mission part that asks for the
// placed loads on the cargo hook. Header-only.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "flight/building_physics.h"
#include "flight/flight.h"
#include "flight/rope.h"
#include "in_folder.h"
#include "missions/missions.h"
#include "physic_fixtures.h"
#include "physics/zav_physic.h"
#include "shell/models.h"
#include "world/buildings.h"

namespace koravel_test {

// Loads "models/loads/<name>.ms3d" of the generated data into model slot
// `type` and reads its physics keys; false when either fails.
inline bool LoadSlingModel(int type, const std::string& name) {
    bool loaded = false;
    InFolder(KORAVEL_RUNTIME_DIR,
             [&] { loaded = b_model[type].Load(("models/loads/" + name + ".ms3d").c_str()); });
    g_building_data[type] = ZAV_BuildingData{};
    g_building_data[type].m_collision_type = -1;
    return loaded && ZAV_CreateCollisionFlag(&g_building_data[type], &b_model[type]);
}

inline void UnloadSlingModel(int type) {
    b_model[type].Unload();
    g_building_data[type] = ZAV_BuildingData{};
}

// Building i: a load of model `type` standing with its foot at (x, y, z),
// with its body in the game's world.
inline void PlaceSlingLoad(int i, int type, float x, float y, float z) {
    building[i] = budynki{x, y, z, type, static_cast<int>(x / 25), static_cast<int>(z / 25), 0, 0, true};
    ZAV_DynamicObject& object = g_physic_building[i];
    object.m_start_matrix = At(x, y, z);
    object.m_mass = g_building_data[type].m_mass;
    object.m_collision_type = g_building_data[type].m_collision_type;
    object.m_physic = new ZAV_PhysicRigid(m_dynamicsWorld, &b_model[type], object.m_mass, object.m_collision_type,
                                          object.m_start_matrix);
    MAXBUILDINGS = std::max(MAXBUILDINGS, i + 1);
}

// One mission part on the cargo hook with a rope of `ropeLength`, whose
// targets are the buildings 0 .. targets-1, made the running mission.
inline void StartSlingMission(std::vector<game_missions_part_t>& parts, int targets, float ropeLength) {
    parts.resize(1);
    ResetMissionPart(&parts[0]);
    game_missions_part_t& p = parts[0];
    p.m_rope_type = 1;
    p.m_rope_len = ropeLength;
    p.m_target_max = targets;
    for (int i = 0; i < targets; i++)
        p.m_target[i].m_index = i;
    g_mission.m_part = parts.data();
    g_mission.m_part_max = static_cast<int>(parts.size());
    g_mission.m_part_num = 0;
    g_mission_in_progress = true;
    g_mission_target_index = 0;
    SetRopeLen(p.m_rope_len);
    SetRope(p.m_rope_type);
}

// Everything StartSlingMission and PlaceSlingLoad set, as a fresh level has it;
// the loads' bodies go with the world.
inline void EndSlingMission() {
    RopeDelete();
    g_mission = game_missions_t{};
    g_mission_in_progress = false;
    g_mission_target_index = 0;
    SetRopeLen(PHYSIC_ROPE_LEN);
    g_rope_state = rope_state{};
    g_heli_rope_connect_zone = -1;
}

}  // namespace koravel_test

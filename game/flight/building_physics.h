// The physics data of building models, and the level's movable buildings.
#pragma once

#include "flight/joint_lights.h"
#include "model/zav_ms3d_model.h"

// ==== building physics data (flight/physic_building.cpp) ===============================

// The physics and drawing data of one building model type, from its comment.
struct ZAV_BuildingData {
    float m_mass;             // above 0: a movable building and a possible sling load
    float m_strength;
    int m_collision_type;     // -1 when the comment names none
    int m_smoke_type;         // the "#smoke" joint's comment as a number
    int m_joint_smoke_index;  // the joint named "#smoke", -1 none
    bool m_alpha_zero;
    float m_animation_speed;
    float m_nodetail;         // 1 with "#nodetail", else 0
    user_joint_flare joint_flare;
};
// MAXBUILDMODEL records, indexed like b_model.
extern ZAV_BuildingData g_building_data[];

// Collision shape code of a name ("BOX", "SPHERE", "CYLINDER", "TRIANGLE",
// "CONVEX", "CONVEXHULL", "COMPOUND", any letter case); -1 for any other.
int ZAV_GetCollisionType(const char* name);
// Reads "#mass m", "#collision name" and "#strength s" of the model's comment
// into object, the last of a repeated key winning; a key without a value after
// it changes nothing. False when the model has no comment.
bool ZAV_CreateCollisionFlag(ZAV_BuildingData* object, ZAV_Ms3d_model* model);

// Placed buildings whose level mass is above 0: the movable ones, which the
// snapshots write one block each for.
int GetPhysicBuildingNum();
// Every movable building back at its start matrix, at rest.
void BuildingReset();
// Deletes the terrain body; the level start runs it before each new level.
void FreeLevel();
// Once per level start, behind the fade: a real tree goes when a downward ray
// through it finds a body other than the terrain, or when it stands within 20
// units of a person. The trees fire missions plant are kept.
void PrepareLevel();
// The running level and mission back to their start: fire out, helicopter,
// buildings and ships back, engine off, the pilot on foot at the start point,
// clocks from now. Terrain, trees and the building list are not rebuilt.
void ResetLevel();

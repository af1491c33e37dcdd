// The buildings and objects placed on the map.
#pragma once

#include "math/dMatrix.h"
#include "model/zav_ms3d_model.h"

class ZAV_PhysicRigid;

// ==== placed buildings (world/buildings.cpp) ===========================================

#define BUILDINGS_MAX 3000

// One placed building or mission object.
struct budynki {
    float x, y, z;   // origin in world units
    int typ;         // model slot in b_model
    int polx, polz;  // its terrain cell
    float rot;       // heading in degrees
    float odl;       // ground distance from the camera
    bool jest;       // the record is in use
};
extern budynki building[BUILDINGS_MAX];
extern int MAXBUILDINGS;  // records in use

class ZAV_PhysicRigid;
// The physics record of building i, parallel to building[i].
struct ZAV_DynamicObject {
    float m_mass = 0;  // above 0: a movable building
    int m_collision_type = 0;
    dMatrix m_start_matrix;
    ZAV_PhysicRigid* m_physic = nullptr;  // its body; none for a free slot
};
extern ZAV_DynamicObject g_physic_building[BUILDINGS_MAX];
// Building i's body for its type at its start matrix, with no body before
// it. The slot forgets an earlier occupant's mass and collision type first, so
// only a positive mass makes a movable body.
void BuildingMakeBody(int i);
// Deletes building i's body, if it has one; a rope that holds it lets go first.
void BuildingDeleteBody(int i);

// The map's own buildings: indices 0..g_building_level_max-1. Mission objects
// are appended after them and never reach "bdgs.ini".
extern int g_building_level_max;
// The buildings whose model carries joint lights, for the joint-light drawing.
extern int g_building_joint_render_list_index[BUILDINGS_MAX];
extern int g_building_joint_render_list_max;
extern float returnmodelviewb[16];  // the "modelview" handed to the building shader
extern int allbuildingcount;        // buildings DrawBuildings drew in its last call

// The level build's placed buildings: reads "gfx/maps/map<maplevel>/bdgs.ini",
// gives every building its record, flattens the ground around it and makes its
// body; the selection goes back to none. A missing file leaves no buildings.
// Its two steps count as loaded items on the loading screen's clock.
void LoadLevelBuildings(int maplevel);
// The same, calling loadingFrame at its two steps (tests pass one that draws
// nothing).
void LoadLevelBuildings(int maplevel, void (*loadingFrame)());
// The editor's Add and Remove; both rewrite "bdgs.ini" of `level`. Refused,
// with a console line, while mission objects are in the table; Add also when
// the table is full, Remove unless 0 <= g_building_index < MAXBUILDINGS.
void AddBuilding(int typ);
void RemoveBuilding();
// Put one building (or all) on the terrain, or on whatever lies under it.
void BuildingToLand(int index);
void BuildingToLand();
void BuildingToRayCast(int index);
void BuildingToRayCast();
void UpdateBuildings();  // chimney smoke and camera distances, every 0.2 s
void UpdateModels();     // animated building models, every frame
void DrawBuildings(float shadow, bool low, float mirror, float roty);
void DrawBuildingsSimple(float shadow, bool low, float mirror);
void DrawBuildingsNormal();
// returnmodelviewb = the transpose of mat.
void FastInvert4bd(float* mat);
// The level RenderBuildingGeometry draws for a model with `lods` LOD models at
// ground distance `distance`: -1 the full model, else the LOD index; `low`
// asks for the coarsest.
int BuildingDetailLevel(int lods, float distance, bool low);

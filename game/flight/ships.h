// Ships: their models, bodies and floating controls.
#pragma once

#include "flight/building_physics.h"
#include "math/dMatrix.h"
#include "math/dVector.h"
#include "model/zav_ms3d_model.h"
#include "shell/models.h"

class ZAV_PhysicRigid;
class ZAV_PhysicControl;
class ZAV_PhysicControlDefinition;

// ==== ships (flight/physic_ship.cpp) ===================================================

#define MAXSHIPS 20

// One ship slot: its model, its body and, for a floating ship, its control.
struct ZAV_Ship {
    bool m_destroy = false;  // wrecked: no stabilisers, falls with gravity
    ZAV_Ms3d_model m_model;  // "<folder>/ship.ms3d"
    bool m_difficult = false;
    float m_distort = 0;
    float m_speed = 0;
    float m_last_speed = 0;
    dMatrix m_default_matrix;
    ZAV_PhysicRigid* m_physic = nullptr;
    ZAV_PhysicControl* m_control = nullptr;
    ZAV_PhysicControlDefinition* m_control_definition = nullptr;  // "<folder>/ship_phy.ini"
    float m_linerar_stabilise_target_up = 0;
    float m_linerar_stabilise_target_up_speed = 0;
    ZAV_BuildingData m_data{};
};
extern ZAV_Ship g_ship[MAXSHIPS];
extern int g_ships_num;  // ships the current mission created

void ShipInit();
// Deletes every ship's body and control (the models and definitions stay).
void ShipDelete();
// ShipDelete, then every slot's model and definition; no ships are counted.
void ShipDeleteData();
// Loads slot i (an index past the slots goes to the last) from a folder: the
// model with its textures, with level-of-detail siblings when lod is set, and
// the control definition; whatever the slot held before is freed first.
void ShipLoadData(int i, const char* dir, bool lod);
// Replaces slot i's control definition with the one read from path.
void ShipLoadDefinition(int i, const char* path);
// Builds the ship's body at (x, y, z), turned by rot degrees, when its model
// has triangles. mass (0: the slot's) and collision (below 0: the slot's) shape
// the body; the slot's own mass decides the kind: 0 a fixed ship, tilted by
// angles (degrees: yaw, roll, pitch), else a floating ship whose control holds
// the creation height and levels it toward angles. Without gravity either way.
void ShipCreate(ZAV_Ship* ship, float x, float y, float z, float rot, float mass, int collision, dVector angles);
// One frame of a ship: a floating ship's speed, its sinking target height
// (lowered by m_linerar_stabilise_target_up_speed x g_rt) and its control.
// The second form steps the g_ships_num ships.
void ShipUpdate(ZAV_Ship* ship);
void ShipUpdate();
// Every ship back to its start matrix at rest, a wrecked one floating again;
// the sinking target height stays where it sank to.
void ShipReset();

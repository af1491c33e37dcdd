// Ships: the twenty ship slots, their models and control definitions.
#include <string>

#include "main.h"
#include "physic.h"
#include "physics/zav_physic.h"
#include "physics/zav_physiccontrol.h"

ZAV_Ship g_ship[MAXSHIPS];
int g_ships_num = 0;

namespace {

// The slot of an index from a list or a mission: past either end goes to the nearest slot.
ZAV_Ship& ShipSlot(int i) { return g_ship[i < 0 ? 0 : (i >= MAXSHIPS ? MAXSHIPS - 1 : i)]; }

}  // namespace

void ShipInit() {
    for (ZAV_Ship& ship : g_ship) {
        ship.m_physic = nullptr;
        ship.m_control = nullptr;
    }
}

void ShipDelete() {
    for (ZAV_Ship& ship : g_ship) {
        delete ship.m_control;
        ship.m_control = nullptr;
        delete ship.m_physic;
        ship.m_physic = nullptr;
    }
}

void ShipLoadData(int i, const char* dir, bool lod) {
    ZAV_Ship& ship = ShipSlot(i);
    const std::string folder = dir ? dir : "";
    // A map's list reloads the slots the previous list filled.
    ship.m_model.Unload();
    ZAV_Ms3d_EnableLOD(lod);
    ship.m_model.Load((folder + "/ship.ms3d").c_str());
    ship.m_model.LoadTextures();
    loadingtab();
    ship.m_data.m_mass = 0;
    ship.m_data.m_collision_type = 6;  // triangle mesh
    const std::string definition = folder + "/ship_phy.ini";
    ShipLoadDefinition(static_cast<int>(&ship - g_ship), definition.c_str());
}

void ShipLoadDefinition(int i, const char* path) {
    ZAV_Ship& ship = ShipSlot(i);
    delete ship.m_control_definition;
    ship.m_control_definition = new ZAV_PhysicControlDefinition();
    ship.m_control_definition->Load(path);
}

// The ships' bodies come with the rest of the ships; until then a mission's
// ship is counted but not built.
void ShipCreate(ZAV_Ship* /*ship*/, float /*x*/, float /*y*/, float /*z*/, float /*rot*/, float /*mass*/,
                int /*collision*/, dVector /*angles*/) {}

// The add-on airplane. For now the state the flight reads; it is never
// enabled until the add-on list is read.
#include "missions.h"

HELI_DLC g_heli_dlc = {};
ZAV_PlaneObject g_plane_object;

void ZAV_UpdatePlaneObject(ZAV_PlaneObject* /*plane*/) {}
void ZAV_FreePlaneObject(ZAV_PlaneObject* /*plane*/) {}
void ZAV_ResetPlaneObject(ZAV_PlaneObject* /*plane*/) {}
void GetCameraData() {}
void ZAV_RenderPlaneObject(ZAV_PlaneObject* /*plane_object*/, float /*mirror*/, float /*shadow*/, float /*b4r*/,
                           float /*refr*/) {}

// The add-on list is not read yet: it stays empty (not loaded), and so the
// airplane is never offered.
void DLC_Reset() { g_heli_dlc = {}; }
void DLC_CheckFile() {}
void DLC_Free() {}

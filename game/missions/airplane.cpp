// The add-on list and the add-on airplane. For now the state other parts read
// and the operations the level build calls, which build nothing yet.
#include "missions.h"

HELI_DLC g_heli_dlc = {};
ZAV_PlaneObject g_plane_object;

void ZAV_FreePlaneObject(ZAV_PlaneObject* /*plane*/) {}

void ZAV_ResetPlaneObject(ZAV_PlaneObject* /*plane*/) {}

// Helicopter types: each type's "vehicle.ini" and its models. For now the
// definitions and models are not read: the vehicle state and the model table
// stay as they are.
#include "main.h"

vehicles vehicle[VEHICLES_MAX] = {};

void LoadVehicleData(int /*slot*/, int /*num*/, bool /*startpos*/) {}

void LoadVehicleModelForMenu(int /*num*/, bool /*unload*/, int /*slot*/) {}

// Nothing to draw until the helicopter's drawing lands with its models.
void DrawVehiclesNormal() {}

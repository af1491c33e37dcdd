// Terrain fire, water drops and explosions. For now only the state the flight
// step writes.
#include "physic.h"

bool g_terrain_fire = false;

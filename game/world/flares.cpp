// Particles. For now only the spawner that the placed buildings call: it
// spawns nothing until the particle pool exists.
#include "main.h"

void AddFlare(int, float, float, float, float, float, float, float, float, float, float) {}

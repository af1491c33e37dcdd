// The flown helicopter's drawing. For now nothing is drawn.
#include "physic.h"

void DrawVehicles2(float /*mirror*/, float /*shadow*/, float /*b4r*/, float /*refr*/, bool /*glasser*/) {}
void DrawVehiclesMaxRotors() {}
void DrawVehiclesNormal() {}

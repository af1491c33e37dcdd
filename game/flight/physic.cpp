// The gameplay update, the physics world and the helicopter's spin-up. For now
// only the state other parts read.
#include "physic.h"

float g_heli_add_rot_accelerate = 0;
gracz player = {};

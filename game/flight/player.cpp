// The pilot on foot. For now the state other parts read and the operations
// the level build calls, which build nothing yet.
#include "physic.h"

bool g_player_active = false;
ZAV_PhysicRigid* g_physic_player = nullptr;
dMatrix g_player_default_matrix;

void PlayerCreate(dMatrix /*matrix*/, float /*w*/, float /*h*/, float /*mass*/) {}

void PlayerFree() {}

void PlayerInit() {}

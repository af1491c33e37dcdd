// The pilot on foot. For now only the state other parts read.
#include "physic.h"

bool g_player_active = false;
